#pragma once
// The orbiting camera rig: the main camera circles a follow target on one of
// three stacked rings (top, middle, bottom) and looks at a look-at target.
//
// Two input axes drive it, read through one global hook so the game can feed
// the rig from its own controls (the cat installs its touch-controls reader):
// the horizontal axis turns the orbit heading, the vertical axis slides the
// camera between the rings. The orbit center trails the follow target with a
// frame-rate independent damping; the heading and ring answer the axes at once.
//
// The camera never enters walls, furniture or the cat: each late frame a
// ball as large as the camera's near clip plane is swept from the look point
// out to where the camera wants to be. A ray would let the corners of the
// near plane poke through a wall edge; the ball keeps the whole plane clear.
// That gives the place the rig wants: pulled in to the first obstacle and
// eased back out when it is gone; never closer to the look point than the
// follow target's own size: where the way out is that short, the rig rather
// rises towards the top ring or swings round to the nearest open side, and
// comes back to the player's own orbit once that is free again.
//
// The camera glides to that place; it never jumps there. About the look
// point it closes the gap with a short time constant but at most `maxSpeed`
// nearer or farther and `maxTurnSpeed` round, and it moves as a ball that
// slides along what it meets instead of passing through it; caught on
// something thin that hides the target (a pole, a wall it rose over or was
// left behind by a doorway), it hops over to the near side, never farther
// than reads as a jump, rather than trail behind it or glide through it.
// Only a cut (a new target, one put somewhere else in a frame, or Cut())
// places it at once. While it is on its way, whatever is drawn between it and the cat is
// faded (ViewBlockers), so the cat stays in sight.
//
// The player's own input is never overruled: a turn of the orbit (a stick
// rate, or a drag at a fixed angle per pixel whatever the frame rate) turns
// the picture by just that much, and while the player turns the orbit or
// steers, the rig gets round obstacles only by rising and pulling in, never
// by turning the view on its own, so a held key keeps its meaning.
//
// Swing behind: while the target runs and the player has left the orbit
// axes alone for a moment, the heading turns gently towards the target's
// back, so a player who runs on sees where the target is going; not while
// the stick has a sideways or a backward part (that would bend a held
// sideways key into circles, or turn a cat running at the camera round).
//
// Drawn poses: bodies are drawn between physics steps (SceneObject's drawn
// pose). The rig places the camera object from the targets' real poses, as
// all logic sees it (steering relative to the camera reads that), and once
// more from their drawn poses for the picture, so the view is as smooth as
// the cat.
//
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/rig/ViewBlockers.h"

namespace hc {

class Collider;
class MeshRenderer;

class OrbitRig : public Behaviour {
  HC_COMPONENT(OrbitRig)
 public:
  // Reads an input axis by name; the value is in the axis's own units
  // (pointer motion this frame, or a stick deflection from -1 to 1).
  using AxisHook = std::function<float(const std::string& axisName)>;
  // The global axis source every rig reads; empty reads as 0. Starts as
  // DefaultAxis; game code may replace it at any time.
  static AxisHook axisHook;
  // The engine's touch-controls axis of that name ("Orbit X" and "Orbit Y"
  // are a drag outside the on-screen controls, a mouse drag, or the right
  // stick); 0 while no input system runs.
  static float DefaultAxis(const std::string& axisName);

  // --- targets (scene data or game code) ---------------------------------
  Ref<SceneObject> follow;  // the orbit is centered on it; empty: the rig holds still
  Ref<SceneObject> lookAt;  // the camera faces it; empty: faces `follow`
  // The object moved; empty: the rig's own object when it is tagged
  // "MainCamera", else its first child, else the object tagged "MainCamera".
  Ref<SceneObject> camera;

  // --- input -------------------------------------------------------------
  std::string xAxisName = "Orbit X";
  std::string yAxisName = "Orbit Y";
  float xSpeed = 150;      // degrees of heading per second per unit of the horizontal axis
  float ySpeed = 0.8f;     // ring value (0..1) per second per unit of the vertical axis
  // A drag is a distance, not a rate: these axes carry the part of the
  // orbit axes that came from dragging this frame (orbit units, see
  // TouchControls' orbitSensitivity), turned by a fixed amount per unit.
  std::string xDragAxisName = "Orbit Drag X";
  std::string yDragAxisName = "Orbit Drag Y";
  float xDragSpeed = 2.5f;     // degrees of heading per unit of drag (0.25 degrees a pixel at 1080 lines)
  float yDragSpeed = 0.013f;   // ring value per unit of drag
  // The stick the target is steered with: the rig leaves the view alone
  // while it has a sideways or backward part.
  std::string moveXAxisName = "Horizontal";
  std::string moveYAxisName = "Vertical";
  bool invertX = false;
  bool invertY = true;     // true: a positive vertical axis lowers the camera (the view tilts up)

