#include "cat/AnimalController.h"

#include <cmath>
#include <optional>

#include "CatWorld.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace hc::test {
namespace {

constexpr float kHalfRoot2 = 0.70710678f;
const std::string kNoCameraWarning =
    "Warning: no main camera found.  needs a Camera tagged \"MainCamera\", for camera-relative controls.";

using AnimalControllerTest = CatWorld;

TEST_F(AnimalControllerTest, WishFollowsTheCameraOrTheWorldAxes) {
  const Vec3 level(0, 1, -5), above(0, 4, -1.5f);  // where the camera stands, facing the cat's head
  struct Case {
    const char* what;
    std::optional<Vec3> camera;
    float h, v;
    bool shift;
    Vec3 wish;          // moveDirection
    float forward;      // forwardAmount after Move, cat facing +Z
  } cases[] = {
      {"camera ahead, full Vertical", level, 0, 1, false, {0, 0, kHalfRoot2}, kHalfRoot2},
      {"camera ahead, full Horizontal", level, 1, 0, false, {1, 0, 0}, 0},
      // Looking steeply down, the flattened forward is short; a full stick
      // must still ask for what it asks of a level camera.
      {"camera high above, full Vertical", above, 0, 1, false, {0, 0, kHalfRoot2}, kHalfRoot2},
      {"no camera, Vertical", std::nullopt, 0, 1, false, {0, 0, 1}, 1},
      {"no camera, Horizontal", std::nullopt, 1, 0, false, {1, 0, 0}, 0},
      // The run key plays the gait faster; the wish, and so the walk at a
      // light push, stays what the stick says.
      {"shift keeps 0.125", std::nullopt, 0, 0.125f, true, {0, 0, 0.125f}, 0.125f},
      {"shift keeps 0.3125", std::nullopt, 0, 0.3125f, true, {0, 0, 0.3125f}, 0.3125f},
      {"diagonal above 1 is normalised", std::nullopt, 1, 1, false, {1, 0, 1}, kHalfRoot2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.ActiveScene();
    SceneObject* floor = Floor();
    SceneObject* cam = c.camera ? Camera(*c.camera, Vec3(0, 1, 0)) : nullptr;
    AnimalController* cat = Cat();
    Settle(cat);
    cat->Owner().SetRotation(Quat(1, 0, 0, 0));
    Input("axis Horizontal " + std::to_string(c.h));
    Input("axis Vertical " + std::to_string(c.v));
    Input(std::string("key LeftShift ") + (c.shift ? "down" : "up"));
    Step();
    EXPECT_NEAR(cat->moveDirection.x, c.wish.x, 1e-4f);
    EXPECT_NEAR(cat->moveDirection.y, c.wish.y, 1e-4f);
    EXPECT_NEAR(cat->moveDirection.z, c.wish.z, 1e-4f);
    EXPECT_NEAR(cat->forwardAmount, c.forward, 1e-3f);
    float local = std::hypot(std::sin(cat->turnAmount), std::cos(cat->turnAmount));
    EXPECT_NEAR(local, 1, 1e-4f);
    Input("axis Horizontal 0");
    Input("axis Vertical 0");
    Input("key LeftShift up");
    engine.Remove(&cat->Owner());
    engine.Remove(floor);
    if (cam) engine.Remove(cam);
    Step();
  }
}

TEST_F(AnimalControllerTest, NoMainCameraWarnsOnceAndVerticalWalksWorldForward) {
  Floor();
  AnimalController* a = Cat(Vec3(0, 0, 0));
  AnimalController* b = Cat(Vec3(3, 0, 0));
  // Both cats live in the same engine, so settling one also takes the other through its start
  // step.
  Settle(a);
  EXPECT_EQ(Log::Count(kNoCameraWarning), 2);  // once per cat, at its start step
  EXPECT_FALSE(a->mainCamera);
  Input("axis Vertical 1");
  Seconds(1.5f);
  EXPECT_GT(a->Owner().Position().z, 1.0f);
  EXPECT_NEAR(a->Owner().Position().x, 0, 0.05f);
  EXPECT_EQ(Log::Count(kNoCameraWarning), 2);
  (void)b;
}

TEST_F(AnimalControllerTest, ACameraMeansNoWarning) {
  Floor();
  Camera(Vec3(0, 2, -4), Vec3(0));
  AnimalController* cat = Cat();
  Settle(cat);
  EXPECT_TRUE(cat->mainCamera);
  EXPECT_EQ(Log::Count(kNoCameraWarning), 0);
}

TEST_F(AnimalControllerTest, StartStepFreezesRotationAndKeepsTheRayLength) {
  Floor();
  AnimalController* cat = Cat();
  // This has to be set before the first step, since the start step copies it into
  // originalGroundCheckDistance, the length the ray returns to later.
  cat->groundCheckDistance = 0.45f;
  Step();
  EXPECT_TRUE(cat->rigidBody->RotationFrozen());
  EXPECT_FLOAT_EQ(cat->originalGroundCheckDistance, 0.45f);
  EXPECT_FALSE(cat->attackHappense);
  EXPECT_EQ(AnimalController::instance.Get(), cat);
}

TEST_F(AnimalControllerTest, ACatAtRestOnTheFloorLandsEvenRisingByAHair) {
  // Its first step runs before the floor is in the world: airborne at rest.
  Floor();
  AnimalController* cat = Cat();
  Step(3);
  EXPECT_TRUE(cat->isGrounded);
  EXPECT_FLOAT_EQ(cat->groundCheckDistance, cat->originalGroundCheckDistance);

  // Lodged in the bath, the contacts leave a cat at rest "rising" by a few
  // millionths of a metre a second: with the short rising ray it would never
  // land, and could never jump out.
  cat->isGrounded = false;
  cat->groundCheckDistance = 0.01f;
  for (int i = 0; i < 5; ++i) {
    // The speed is written again before each step because the physics step changes it. It is above
    // zero, so a bare sign test would call the cat rising and keep the short ray.
    cat->rigidBody->velocity.y = 2e-6f;
    Step();
  }
  EXPECT_TRUE(cat->isGrounded);
}

TEST_F(AnimalControllerTest, JumpTakesOffFromGroundedAndTheRayFollowsTheFlight) {
  Floor();
  AnimalController* cat = Cat();
  cat->jumpPower = 6;
  Settle(cat);
  Input("button Jump tap");
  Step();  // the frame loop latches the press after this frame's physics step
  EXPECT_TRUE(cat->jump);
  Step();  // the next step takes off
  EXPECT_FALSE(cat->jump);
  EXPECT_FALSE(cat->isGrounded);
  // The ray is 0.1 at take-off, 0.01 while rising and back to its full length when falling; a long
  // ray during the rise could still find the floor just left and end the jump.
  EXPECT_FLOAT_EQ(cat->groundCheckDistance, 0.1f);
  // The take-off step applies plain gravity once: 6 - 9.81 * 0.02 is about 5.8.
  EXPECT_NEAR(cat->rigidBody->velocity.y, 6 - 9.81f * Time::kFixedDeltaTime, 0.05f);
  Step();
  EXPECT_FLOAT_EQ(cat->groundCheckDistance, 0.01f);  // rising
  float top = 0;
  int steps = 0;
  while (cat->rigidBody->velocity.y >= 0 && steps++ < 200) {
    top = std::max(top, cat->Owner().Position().y);
    Step();
  }
  // The loop ends as soon as the speed turns negative; one more step lets the controller choose
  // its ray from that speed.
  Step();
  EXPECT_FLOAT_EQ(cat->groundCheckDistance, cat->originalGroundCheckDistance);  // falling
  // Double gravity in the air: 6 m/s reaches about 36 / (2 * 19.62) m.
  EXPECT_NEAR(top, 36 / (2 * 2 * 9.81f), 0.12f);
  for (int i = 0; i < 200 && !cat->isGrounded; ++i) Step();
  EXPECT_TRUE(cat->isGrounded);
  Seconds(0.3f);
  EXPECT_NEAR(cat->Owner().Position().y, 0, 0.02f);
}

TEST_F(AnimalControllerTest, JumpIsDroppedWhenAirborneOrNotInGrounded) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  // Playing the meow takes the animator out of Grounded while the cat still stands on the floor.
  // The request must then be used up without a take-off, not kept until the meow ends.
  cat->animator->Play("kitt_Meow");
  Step();
  cat->jump = true;
  Step();
  EXPECT_FALSE(cat->jump);
  EXPECT_TRUE(cat->isGrounded);
  EXPECT_LT(std::abs(cat->rigidBody->velocity.y), 0.5f);

  cat->Owner().SetPosition(Vec3(0, 5, 0));
  Step(2);
  ASSERT_FALSE(cat->isGrounded);
  float vy = cat->rigidBody->velocity.y;
  cat->jump = true;
  Step();
  EXPECT_FALSE(cat->jump);
  EXPECT_LT(cat->rigidBody->velocity.y, vy);  // still falling, no take-off
}

TEST_F(AnimalControllerTest, AttackAndMeowOnlyOnTheGroundAndNeverRestarted) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  Animator& a = *cat->animator.Get();

