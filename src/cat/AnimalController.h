#pragma once
#include <functional>
#include <limits>
// The player's cat: turns the touch-controls input into movement relative to
// the main camera, keeps the cat on the ground with one downward ray per
// physics step, turns it, starts jumps, adds extra gravity in the air, fires
// attack and meow, and drives the cat's animation. Ground speed comes from the
// running clips' root motion, turned into the body's horizontal velocity, so
// the legs and the ground speed always agree.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/RootMotionHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace hc {

struct RaycastHit;

class AnimalController : public Behaviour, public RootMotionHandler {
  HC_COMPONENT(AnimalController)
 public:
  // --- configured per cat template -----------------------------------------
  float jumpPower = 12;                  // metres per second upwards at take-off
  float groundCheckDistance = 0.6f;      // metres; the ray's current length, changed in flight
  float groundCheckOffset = 0.01f;       // metres; kept for the data, the ray starts 0.4 up
  float movingTurnSpeed = 360;           // degrees per second per radian of turn, at full forward
  float stationaryTurnSpeed = 180;       // the same, standing
  float originalGroundCheckDistance = 0; // metres; copied from groundCheckDistance at the start step
  float moveSpeedMultiplier = 1;         // scale of the root-motion ground speed
  float animSpeedMultiplier = 1;         // playback speed while moving on the ground
  float resetTime = 0;                   // seconds airborne since the last forward nudge
  float gravityMultiplier = 2;           // gravity factor in the air, 1..4
  // --- state of the last physics step --------------------------------------
  float turnAmount = 0;     // radians: heading of the local wish
  float forwardAmount = 0;  // the local wish's forward part
  Ref<Animator> animator;        // the cat's own, found at the start step
  Ref<PhysicsBody> rigidBody;    // the cat's own, found at the start step
  Ref<SceneObject> mainCamera;   // empty without a main camera: world axes
  float horizontal = 0;     // touch-controls "Horizontal"
  float vertical = 0;       // touch-controls "Vertical"
  bool isGrounded = false;  // the ground ray hit in the last check
  bool jump = false;        // latched by the frame loop, consumed by the next physics step
  Vec3 camForward{0};       // flattened camera forward, not renormalised (the wish takes its heading)
  Vec3 moveDirection{0};    // world-space wish
  Vec3 groundNormal{0, 1, 0};
  bool attackHappense = false;  // an attack is under way (cleared 5 s after it starts)

  // Times this cat was put back on the floor by the safety net.
  int putBacks = 0;

  // The most recently created cat controller.
  static inline Ref<AnimalController> instance;

  // Share of full speed a full stick straight ahead asks for, against 1
  // sideways.
  static constexpr float kAheadScale = 0.70710678f;
  // The world directions a full stick ahead and a full stick right ask of
  // the cat as `cam` sees it (world axes without a camera): the wish is
  // vertical * ahead + horizontal * right. Whoever steers the cat as a
  // thumb would (the scenarios, the autopilot) inverts the same.
  static void StickBasis(const SceneObject* cam, Vec3& ahead, Vec3& right);
  static constexpr float kRayStartHeight = 0.4f;  // metres above the cat's feet
  static constexpr float kNudgeAfter = 3;         // seconds of airborne time
  static constexpr float kNudgeDistance = 0.5f;   // metres along the cat's forward
  // Left Shift runs: the clips play this much faster, so the legs and the
  // ground speed still agree, and the stick stays analogue (a light push
  // with the run key held is a brisk walk, not a sprint).
  static constexpr float kRunSpeedUp = 1.45f;
  // Forgiving controls: a jump pressed a moment before landing is kept and
  // taken on the landing; one pressed just after walking off an edge still
  // takes off.
  static constexpr float kJumpKeep = 0.18f;   // seconds a press waits for the ground
  static constexpr float kEdgeGrace = 0.18f;  // seconds after walking off an edge
  // Ledges this high (a flower bed, the cat bed's frame) are stepped up at
  // a walk rather than met as a wall.
  static constexpr float kStepUp = 0.18f;     // metres above the feet
  // The safety net: a cat this far under the floor below it, or this far
  // outside every floor, for this long, is put back where it last stood.
  static constexpr float kSunk = 0.05f;       // metres under the floor's top
  static constexpr float kOffFloor = 0.4f;    // metres beyond a floor's edge
  static constexpr float kLostFor = 0.3f;     // seconds before it is put back
  static constexpr float kRestingRise = 0.001f;   // metres a second upwards that still count as at rest
  // Below this speed, grounded with no input, the cat stands still and is
  // not steered, so the physics world may put it to sleep.
  static constexpr float kStillSpeed = 0.05f;     // metres a second
  // Steering in the air: the stick bends the flight by at most this much
  // speed a second and can carry a standing cat up to a walk, but it never
  // brakes a leap that is already faster than that.
  static constexpr float kAirSteerRate = 5;   // metres per second, per second
  static constexpr float kAirSteerSpeed = 2;  // metres per second at full stick
  // Aiming a jump at a top ahead (a table, a board, a counter): the flight's
  // speed along the stick may be bent this fast, within these limits, so
  // that the arc comes down on the top instead of over or short of it.
  static constexpr float kAimRate = 15;         // metres per second, per second
  static constexpr float kAimSlowest = 0.5f;    // metres per second
  static constexpr float kAimFastest = 5;       // metres per second