  // --- the orbit ---------------------------------------------------------
  // Ring heights above the follow target and their radii, metres.
  float topHeight = 2.2f, topRadius = 1.4f;
  float middleHeight = 1.1f, middleRadius = 2.6f;
  float bottomHeight = 0.2f, bottomRadius = 1.6f;
  float heading = 0;          // degrees about world up; 0 puts the camera on the target's -Z side
  float verticalValue = 0.5f; // 0 bottom ring, 0.5 middle, 1 top
  Vec3 lookAtOffset{0, 0.3f, 0};  // metres, world space, added to the look-at target's position
  float damping = 0.2f;       // seconds: time constant of the orbit center trailing the target; 0 snaps

  // --- collision ---------------------------------------------------------
  bool avoidObstacles = true;
  // Radius of the swept ball, metres; 0 takes the camera's near clip plane
  // (half its diagonal), or 0.12 m while the camera object has no camera.
  float collisionRadius = 0;
  // A bit per object layer. Every layer by default, the cat's own too: its
  // colliders at the start of the sweep are stepped over, and the closest
  // distance below keeps the camera out of it.
  int collisionLayers = ~0;
  // Metres: the camera comes no closer to the look point than this, nor
  // than the follow target's own size (the farthest point of its colliders
  // from the look point, plus the ball), whichever is more.
  float minDistance = 0.1f;
  float recoverTime = 0.35f;  // seconds: time constant of easing back out once the way is clear
  // Seconds: time constant of rising or swinging round an obstacle, and of
  // coming back once the player's own orbit is free.
  float avoidTime = 0.3f;

  // --- gliding -----------------------------------------------------------
  float glideTime = 0.08f;    // seconds: time constant of closing on the wanted place
  float maxSpeed = 6;         // metres per second nearer to or farther from the look point, at most
  float maxTurnSpeed = 270;   // degrees per second round the look point of the rig's own, at most
  // Degrees per second the picture itself may turn beyond the player's own
  // turn (looking down steeply at a target passing underneath, say).
  float maxViewTurnSpeed = 600;
  // Metres: a target moved farther than this in one frame was put somewhere
  // (a teleport, a respawn): the rig cuts to it instead of gliding.
  float cutDistance = 1.5f;

  // --- fading ------------------------------------------------------------
  bool fadeClutter = true;    // fade what is drawn between the camera and the look point
  // Fading is for the picture: with nothing drawn (headless) it is skipped,
  // unless a tool that counts what the picture would show asks for it.
  static inline bool fadeWhenHeadless = false;
  float fadeOpacity = 0.25f;  // share of its opacity a piece in the way keeps
  float fadeTime = 0.08f;     // seconds: time constant of fading out and back in
  // Metres: the radius of the tube from the camera to the look point that
  // fades what it meets. Wider than the line of sight, so a piece about to
  // come in the way is faded before it hides anything.
  float fadeRadius = 0.25f;
  // How far short of the look point the tube ends (the surface the target
  // stands on is not in the way), and the thin line of sight through which
  // the cat counts as hidden, metres.
  static constexpr float kFadeShortBy = 0.25f;
  static constexpr float kSightRadius = 0.05f;

  // --- swing behind ------------------------------------------------------
  bool swingBehind = true;
  // The player's own switch over every rig's swing (the settings dialog):
  // off, no rig swings, whatever its scene data says.
  static inline bool playerSwingBehind = true;
  float swingDelay = 1.2f;    // seconds without orbit input before it starts
  float swingSpeed = 40;      // degrees per second at most, at full run
  float swingMinSpeed = 1;    // metres per second of the target's ground speed below which it rests

  static void Describe(TypeBuilder<OrbitRig>& t);

  void SetFollow(SceneObject* target);
  void SetLookAt(SceneObject* target);
  // The next late frame places the camera at once instead of gliding:
  // whoever puts the target somewhere else (a respawn) asks for it.
  void Cut() { cutRequested_ = true; }
  // Cut() on every rig of the running engine that follows `target`.
  static void CutFor(const SceneObject& target);

  // The camera object the rig moves this frame, or nullptr.
  SceneObject* CameraObject() const;
  // Height above the follow target and radius at ring value `v` (0..1),
  // blended bottom..middle and middle..top.
  Vec2 RingAt(float v) const;
  // Metres the camera is pulled in from its orbit by obstacles right now.
  float PullIn() const { return real_.pullIn; }
  // The look point of this frame, real and drawn (world, metres).
  Vec3 LookPoint() const { return real_.look; }
  Vec3 DrawnLookPoint() const { return drawn_.look; }
  // The closest the camera may come to the look point now, metres.
  float ClosestDistance() const { return closest_; }
  // The ball swept from the look point; the camera keeps it clear of colliders.
  float BallRadius() const { return ball_; }
  // Degrees of heading and ring value the rig has added of its own to get
  // round an obstacle (0 while the player's orbit is free).
  float AvoidTurn() const { return avoidTurn_; }
  float AvoidRise() const { return avoidRise_; }
  // Where the real placement wanted the camera this frame, before gliding.
  Vec3 WantedPosition() const { return real_.goal; }
  // This late frame placed the camera at once (a cut), not by gliding.
  bool CutThisFrame() const { return cut_; }