  Input("pointer tap 10 10");
  Step(6);
  ASSERT_EQ(a.CurrentStateName(), "kitt_Attack");
  EXPECT_TRUE(cat->attackHappense);
  float t = a.NormalizedTime();
  // A second tap in mid-attack must leave the clip running; a restart would send its normalized
  // time back to 0.
  Input("pointer tap 10 10");
  Step(3);
  EXPECT_EQ(a.CurrentStateName(), "kitt_Attack");
  EXPECT_GT(a.NormalizedTime(), t);  // went on, not restarted
  Seconds(5);
  EXPECT_FALSE(cat->attackHappense);
  EXPECT_EQ(a.CurrentStateName(), "Grounded");

  Input("key F tap");
  Step(6);
  ASSERT_EQ(a.CurrentStateName(), "kitt_Meow");
  t = a.NormalizedTime();
  Input("key F tap");
  Step(3);
  EXPECT_GT(a.NormalizedTime(), t);
  Seconds(2);

  cat->Owner().SetPosition(Vec3(0, 6, 0));
  Step(2);
  ASSERT_FALSE(cat->isGrounded);
  // Both presses come while the cat is in the air. They must have no effect there, and the second
  // after landing shows that they were not stored either.
  Input("pointer tap 10 10");
  Input("key F tap");
  Step(10);
  EXPECT_NE(a.CurrentStateName(), "kitt_Attack");
  EXPECT_NE(a.CurrentStateName(), "kitt_Meow");
  for (int i = 0; i < 200 && !cat->isGrounded; ++i) Step();
  Seconds(1);  // a press made in the air does not wait for the landing
  EXPECT_NE(a.CurrentStateName(), "kitt_Attack");
  EXPECT_NE(a.CurrentStateName(), "kitt_Meow");
}

