/*
 * Runs camera components in a bare engine with one target object and checks where they stand and
 * face after whole frames. A test places the camera and target first, then runs a frame in which
 * the offset-based cameras take their offset, and only then moves or turns the target. Expected
 * poses are recomputed from the target's position and that offset, so the checks hold the rule
 * rather than copied coordinates. Cameras that follow are also tested on their drawn pose, which
 * is kept apart from the simulated one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/CameraMath.h"
#include "cameras/CameraMovement.h"
#include "cameras/FollowCamera.h"
#include "cameras/LookAtCamera.h"
#include "cameras/MiniMap.h"
#include "cameras/MouseAimCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {

class CamerasTest : public ::testing::Test {
 protected:
  CamerasTest() {
    input = engine.AddSystem(CreateInputSystem(true));
    target = engine.CreateObject("Cat");
  }
  // The time scale is static and outlives the fixture; the pause test leaves it at 0, which would
  // freeze time for whichever test ran next.
  ~CamerasTest() override { Time::SetTimeScale(1); }
  void Frame(float dt = 1.0f / 60) { engine.Frame(dt); }
  void SetYaw(SceneObject* o, float deg) { o->SetRotation(glm::angleAxis(glm::radians(deg), Vec3(0, 1, 0))); }
  float AngleDiff(float a, float b) { return std::abs(LerpAngle(a, b, 1) - a); }

  Engine engine;
  InputSystem* input = nullptr;
  SceneObject* target = nullptr;
};

// The tolerance bounds each axis on its own, not the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(LerpAngle, TakesTheShorterArcAndClampsTheFraction) {
  // The result is not wrapped: the short way from 350 to 10 is +20, so half of it gives 360 rather
  // than 0.
  EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(LerpAngle(10, 350, 0.5f), 0);
  EXPECT_FLOAT_EQ(LerpAngle(0, 90, 2), 90);
  EXPECT_FLOAT_EQ(LerpAngle(0, 90, -1), 0);
}

TEST_F(CamerasTest, FollowCameraClosesTheHeadingByItsDampingPerFrame) {
  struct Case {
    float damping;
    float yawAfter1, yawAfter2;  // camera heading after one and two frames, target at 80
  } cases[] = {{0, 0, 0}, {0.5f, 40, 60}, {1, 80, 80}};
  // Damping is the share of the remaining turn made in a frame: at 0.5 the heading goes from 0 to
  // 40, then half of the 40 left brings it to 60. At 0 it never turns, at 1 it arrives at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damping);
    // The previous case left the target moved and turned; the offset below is only right with it
    // back at the origin.
    target->SetPositionAndRotation(Vec3(0), Quat(1, 0, 0, 0));
    SceneObject* cam = engine.CreateObject("Camera");
    cam->SetPosition(Vec3(0, 2, -4));
    cam->LookAt(Vec3(0));
    auto* f = cam->AddComponent<FollowCamera>();
    f->target = target;
    f->damping = c.damping;
    Frame();
    // The offset runs from camera to target, (0,0,0) - (0,2,-4), which is why positions are found
    // by subtracting it.
    ExpectNear(f->offset, Vec3(0, -2, 4));
    ExpectNear(cam->Position(), Vec3(0, 2, -4));
    SetYaw(target, 80);
    target->SetPosition(Vec3(3, 0, 1));
    Frame();
    EXPECT_NEAR(Yaw(cam->Rotation()), c.yawAfter1, 0.05f);
    Frame();
    EXPECT_NEAR(Yaw(cam->Rotation()), c.yawAfter2, 0.05f);
    // Always at the fixed offset, turned by its own heading, facing the target.
    Quat r = EulerDegrees(Vec3(0, c.yawAfter2, 0));
    ExpectNear(cam->Position(), target->Position() - r * f->offset, 1e-2f);
    ExpectNear(cam->Forward(), glm::normalize(target->Position() - cam->Position()), 1e-3f);
    engine.Remove(cam);
    Frame();
  }
}

TEST_F(CamerasTest, MouseAimCameraTurnsTheTargetByThePointerAxis) {
  target->SetPosition(Vec3(1, 0, 1));
  SceneObject* cam = engine.CreateObject("Camera");
  cam->SetPosition(Vec3(1, 2, -3));
  auto* m = cam->AddComponent<MouseAimCamera>();
  m->target = target;
  m->rotateSpeed = 3;
  Frame();
  ExpectNear(m->offset, Vec3(0, -2, 4));
  // The camera does not stay where it was placed: the fixed -30 degree pitch swings the offset, so
  // the settled position is the baseline for the frame without pointer movement.
  Vec3 settled = cam->Position();
  Frame();
  EXPECT_NEAR(Yaw(target->Rotation()), 0, 1e-3f);  // no pointer movement: heading kept
  ExpectNear(cam->Position(), settled);
  ExpectNear(settled, target->Position() - EulerDegrees(Vec3(-30, 0, 0)) * m->offset);

  // The axis value holds over both frames below, so the turn adds up to 2 x 15 degrees.
  ASSERT_EQ(input->Command("axis \"Mouse X\" 5"), "");
  Frame();
  Frame();
  EXPECT_NEAR(Yaw(target->Rotation()), 30, 1e-2f);  // 5 x 3 degrees per frame
  ExpectNear(cam->Position(), target->Position() - EulerDegrees(Vec3(-30, 30, 0)) * m->offset, 1e-3f);
  ExpectNear(cam->Forward(), glm::normalize(target->Position() - cam->Position()));
}

TEST_F(CamerasTest, LookAtCameraFacesItsTargetAfterItMoves) {
  SceneObject* eye = engine.CreateObject("Eye");
  eye->SetPosition(Vec3(0, 3, 0));
  eye->AddComponent<LookAtCamera>()->target = target;
  target->SetPosition(Vec3(4, 0, 2));
  Frame();
  ExpectNear(eye->Forward(), glm::normalize(Vec3(4, -3, 2)));
}

TEST_F(CamerasTest, MiniMapKeepsItsHeightAndTurnWhateverThePlayerDoes) {
  SceneObject* cam = engine.CreateObject("MiniMapCamera");
  cam->SetPositionAndRotation(Vec3(0, 12, 0), EulerDegrees(Vec3(90, 0, 0)));
  auto* map = cam->AddComponent<MiniMap>();
  map->player = target;
  // The shared instance is set as soon as the component is added, before any frame runs.
  EXPECT_EQ(MiniMap::instance.Get(), map);
  Quat turn = cam->Rotation();
  // The second point changes only the player's height, and the third goes below the floor; the map
  // camera must stay at 12 in both.
  for (Vec3 p : {Vec3(2, 0, 3), Vec3(2, 1.5f, 3), Vec3(-4, -3, 1)}) {
    target->SetPosition(p);
    SetYaw(target, p.x * 20);
    Frame();
    ExpectNear(cam->Position(), Vec3(p.x, 12, p.z));
    EXPECT_NEAR(glm::dot(cam->Rotation(), turn), 1, 1e-5f);
  }
}

// The target is drawn between physics steps, a little behind where it is:
// each following camera is drawn from the drawn target by its own rule, so
// the view does not step round a smoothly drawn cat.
TEST_F(CamerasTest, FollowingCamerasAreDrawnFromTheTargetsDrawnPose) {
  enum Kind { Follow, MouseAim, LookAt, Map };
  for (Kind kind : {Follow, MouseAim, LookAt, Map}) {
    SCOPED_TRACE(kind);
    target->SetPositionAndRotation(Vec3(1, 0, 2), Quat(1, 0, 0, 0));
    SceneObject* cam = engine.CreateObject("Camera");
    cam->SetPosition(Vec3(0, 3, -4));
    cam->LookAt(Vec3(0));
    switch (kind) {
      case Follow: cam->AddComponent<FollowCamera>()->target = target; break;
      case MouseAim: cam->AddComponent<MouseAimCamera>()->target = target; break;
      case LookAt: cam->AddComponent<LookAtCamera>()->target = target; break;
      case Map: cam->AddComponent<MiniMap>()->player = target; break;
    }
    Frame();
    const Vec3 behind(-0.07f, 0.01f, 0.03f);  // where the last step left it, drawn part way back
    // Only the drawn pose shifts; the target's real position stays, so a camera reading the real
    // one would show no shift.
    target->SetDrawnPose(target->Position() + behind, target->Rotation());
    Frame();
    ASSERT_TRUE(cam->HasDrawnPose());
    if (kind == LookAt) {
      Vec3 toTarget = glm::normalize(target->DrawnPosition() - cam->DrawnPosition());
      // The bound is tight enough to matter: aiming at the real target from here would be about
      // 0.6 degrees off, a dot product near 0.99994.
      EXPECT_GT(glm::dot(cam->DrawnRotation() * Vec3(0, 0, 1), toTarget), 0.99999f);
      ExpectNear(cam->DrawnPosition(), cam->Position());
    } else {
      // The map takes the sideways shift but not the 0.01 of height, as its own height is fixed.
      Vec3 expect = cam->Position() + (kind == Map ? Vec3(behind.x, 0, behind.z) : behind);
      ExpectNear(cam->DrawnPosition(), expect, 1e-4f);
      ExpectNear(cam->DrawnRotation() * Vec3(0, 0, 1), cam->Forward(), 1e-2f);
    }
    engine.Remove(cam);
    Frame();
  }
}

TEST_F(CamerasTest, CameraMovementCircles75DegreesASecondAndStopsWhenPaused) {
  SceneObject* cam = engine.CreateObject("MenuCamera");
  cam->SetPosition(Vec3(0, 5, -10));
  cam->LookAt(Vec3(0));
  cam->AddComponent<CameraMovement>();
  Frame();  // start step
  // Read after the start step, so that whatever it does is not counted in the turn.
  Vec3 p0 = cam->Position();
  float y0 = Yaw(cam->Rotation());
  for (int i = 0; i < 50; ++i) Frame(0.02f);
  // Adding 360 before the remainder keeps the turn positive when the heading wraps: from 150 to
  // -135 gives -285 + 360 = 75.
  float turned = std::fmod(Yaw(cam->Rotation()) - y0 + 360, 360);
  EXPECT_NEAR(turned, 75, 0.1f);
  EXPECT_NEAR(glm::length(cam->Position()), glm::length(p0), 1e-3f);
  EXPECT_NEAR(cam->Position().y, 5, 1e-4f);
  ExpectNear(cam->Forward(), glm::normalize(-cam->Position()), 1e-3f);  // still facing the center

  Time::SetTimeScale(0);
  Vec3 paused = cam->Position();
  for (int i = 0; i < 30; ++i) Frame(0.02f);
  // A tolerance of 0 demands that not even a tiny drift builds up over the paused frames.
  ExpectNear(cam->Position(), paused, 0);
}

}  // namespace
}  // namespace hc