  void OnLateFrame() override;

 private:
  // One placement of the camera: the real one, and the drawn one.
  struct Placement {
    Vec3 center{0};  // the orbit center, trailing the target
    Vec3 look{0};
    Vec3 origin{0};  // where the sweeps start: the look point
    Vec3 last{0};    // where the camera stood last frame
    Vec3 lastCenter{0};  // the orbit center last frame
    float pullIn = 0;
    Vec3 goal{0};      // where it wants to be this frame
    Vec3 position{0};  // where it glided to
    Quat rotation{1, 0, 0, 0};
    float blocked = 0;  // seconds the glide has been held up by a solid
    // Where the look point has been lately, every tenth of a second: a way
    // the target itself came, clear of walls, for a camera stuck behind a
    // corner to follow.
    Vec3 trail[40];
    int trailCount = 0, trailHead = 0;
    float trailClock = 0;
  };
  float SweepRadius(const SceneObject& cam) const;
  float TargetReach(const SceneObject& target, Vec3 look) const;
  // How far a ball can travel along the way out before it touches
  // something that is not the targets.
  float FreeDistance(Vec3 from, Vec3 dir, float distance, float radius) const;
  float SweptDistance(Vec3 from, Vec3 dir, float distance, float radius) const;  // uncached
  // The orbit point at heading `h` degrees and ring value `v` about `center`.
  Vec3 OrbitPoint(Vec3 center, float h, float v) const;
  // Picks the rig's own turn and rise for this frame.
  // `lockTurn`: the player is steering or turning the orbit, so only rising
  // and pulling in are allowed.
  void Avoid(const Placement& p, float dt, bool lockTurn);
  // Only the real pass may change the rig's state: the drawn one must leave
  // the logic exactly as it would be without it.
  void Place(Placement& p, bool snap, float dt, bool realPass);
  // Moves p.position from where it was to p.goal within the glide's bounds;
  // `playerTurn` degrees of heading the player turned this frame, taken at once.
  void Glide(Placement& p, bool snap, float dt, float playerTurn) const;
  // Where the camera at `at` has lost sight of the look point behind
  // something, the near side of it along the line to the look point, when
  // that is a short hop from where the camera stood last frame.
  bool HopIntoSight(const Placement& p, Vec3 at, float dt, Vec3& out) const;
  // Past a thin obstacle the ball at `at` is caught on or in, towards the
  // wanted place or the look point: the first clear place beyond it, when
  // that is a short hop.
  bool HopThrough(const Placement& p, Vec3 at, float dt, Vec3& out) const;
  // The ball moved from `from` towards `to`, sliding along what it meets.
  Vec3 MoveBall(Vec3 from, Vec3 to) const;
  void Fade(const SceneObject& target, const SceneObject& cam, float dt);
  bool Inside(Vec3 at) const;
  bool Inside(Vec3 at, uint32_t layers) const;
  bool OpenPlace(const Placement& p, Vec3& out, float& turn, float& rise) const;
  void Swing(const SceneObject& target, float dt, bool stickAllows);

  bool placed_ = false;  // the orbit center has been snapped to the target
  Handle followed_;      // which target the center trails
  Placement real_, drawn_;
  float closest_ = 0, ball_ = 0.12f;
  float avoidTurn_ = 0, avoidRise_ = 0;  // eased
  float wantTurn_ = 0, wantRise_ = 0;    // what the easing heads for
  float idle_ = 0;                        // seconds since the last orbit input
  Vec3 lastTarget_{0};
  mutable std::vector<Collider*> reachColliders_;  // the follow target's, as of reachVersion_
  mutable Handle reachOf_;
  mutable uint64_t reachVersion_ = 0;
  Vec3 targetVelocity_{0};  // horizontal, metres per second, smoothed
  bool cutRequested_ = false, cut_ = false;
  // What is faded now, and how far (eased towards fadeOpacity or back to 1).
  struct Faded {
    Handle renderer;
    float fade;
  };
  std::vector<Faded> faded_;
  ViewBlockers blockers_;
  std::vector<MeshRenderer*> between_;
  // The sweeps' answers: the same way is often asked more than once a frame
  // (the avoidance's own check, then the placement along it), and over a
  // still scene (a cat at rest, a settled pile) frame after frame. Kept
  // while the physics world and what a sweep steps over stay as they were.
  struct Swept {
    Vec3 from, dir;
    float distance, radius, free;
  };
  struct SweptWorld {
    uint64_t physics = 0, structure = 0;
    Handle follow, lookAt;
    int layers = 0, followLayer = 0;
    float ball = 0;
    bool operator==(const SweptWorld&) const = default;
  };
  mutable Swept swept_[48];
  mutable std::size_t sweptCount_ = 0, sweptNext_ = 0;
  mutable SweptWorld sweptWorld_;
};

}  // namespace hc