TEST_F(AnimalControllerTest, MeowStatePlaysItsSoundOnEntry) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  // Sounds from settling are dropped first, so a count of one shows that a single meow was played
  // by entering the state.
  audio->ClearPlayed();
  Input("key F tap");
  Step(6);
  ASSERT_EQ(audio->Played().size(), 1u);
  EXPECT_NE(audio->Played()[0].clip.find("meow"), std::string::npos);
  EXPECT_EQ(cat->GetComponent<AudioSource>()->clip->name, "meow");
}

TEST_F(AnimalControllerTest, AirborneTimeAddsUpToAForwardNudge) {
  AnimalController* cat = Cat(Vec3(0, 50, 0));
  Step();
  cat->rigidBody->useGravity = false;
  cat->gravityMultiplier = 1;  // no extra gravity: the cat hovers
  cat->rigidBody->velocity = Vec3(0);
  cat->Owner().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));  // facing +X
  // The start step has already added airborne time, so the count is cleared to make the 150 steps
  // come to 3 s and no more.
  cat->resetTime = 0;
  Step(150);  // exactly 3 s: not yet more than 3
  Vec3 before = cat->Owner().Position();
  EXPECT_NEAR(before.x, 0, 1e-3f);
  // Step 151 takes the count past 3: the cat is moved 0.5 m along its facing, here +X, and the
  // count returns to 0.
  Step();
  Vec3 after = cat->Owner().Position();
  EXPECT_NEAR(after.x - before.x, 0.5f, 1e-3f);
  EXPECT_NEAR(cat->resetTime, 0, 1e-6f);

  // Landing does not clear the count: separate flights add up.
  cat->rigidBody->useGravity = true;
  cat->gravityMultiplier = 2;
  SceneObject* floor = Floor(49);
  for (int i = 0; i < 100 && !cat->isGrounded; ++i) Step();
  ASSERT_TRUE(cat->isGrounded);
  float held = cat->resetTime;
  EXPECT_GT(held, 0.2f);  // the fall
  Step(20);
  EXPECT_FLOAT_EQ(cat->resetTime, held);
  engine.Remove(floor);
  int steps = 0;
  // The cat is falling during this stretch, so height is left out and just the sideways jump of
  // the nudge can end the loop.
  auto flat = [&] { return Vec3(cat->Owner().Position().x, 0, cat->Owner().Position().z); };
  Vec3 p = flat();
  while (glm::length(flat() - p) < 0.25f && steps < 200) {
    p = flat();
    Step();
    ++steps;
  }
  // The time held from the earlier fall shortens the wait: with 0.3 s held, (3 - 0.3) / 0.02 = 135
  // steps remain, give or take 2.
  EXPECT_NEAR(steps, (3 - held) / Time::kFixedDeltaTime, 2);
}