  static void Describe(TypeBuilder<AnimalController>& t);

  void DrinkingAnimation();
  void DrinkingStop();
  // The touch-controls axis of that name: the camera rig's orbit axes read it.
  static float GetAxisCustom(const std::string& axisName);

  // One movement step with a world-space wish (normally from the input).
  void Move(Vec3 move);
  // Writes the animation parameters and playback speed from the local move.
  void UpdateAnimator(Vec3 move);
  void OnRootMotion(Animator& animator) override;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Whether `at` (a cat's feet) is over one of the floors, inside the house
  // or the garden, and not sunk into it. True while the scene has no floor.
  bool OnTheFloors(Vec3 at);

 private:
  void CheckGroundStatus();
  void ApplyExtraTurnRotation();
  void HandleGroundMovement();
  void HandleAirMovement();
  void ResetCat();
  // Metres the cat can move ahead, up to `distance`, before it meets a solid.
  float FreeAhead(float distance);
  // The ground velocity `v` with the part that runs into walls and fixed
  // furniture taken out, so the cat slides along them; what can move is
  // still pushed.
  Vec3 SlideAlongSolids(Vec3 v);
  // The box those sweeps use for the cat's body, in the world; false when
  // the cat has no capsule to make one of.
  bool BodyBox(Vec3& center, Vec3& half, float& radius);
  // Turns the cat towards a free heading near the stick's when it has stood
  // wedged against something for a moment.
  void SteerOutOfWedge();
  // The flight speed along `dir` (a flat unit vector) that lands the jump
  // on the first top ahead that the arc can reach; false when there is
  // none, or when the arc cannot clear its edge.
  bool AimLanding(Vec3 dir, float speed, float& aimed) const;
  // Lifts the cat onto a ledge up to kStepUp high that the body's sweep
  // along `dir` met at `hit`; false when it is higher, or there is no room.
  bool StepUp(Vec3 dir, float travel, const RaycastHit& hit);
  // The safety net, once a step.
  void KeepOnTheFloors();
  void FindFloors();
  Sequence WaitForAttackFinish();
  static SceneObject* FindMainCamera();
  void InstallRigAxisSource();

  // Presses arrive per frame and a frame may run no physics step at all, so
  // they wait here for the next step rather than getting lost.
  bool attackPressed_ = false;
  bool meowPressed_ = false;
  // The last step's wish in world space, for steering in the air.
  Vec3 worldWish_{0};
  // Grounded in the step before this one: the step that lands still plays
  // the flight's clips, whose root motion is no motion at all.
  bool wasGrounded_ = false;
  bool landedThisStep_ = false;
  // This step the cat stands still with no input and is left alone (Move).
  bool standingStill_ = false;
  // Steering out of a wedge: where the last step left the cat, how long it
  // has hardly moved, and the free heading it turns to for a while.
  Vec3 lastAt_{0};
  float stuckFor_ = 0;
  Vec3 escape_{0};
  Vec2 escapeStick_{0};  // the stick's direction when the free heading was found
  Vec3 escapeWish_{0};   // and the wish's, flat in the world
  float escapeFor_ = 0;
  // Height of the feet when the last jump started; NaN when the cat is not
  // in a jump (walking off an edge is never aimed).
  float takeOffY_ = std::numeric_limits<float>::quiet_NaN();
  // The body's configured grip, kept for the ground; in the air it is 0.
  float groundFriction_ = 0.6f;
  // Stepping up a ledge: seconds left, the ledge's top, and how far ahead
  // of the feet the front stands on it.
  float stepFor_ = 0;
  float stepTop_ = 0;
  float stepReach_ = 0;
  // The run key held in this step.
  bool running_ = false;
  // Seconds a jump press still waits for the ground; the press took off.
  float jumpKeptFor_ = 0;
  bool tookOff_ = false;
  // Walking off an edge: seconds since the cat last stood, whether it stood
  // free to jump then (in "Grounded"), and the height of its feet there.
  float sinceStood_ = 0;
  bool couldJump_ = false;
  float stoodY_ = 0;
  // Seconds since the last escape began: wedged again soon after with the
  // same stick (or in a corner), the escape's heading is held for good.
  float sinceEscape_ = 1e9f;
  // The floors' world boxes (objects tagged "Ground"), where the cat last
  // stood on one, where it first did, and for how long it has been lost.
  struct FloorBox {
    Vec3 lo, hi;
  };
  std::vector<FloorBox> floors_;
  double floorsFoundAt_ = -1e9;
  bool stoodOnFloor_ = false;
  Vec3 lastOnFloor_{0};
  Vec3 firstOnFloor_{0};
  bool everOnFloor_ = false;
  float lostFor_ = 0;
  double putBackAt_ = -1e9;
};

}  // namespace hc
