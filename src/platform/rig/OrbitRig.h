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
// The camera never enters walls or furniture: each late frame a ball as large
// as the camera's near clip plane is swept from the look point out to where
// the camera wants to be. A ray would let the corners of the near plane poke
// through a wall edge; the ball keeps the whole plane clear. The rig snaps in
// to the first obstacle at once and eases back out when it is gone, so the
// view never shows the inside of a wall but does not jump back either.
//
// The rig moves the camera object in the late frame, after every per-frame
// step, so it sees the target's final position of the frame.
#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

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
  int collisionLayers = ~(1 << 2);  // a bit per object layer; layer 2 is left out of queries
  float minDistance = 0.1f;   // metres: the camera comes no closer to the look point
  float recoverTime = 0.35f;  // seconds: time constant of easing back out once the way is clear

  static void Describe(TypeBuilder<OrbitRig>& t);

  void SetFollow(SceneObject* target);
  void SetLookAt(SceneObject* target);

  // The camera object the rig moves this frame, or nullptr.
  SceneObject* CameraObject() const;
  // Height above the follow target and radius at ring value `v` (0..1),
  // blended bottom..middle and middle..top.
  Vec2 RingAt(float v) const;
  // Metres the camera is pulled in from its orbit by obstacles right now.
  float PullIn() const { return pullIn_; }

  void OnLateFrame() override;

 private:
  float SweepRadius(const SceneObject& cam) const;
  // How far a ball can travel along the way out before it touches
  // something that is not the targets.
  float FreeDistance(Vec3 from, Vec3 dir, float distance, float radius) const;

  bool placed_ = false;  // the orbit center has been snapped to the target
  Handle followed_;      // which target the center trails
  Vec3 center_{0};
  float pullIn_ = 0;
};

}  // namespace hc