TEST_F(AnimalControllerTest, StandingPlaysAtSpeedOneAndMovingAtTheMultiplier) {
  Floor();
  AnimalController* cat = Cat();
  cat->animSpeedMultiplier = 1.6f;
  Settle(cat);
  Step(5);
  EXPECT_FLOAT_EQ(cat->animator->speed, 1);
  Input("axis Vertical 1");
  Step(2);
  EXPECT_FLOAT_EQ(cat->animator->speed, 1.6f);
  Input("axis Vertical 0");
  Step(2);
  EXPECT_FLOAT_EQ(cat->animator->speed, 1);
}

TEST_F(AnimalControllerTest, RootMotionBecomesTheGroundSpeed) {
  Floor();
  AnimalController* cat = Cat(Vec3(0, 0, -15));  // room to run on the 40 m floor
  cat->moveSpeedMultiplier = 1.5f;
  Settle(cat);
  Input("axis Vertical 1");  // no camera, full wish: the run clip alone, 4 m/s
  Seconds(1);
  Vec3 v = cat->rigidBody->velocity;
  EXPECT_NEAR(std::hypot(v.x, v.z), 4 * 1.5f * 1.0f, 0.5f);
  EXPECT_NEAR(v.y, 0, 0.3f);
  Vec3 p = cat->Owner().Position();
  Seconds(1);
  EXPECT_NEAR(glm::length(cat->Owner().Position() - p), 6, 0.6f);

  // The run key plays the clip faster, and the ground speed follows it.
  Input("key LeftShift down");
  Seconds(0.5f);
  p = cat->Owner().Position();
  Seconds(0.5f);
  EXPECT_NEAR(glm::length(cat->Owner().Position() - p), 3 * AnimalController::kRunSpeedUp, 0.3f);

  // Stopping is crisp: the idle clip carries no motion.
  Input("axis Vertical 0");
  Input("key LeftShift up");
  Seconds(0.25f);
  v = cat->rigidBody->velocity;
  EXPECT_LT(std::hypot(v.x, v.z), 0.3f);
}

TEST_F(AnimalControllerTest, RootMotionDoesNothingAtFrameTimeZeroOrInTheAir) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  Input("axis Vertical 1");
  Seconds(0.5f);
  Vec3 v = cat->rigidBody->velocity;
  ASSERT_GT(glm::length(v), 0.5f);
  // Turning a clip's displacement into a speed needs a division by the frame time, which is 0
  // here; the velocity has to stay exactly as it was.
  Time::SetTimeScale(0);
  engine.Frame(0.02f);
  cat->OnRootMotion(*cat->animator.Get());
  EXPECT_EQ(cat->rigidBody->velocity, v);
  Time::SetTimeScale(1);

  // No step follows, so the ground check cannot set the flag back before the root motion call sees
  // it.
  cat->isGrounded = false;
  cat->rigidBody->velocity = Vec3(1, 2, 3);
  cat->OnRootMotion(*cat->animator.Get());
  EXPECT_EQ(cat->rigidBody->velocity, Vec3(1, 2, 3));
}

TEST_F(AnimalControllerTest, AirborneKeepsJumpRunAndJumpFollowsTheVerticalSpeed) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  Input("axis Vertical 1");
  Seconds(0.5f);
  float jumpRun = cat->animator->GetFloat("JumpRun");
  // The sign is left open here, since just the size of JumpRun has to match the forward amount.
  EXPECT_NEAR(std::abs(jumpRun), cat->forwardAmount, 1e-4f);
  cat->jump = true;
  Step();
  ASSERT_FALSE(cat->isGrounded);
  float keptJumpRun = cat->animator->GetFloat("JumpRun");
  EXPECT_FALSE(cat->animator->GetBool("OnGround"));
  bool sawFalling = false;
  for (int i = 0; i < 200 && !cat->isGrounded; ++i) {
    Step();
    // The landing step may write JumpRun afresh, so the airborne checks stop before looking at it.
    if (cat->isGrounded) break;
    EXPECT_FLOAT_EQ(cat->animator->GetFloat("JumpRun"), keptJumpRun);
    // The animator can lag the body by one step; double gravity changes the speed by 19.62 * 0.02
    // = 0.39 in that time, which the margin of 0.5 allows.
    EXPECT_NEAR(cat->animator->GetFloat("Jump"), cat->rigidBody->velocity.y, 0.5f);
    sawFalling = sawFalling || cat->animator->GetFloat("Jump") < 0;
  }
  EXPECT_TRUE(sawFalling);
}

TEST_F(AnimalControllerTest, StandingCatTurnsOnTheSpot) {
  Floor();
  Camera(Vec3(0, 1, -5), Vec3(0, 1, 0));
  AnimalController* cat = Cat();
  Settle(cat);
  Input("axis Horizontal 1");
  Seconds(0.25f);
  // The wish is the camera's right, +X. A forward x above 0.7 means the cat is within about 45
  // degrees of it after a quarter of a second.
  EXPECT_GT(cat->Owner().Forward().x, 0.7f);  // most of the way round to the camera's right
  Vec3 p = cat->Owner().Position();
  EXPECT_LT(std::hypot(p.x, p.z), 0.3f);      // ... on a tight arc
  Seconds(1);
  EXPECT_GT(cat->Owner().Position().x, 1);     // then it goes that way
}

TEST_F(AnimalControllerTest, DrinkingFlagTogglesTheDrinkPose) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  cat->DrinkingAnimation();
  Seconds(0.5f);
  EXPECT_TRUE(cat->animator->GetBool("Drink"));
  EXPECT_EQ(cat->animator->CurrentStateName(), "Drink");
  cat->DrinkingStop();
  Seconds(0.5f);
  EXPECT_EQ(cat->animator->CurrentStateName(), "Grounded");
}

// The world puts a heap of touching bodies to sleep together or not at all:
// a cat that stands still with the stick let go must not be woken by its
// own steering, or nothing that rests on it ever sleeps. The stick, and a
// jump, take it up again at once.
TEST_F(AnimalControllerTest, AStillCatLetsWhatRestsOnItSleepAndInputWakesIt) {
  Floor();
  AnimalController* cat = Cat();
  Settle(cat);
  SceneObject* box = engine.CreateObject("Box");
  box->SetPosition(Vec3(0, 0.7f, 0.05f));
  auto* boxBody = box->AddComponent<PhysicsBody>();
  boxBody->mass = 0.6f;
  box->AddComponent<BoxCollider>()->size = Vec3(0.3f, 0.1f, 0.3f);
  const Vec3 stood = cat->Owner().Position();
  Seconds(5);
  EXPECT_TRUE(boxBody->IsSleeping()) << "the box on the cat's back";
  EXPECT_TRUE(cat->rigidBody->IsSleeping());
  EXPECT_TRUE(cat->isGrounded);
  EXPECT_LT(glm::length(cat->Owner().Position() - stood), 0.05f) << "held where it stood";

  struct Case {
    const char* what;
    const char* down;
    const char* up;
  } cases[] = {
      {"the stick", "axis Vertical 1", "axis Vertical 0"},
      {"a jump", "button Jump down", "button Jump up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seconds(3);
    ASSERT_TRUE(cat->rigidBody->IsSleeping());
    const Vec3 at = cat->Owner().Position();
    Input(c.down);
    Seconds(0.3f);
    Input(c.up);
    EXPECT_FALSE(cat->rigidBody->IsSleeping());
    EXPECT_GT(glm::length(cat->Owner().Position() - at), 0.1f);
    Seconds(2);
  }
}

TEST_F(AnimalControllerTest, SlopeTiltsTheCatAndKeepsItsHeading) {
  SceneObject* ramp = engine.CreateObject("Ramp");
  ramp->AddComponent<BoxCollider>()->size = Vec3(10, 1, 10);
  ramp->SetPositionAndRotation(Vec3(0, -0.5f, 0), EulerDegrees(Vec3(-15, 0, 0)));  // rises towards +Z
  AnimalController* cat = Cat(Vec3(0, 0.3f, 0));
  Settle(cat);
  Vec3 f = cat->Owner().Forward();
  // Forward has length 1, so its y is the sine of the pitch: a 15 degree ramp gives about 0.26. An
  // x near 0 shows that tilting did not turn the cat aside.
  EXPECT_NEAR(glm::degrees(std::asin(f.y)), 15, 1.5f);
  EXPECT_NEAR(f.x, 0, 1e-3f);
}

}  // namespace
}  // namespace hc::test

namespace hc::test {
namespace {

TEST_F(AnimalControllerTest, TheNudgeStopsShortOfWhatIsAhead) {
  // The test cat's capsule reaches 0.36 m ahead of its position.
  constexpr float kFront = 0.36f;
  // The nudge stops 0.02 m before the wall: a gap of 0.3 leaves 0.28, a gap of 0 leaves nothing
  // rather than a step back, and open air gives the full 0.5.
  struct Case {
    const char* what;
    float gap;    // metres from the cat's front to the wall; negative: no wall
    float moved;  // expected nudge
  } cases[] = {
      {"open air", -1, 0.5f},
      {"wall 0.3 m ahead", 0.3f, 0.28f},
      {"wall touching", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimalController* cat = Cat(Vec3(0, 50, 0));
    Step();
    cat->rigidBody->useGravity = false;
    cat->gravityMultiplier = 1;
    cat->rigidBody->velocity = Vec3(0);
    cat->Owner().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));  // facing +X
    SceneObject* wall = nullptr;
    if (c.gap >= 0) {
      wall = engine.CreateObject("Wall");
      // The wall is 0.2 thick, so its centre lies 0.1 beyond its near face: for a gap of 0.3 that
      // is 0.36 + 0.3 + 0.1 = 0.76.
      wall->SetPosition(Vec3(kFront + c.gap + 0.1f, 50, 0));
      wall->AddComponent<BoxCollider>()->size = Vec3(0.2f, 4, 4);
    }
    Step();
    float before = cat->Owner().Position().x;
    // One step of 0.02 brings this to 3.015, past the limit of 3, so the nudge comes in the very
    // next step.
    cat->resetTime = 2.995f;
    Step();
    EXPECT_NEAR(cat->resetTime, 0, 1e-6f);
    EXPECT_NEAR(cat->Owner().Position().x - before, c.moved, 0.03f);
    if (wall) {
      EXPECT_LE(cat->Owner().Position().x + kFront, wall->Position().x - 0.1f + 1e-3f);
    }
    engine.Remove(&cat->Owner());
    if (wall) engine.Remove(wall);
    Step();
  }
}

TEST_F(AnimalControllerTest, LandingsFromAnyHeightStayOnTheFloorsSurface) {
  Floor();
  // With double gravity a fall from 6 m ends at about 15 m/s, or 0.3 m in one step, enough to
  // carry the cat into the floor between two checks. The lowest height over all 250 steps is kept
  // because the resting height alone would not show a brief dip.
  for (float height : {0.5f, 0.9f, 2.0f, 6.0f}) {
    SCOPED_TRACE(height);
    AnimalController* cat = Cat(Vec3(0, height, 0));
    float lowest = 1;
    for (int i = 0; i < 250; ++i) {
      Step();
      lowest = std::min(lowest, cat->Owner().Position().y);
    }
    EXPECT_TRUE(cat->isGrounded);
    EXPECT_GT(lowest, -0.01f) << "paws never sink into the floor";
    EXPECT_NEAR(cat->Owner().Position().y, 0, 0.005f);
    engine.Remove(&cat->Owner());
    Step();
  }
}

}  // namespace
}  // namespace hc::test
