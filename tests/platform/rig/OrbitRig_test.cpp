// The rig through a real frame loop with real physics: orbit input, damping,
// and the way it keeps out of walls.
#include "platform/core/Math.h"
#include "platform/rig/OrbitRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

namespace hc {
namespace {

constexpr float kDt = 0.02f;

class OrbitRigTest : public ::testing::Test {
 protected:
  OrbitRigTest() {
    Log::SetEcho(false);
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    OrbitRig::axisHook = [this](const std::string& name) { return axes.count(name) ? axes[name] : 0.0f; };
    auto* floor = engine.CreateObject("floor");
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
    cat = engine.CreateObject("cat");
    // The look point lies inside the target's own body, which must not push
    // the camera.
    auto* body = cat->AddComponent<SphereCollider>();
    body->center = {0, 0.3f, 0};
    body->radius = 0.45f;
    auto* holder = engine.CreateObject("Freelook");
    rig = holder->AddComponent<OrbitRig>();
    cam = engine.CreateObject("Main Camera", holder);
    rig->follow = cat;
    rig->lookAt = cat;
    rig->swingBehind = false;  // its own test below
  }
  ~OrbitRigTest() override { OrbitRig::axisHook = &OrbitRig::DefaultAxis; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kDt);
  }
  Vec3 Look() const { return cat->Position() + rig->lookAtOffset; }
  float CamDistance() const { return glm::length(cam->Position() - Look()); }
  float OrbitDistance() const {
    Vec2 ring = rig->RingAt(rig->verticalValue);
    return glm::length(Vec3(0, ring.x, 0) + Vec3(0, 0, ring.y) - rig->lookAtOffset);
  }
  SceneObject* Wall(Vec3 at, Vec3 size) {
    auto* w = engine.CreateObject("wall");
    w->SetPosition(at);
    w->AddComponent<BoxCollider>()->size = size;
    return w;
  }

  // Whether the camera's ball overlaps anything at all, the cat included.
  bool CameraInside() const { return Physics::CheckSphere(cam->Position(), rig->BallRadius() * 0.9f, ~0u); }
  bool DrawnCameraInside() const {
    return Physics::CheckSphere(cam->DrawnPosition(), rig->BallRadius() * 0.9f, ~0u);
  }

  Engine engine;
  std::map<std::string, float> axes;
  SceneObject* cat = nullptr;
  SceneObject* cam = nullptr;
  OrbitRig* rig = nullptr;
};

TEST_F(OrbitRigTest, SitsOnTheMiddleRingBehindTheTargetAndFacesTheLookPoint) {
  Frames(1);
  Vec2 ring = rig->RingAt(0.5f);
  EXPECT_NEAR(cam->Position().x, 0, 1e-4f);
  EXPECT_NEAR(cam->Position().y, ring.x, 1e-4f);
  EXPECT_NEAR(cam->Position().z, -ring.y, 1e-4f);
  Vec3 toLook = glm::normalize(Look() - cam->Position());
  EXPECT_GT(glm::dot(cam->Forward(), toLook), 0.9999f);
}

TEST_F(OrbitRigTest, HorizontalAxisTurnsTheHeadingThroughTheHook) {
  struct Case {
    float axis;
    bool invert;
    float expectHeading;  // after 0.5 s at 300 degrees per second per unit
  } cases[] = {{0, false, 0}, {0.5f, false, 75}, {1, false, 150}, {-1, false, 210}, {1, true, 210}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " invert " << c.invert);
    rig->heading = 0;
    rig->xSpeed = 300;
    rig->invertX = c.invert;
    axes["Orbit X"] = 0;
    Frames(60);  // a heading set by code is glided to
    axes["Orbit X"] = c.axis;
    Frames(25);  // the player's own turn is taken at once
    EXPECT_NEAR(rig->heading, c.expectHeading, 0.05f);
    // The camera stands on the orbit at that heading, as seen from above.
    Vec3 flat = cam->Position() - cat->Position();
    float h = glm::radians(rig->heading);
    float r = rig->RingAt(rig->verticalValue).y;
    EXPECT_NEAR(flat.x, -std::sin(h) * r, 1e-3f);
    EXPECT_NEAR(flat.z, -std::cos(h) * r, 1e-3f);
  }
}

TEST_F(OrbitRigTest, VerticalAxisBlendsBetweenTheRingsAndStopsAtTheEnds) {
  rig->invertY = false;
  rig->ySpeed = 1;
  rig->xAxisName = "Mouse X";  // names come from the rig; the hook answers whatever it is asked
  rig->yAxisName = "Mouse Y";
  axes["Mouse Y"] = 1;
  Frames(10);  // 0.2 s: from 0.5 to 0.7, two fifths of the way to the top ring
  EXPECT_NEAR(rig->verticalValue, 0.7f, 1e-4f);
  axes["Mouse Y"] = 0;
  Frames(40);  // the camera glides up after it
  float mid = rig->middleHeight, top = rig->topHeight;
  EXPECT_NEAR(cam->Position().y - cat->Position().y, mid + 0.4f * (top - mid), 1e-3f);
  axes["Mouse Y"] = 1;
  Frames(50);
  EXPECT_FLOAT_EQ(rig->verticalValue, 1);
  axes["Mouse Y"] = 0;
  Frames(40);
  EXPECT_NEAR(cam->Position().y - cat->Position().y, top, 1e-3f);
  axes["Mouse Y"] = -1;
  Frames(100);
  EXPECT_FLOAT_EQ(rig->verticalValue, 0);
  axes["Mouse Y"] = 0;
  Frames(40);
  EXPECT_NEAR(cam->Position().y - cat->Position().y, rig->bottomHeight, 1e-3f);
}

TEST_F(OrbitRigTest, TrailsAMovingTargetByItsDampingAndTakesANewTargetAtOnce) {
  rig->damping = 0.2f;
  Frames(1);
  Vec3 before = cam->Position();
  cat->SetPosition(cat->Position() + Vec3(1, 0, 0));
  Frames(10);  // exactly one time constant
  EXPECT_NEAR(cam->Position().x - before.x, 1 - std::exp(-1.0f), 0.01f);
  Frames(100);
  EXPECT_NEAR(cam->Position().x - before.x, 1, 1e-3f);

  auto* other = engine.CreateObject("other");
  other->SetPosition({10, 0, 10});
  rig->SetFollow(other);
  rig->SetLookAt(other);
  Frames(1);
  EXPECT_NEAR(cam->Position().x, 10, 1e-3f);
}

TEST_F(OrbitRigTest, TheDefaultHookReadsTheEngineInputOrbitAxes) {
  OrbitRig::axisHook = &OrbitRig::DefaultAxis;
  Frames(1);
  EXPECT_FLOAT_EQ(rig->heading, 0) << "no input system: the axes read 0";
  auto* input = engine.AddSystem(std::make_unique<ScriptedInputSystem>());
  ASSERT_EQ(input->Command("axis \"Orbit X\" 0.5"), "");
  Frames(10);
  EXPECT_NEAR(rig->heading, 0.5f * rig->xSpeed * 10 * kDt, 1e-3f);
}

TEST_F(OrbitRigTest, NoHookOrABadAxisValueLeavesTheOrbitAlone) {
  OrbitRig::axisHook = nullptr;
  Frames(5);
  EXPECT_FLOAT_EQ(rig->heading, 0);
  OrbitRig::axisHook = [](const std::string&) { return std::nanf(""); };
  Frames(5);
  EXPECT_FLOAT_EQ(rig->heading, 0);
  EXPECT_FLOAT_EQ(rig->verticalValue, 0.5f);
}

// The cat backs up towards a wall: the orbit would put the camera in it.
// The camera comes in ahead of the face, never into it and never by a jump,
// stays in while the wall stands, and eases back out once it is gone.
TEST_F(OrbitRigTest, ComesInAheadOfAWallBehindAndEasesBackOutWhenItIsGone) {
  rig->avoidTime = 1e9f;  // the pull-in alone: no rising or swinging round
  Frames(2);
  const float full = CamDistance();
  ASSERT_NEAR(full, OrbitDistance(), 1e-3f) << "the floor and the target's own collider leave the camera alone";

  // Its near face 1 m behind where the cat ends up, the camera still clear of it.
  SceneObject* wall = Wall({0, 1, -3.7f}, {6, 3, 0.4f});
  Frames(2);
  ASSERT_NEAR(CamDistance(), full, 1e-3f);
  const float radius = 0.12f;  // no camera component: the fallback ball
  Vec3 last = cam->Position();
  for (int i = 0; i < 75; ++i) {  // 1.5 s backing up at 1.6 m/s
    cat->SetPosition(cat->Position() - Vec3(0, 0, 1.6f * kDt));
    Frames(1);
    SCOPED_TRACE(testing::Message() << "frame " << i);
    EXPECT_FALSE(CameraInside());
    EXPECT_GE(cam->Position().z, -3.5f - radius - 1e-3f) << "ahead of the face";
    EXPECT_LT(glm::length(cam->Position() - last), 0.2f) << "no jump";
    last = cam->Position();
  }
  Frames(60);  // the orbit center settles on the cat
  EXPECT_NEAR(cam->Position().z, -3.5f + radius, 0.03f) << "the ball rests against the face";
  const float pulled = CamDistance();
  Frames(20);
  EXPECT_NEAR(CamDistance(), pulled, 1e-3f) << "it stays in while the wall stands";

  rig->recoverTime = 0.4f;
  engine.Remove(wall);
  Frames(1);  // the wall goes at the end of this frame
  Frames(1);
  EXPECT_GT(CamDistance(), pulled);
  EXPECT_LT(CamDistance(), full - 0.5f) << "no jump back out";
  Frames(150);
  EXPECT_NEAR(CamDistance(), full, 2e-3f);
}

// Over a still scene the rig's sweeps come out the same frame after frame
// and are kept; a wall slid into the way, or a body that wakes and moves
// there, is met all the same.
TEST_F(OrbitRigTest, AStillSceneKeepsItsAnswersUntilSomethingMovesIntoTheWay) {
  rig->avoidTime = 1e9f;  // the pull-in alone
  SceneObject* wall = Wall({6, 1, -2}, {3, 3, 0.4f});
  SceneObject* box = engine.CreateObject("box");
  box->SetPosition({-6, 0.25f, -1.5f});
  box->AddComponent<PhysicsBody>();
  box->AddComponent<BoxCollider>()->size = {2, 0.5f, 0.5f};
  Frames(200);  // the box falls asleep, nothing moves
  ASSERT_TRUE(box->GetComponent<PhysicsBody>()->IsSleeping());
  const float full = CamDistance();
  ASSERT_NEAR(full, OrbitDistance(), 1e-3f);

  // Where the rig wants the camera (it glides there, round what it meets).
  auto wanted = [&] { return glm::length(rig->WantedPosition() - Look()); };
  ASSERT_NEAR(wanted(), full, 1e-3f);
  wall->SetPosition({0, 1, -2});
  Frames(2);
  EXPECT_LT(wanted(), full - 0.5f) << "the wall moved into the way";
  wall->SetPosition({6, 1, -2});
  Frames(150);
  ASSERT_NEAR(wanted(), full, 2e-3f);

  box->SetPosition({0, 0.8f, -1.5f});  // woken where the camera's way runs
  Frames(2);
  EXPECT_LT(wanted(), full - 0.3f) << "the box moved into the way";
}

TEST_F(OrbitRigTest, ABallNotARayMeetsAnEdgeBesideTheLineOfSight) {
  Frames(2);
  const float full = CamDistance();
  // A thin post 8 cm to the side of the line from the look point to the
  // camera: a ray passes it, the camera's near plane would not.
  Wall({0.08f + 0.01f, 1, -1.5f}, {0.02f, 3, 0.02f});
  Frames(60);
  EXPECT_LT(CamDistance(), full - 0.5f);
  rig->collisionRadius = 0.05f;  // a ball that fits past it
  Frames(200);
  EXPECT_NEAR(CamDistance(), full, 1e-3f);
}

TEST_F(OrbitRigTest, AvoidanceOffLetsTheCameraStandInTheWall) {
  rig->avoidObstacles = false;
  Wall({0, 1, -1.2f}, {6, 3, 0.4f});
  Frames(2);
  EXPECT_NEAR(CamDistance(), OrbitDistance(), 1e-3f);
}

// The cat backs into a place with something right behind it: the camera
// must not be pushed into the cat's head (nor into the obstacle, nor jump);
// it comes no closer than the cat's own size and gets out by rising or
// swinging round, and has the cat in view once it is there.
TEST_F(OrbitRigTest, BoxedInItKeepsOutOfTheCatAndTheFurnitureAndGetsRound) {
  struct Case {
    const char* what;
    Vec3 at, size;
  } cases[] = {
      {"a wall 0.4 m behind the cat", {0, 1.5f, -0.6f}, {8, 3, 0.4f}},
      {"a cupboard just behind, open above", {0, 0.6f, -0.75f}, {1.2f, 1.2f, 0.5f}},
      {"a low shelf over the line of sight", {0, 0.85f, -0.9f}, {3, 0.06f, 1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig->heading = 0;
    rig->verticalValue = 0.5f;
    cat->SetPosition({0, 0, 3.5f});
    rig->Cut();
    Frames(5);
    SceneObject* thing = Wall(c.at, c.size);
    float closest = 1e9f;
    Vec3 was = cam->Position();
    for (int i = 0; i < 260; ++i) {
      if (cat->Position().z > 0) cat->SetPosition({0, 0, std::max(cat->Position().z - 1.6f * kDt, 0.0f)});
      Frames(1);
      closest = std::min(closest, CamDistance());
      EXPECT_FALSE(CameraInside()) << "frame " << i;
      EXPECT_LT(glm::length(cam->Position() - was), 0.5f) << "no jump, frame " << i;
      was = cam->Position();
    }
    RaycastHit hit;
    Vec3 toCam = cam->Position() - Look();
    EXPECT_FALSE(Physics::Raycast(Look(), toCam, glm::length(toCam) - 0.01f, hit) && hit.object == thing)
        << "the cat in view";
    EXPECT_GE(closest, rig->ClosestDistance() - 1e-3f);
    EXPECT_GE(closest, 0.62f) << "never nearer than the cat is long (its collider reaches 0.45 m from the look point)";
    EXPECT_TRUE(std::abs(rig->AvoidTurn()) > 20 || rig->AvoidRise() > 0.1f) << "it went round, not in";
    EXPECT_GT(CamDistance(), 0.8f * OrbitDistance()) << "and has most of its distance back";
    engine.Remove(thing);
    Frames(150);
    EXPECT_NEAR(rig->AvoidTurn(), 0, 0.5f) << "the player's own orbit again once it is free";
    EXPECT_NEAR(CamDistance(), OrbitDistance(), 0.02f);
  }
}

// Wedged so that no way out of the look point is clear (a hutch round the
// cat, or the cat under the garden bench), the rig still needs somewhere to
// be: never beyond the fence or wall behind, where it could only press
// against the near side while the cat walks into it.
TEST_F(OrbitRigTest, WedgedItStaysOnTheCatsSideOfTheFenceBehind) {
  // Just round the cat's body, so no way out of the look point is as long
  // as the closest the camera may come.
  for (Vec3 at : {Vec3(0.48f, 0.35f, 0), Vec3(-0.48f, 0.35f, 0)}) Wall(at, {0.05f, 0.7f, 1.01f});
  for (Vec3 at : {Vec3(0, 0.35f, 0.48f), Vec3(0, 0.35f, -0.48f)}) Wall(at, {1.01f, 0.7f, 0.05f});
  Wall({0, 0.7f, 0}, {1.01f, 0.05f, 1.01f});  // the roof
  const float fence = -1.2f;                   // the orbit lies beyond it
  Wall({0, 1.5f, fence}, {8, 3, 0.1f});
  for (float heading : {0.0f, 30.0f, -60.0f}) {
    SCOPED_TRACE(testing::Message() << "heading " << heading);
    rig->heading = heading;
    rig->Cut();
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      EXPECT_GT(cam->Position().z, fence + 0.05f + rig->BallRadius() - 1e-3f) << "frame " << i;
      EXPECT_GT(rig->WantedPosition().z, fence + 0.05f) << "frame " << i;
      EXPECT_FALSE(CameraInside()) << "frame " << i;
    }
  }
}

// The gliding camera trails the cat at a bounded pace, so it can be left
// behind a wall: the cat through a doorway and on along the wall's far
// side, or a wall put up between them. It must come back to the cat's side
// over the wall, never gliding through it, and without a jump.
TEST_F(OrbitRigTest, LeftBehindAWallItComesBackOverItNeverThroughIt) {
  struct Box {
    Vec3 at, size;
  };
  struct Case {
    const char* what;
    std::vector<Box> walls;  // put up once the camera has settled behind the cat
    std::vector<Vec3> path;  // the cat walks from point to point at 1.6 m/s
  } cases[] = {
      {"a wall between the camera and the cat", {{{0, 1.5f, -0.8f}, {8, 3, 0.1f}}}, {{0, 0, 0}, {0, 0, 0}}},
      {"through a doorway, then along the wall",
       {{{-2.2f, 1.5f, 0}, {3.6f, 3, 0.1f}}, {{2.2f, 1.5f, 0}, {3.6f, 3, 0.1f}}},
       {{0, 0, -1.5f}, {0, 0, 0.8f}, {3, 0, 0.8f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig->heading = 0;
    cat->SetPosition(c.path[0]);
    rig->Cut();
    Frames(30);
    std::vector<SceneObject*> walls;
    for (const Box& b : c.walls) walls.push_back(Wall(b.at, b.size));
    Vec3 was = cam->Position();
    int inside = 0;
    for (std::size_t leg = 1; leg < c.path.size(); ++leg) {
      const Vec3 from = c.path[leg - 1], to = c.path[leg];
      const int steps = std::max(1, static_cast<int>(glm::length(to - from) / (1.6f * kDt)));
      for (int i = 1; i <= steps + 90 * (leg + 1 == c.path.size()); ++i) {
        cat->SetPosition(glm::mix(from, to, std::min(1.0f, static_cast<float>(i) / steps)));
        Frames(1);
        if (CameraInside() || DrawnCameraInside()) ++inside;
        EXPECT_LT(glm::length(cam->Position() - was), 0.5f) << "no jump, leg " << leg << " frame " << i;
        was = cam->Position();
      }
    }
    EXPECT_EQ(inside, 0) << "frames with the camera in a wall";
    RaycastHit hit;
    Vec3 toCam = cam->Position() - Look();
    EXPECT_FALSE(Physics::Raycast(Look(), toCam, glm::length(toCam) - 0.01f, hit) && hit.object != cat)
        << "back on the cat's side";
    for (SceneObject* w : walls) engine.Remove(w);
    Frames(1);
  }
}

TEST_F(OrbitRigTest, SwingsBehindARunningTargetAfterADelayButNotWhileThePlayerDrags) {
  auto* body = cat->AddComponent<PhysicsBody>();
  body->useGravity = false;
  body->FreezeRotation(true);
  auto run = [&](Vec3 velocity, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      body->velocity = velocity;
      Frames(1);
    }
  };
  rig->swingBehind = true;
  rig->heading = 0;  // camera on the -Z side; the target runs towards +X
  run({3, 0, 0}, 0.8f);
  EXPECT_NEAR(rig->heading, 0, 1e-3f) << "not before the delay";
  run({3, 0, 0}, 4);
  EXPECT_NEAR(rig->heading, 90, 3) << "behind a target running along +X";
  float settled = rig->heading;

  axes["Orbit X"] = 0.01f;  // the player drags
  run({0, 0, -3}, 2);
  axes["Orbit X"] = 0;
  EXPECT_NEAR(rig->heading, settled + 0.01f * rig->xSpeed * 2, 0.5f) << "the drag alone turns it";

  rig->swingBehind = false;
  run({0, 0, -3}, 4);
  EXPECT_NEAR(rig->heading, settled + 0.01f * rig->xSpeed * 2, 0.5f);
  // Sideways or back on the stick, swinging would turn what the stick
  // means: the cat would run in circles, or round to face the camera.
  struct Stick {
    float x, y;
    bool swings;
  } sticks[] = {{1, 0, false}, {-0.3f, 0.9f, false}, {0, -1, false}, {0, 1, true}};
  for (const Stick& st : sticks) {
    SCOPED_TRACE(testing::Message() << "stick " << st.x << " " << st.y);
    rig->swingBehind = true;
    rig->heading = 0;
    axes["Horizontal"] = st.x;
    axes["Vertical"] = st.y;
    run({3, 0, 0}, 3);
    if (st.swings) {
      EXPECT_GT(rig->heading, 45);
    } else {
      EXPECT_NEAR(rig->heading, 0, 1e-3f);
    }
  }
  axes["Horizontal"] = axes["Vertical"] = 0;

  run({0, 0, 0.5f}, 1);  // slowing down from the run
  float walking = rig->heading;
  run({0, 0, 0.5f}, 4);
  EXPECT_NEAR(rig->heading, walking, 1e-3f) << "a walk below the swing speed leaves it";
}

// A drag is a distance: the same drag turns the view by the same angle at
// any frame rate, also while the rig is getting round an obstacle (the
// turn it added becomes the player's, and the drag is all of the turn).
TEST_F(OrbitRigTest, ADragTurnsTheViewByAFixedAnglePerUnitAtAnyFrameRateAlsoBoxedIn) {
  auto viewYaw = [&] {
    Vec3 o = cam->Position() - Look();
    return glm::degrees(std::atan2(o.x, o.z));
  };
  struct Case {
    float frame;
    bool boxed;
  } cases[] = {{1 / 20.0f, false}, {1 / 60.0f, false}, {1 / 144.0f, false}, {1 / 60.0f, true}, {1 / 20.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << (c.boxed ? " boxed in" : ""));
    rig->heading = 0;
    SceneObject* wall = c.boxed ? Wall({0, 1.5f, -0.6f}, {8, 3, 0.4f}) : nullptr;
    rig->Cut();
    for (int i = 0; i < 200; ++i) engine.Frame(c.frame);
    if (c.boxed) {
      ASSERT_GT(std::abs(rig->AvoidTurn()) + 100 * rig->AvoidRise(), 10) << "the rig is getting round";
    }
    const float before = viewYaw();
    axes["Orbit X"] = axes["Orbit Drag X"] = 8;  // 8 units of drag in one frame
    engine.Frame(c.frame);
    axes["Orbit X"] = axes["Orbit Drag X"] = 0;
    float turned = std::fmod(viewYaw() - before + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(turned, 8 * rig->xDragSpeed, 2.0f);
    if (wall) engine.Remove(wall);
    engine.Frame(c.frame);
  }
}

TEST_F(OrbitRigTest, ACutPlacesTheCameraAtOnceAndAnythingElseIsGlidedTo) {
  Frames(5);
  const Vec3 offset = cam->Position() - cat->Position();
  cat->SetPosition({5, 0, 5});  // put somewhere else: a teleport
  Frames(1);
  EXPECT_NEAR(glm::length(cam->Position() - cat->Position() - offset), 0, 1e-3f);
  cat->SetPosition({5.5f, 0, 5});  // half a metre, asked to cut
  rig->Cut();
  Frames(1);
  EXPECT_NEAR(glm::length(cam->Position() - cat->Position() - offset), 0, 1e-3f);

  // Half round the orbit set by code: glided, within its bounds, every frame.
  rig->heading = 180;
  Vec3 was = cam->Position();
  Quat turn = cam->Rotation();
  for (int i = 0; i < 75; ++i) {
    Frames(1);
    EXPECT_LT(glm::length(cam->Position() - was), rig->maxTurnSpeed * kDt * 3.1416f / 180 * 3 + 1e-3f);
    float turned = glm::degrees(2 * std::acos(std::min(std::abs(glm::dot(cam->Rotation(), turn)), 1.0f)));
    EXPECT_LE(turned, rig->maxViewTurnSpeed * kDt + 0.5f) << "frame " << i;
    was = cam->Position();
    turn = cam->Rotation();
  }
  EXPECT_NEAR(cam->Position().z - cat->Position().z, -offset.z, 1e-2f) << "there after 1.5 s";
}

// Anything drawn between the camera and the look point fades, solid or not,
// and comes back once it is out of the way; what is beside the line and the
// cat's own parts do not.
TEST_F(OrbitRigTest, WhatIsDrawnBetweenTheCameraAndTheCatFadesAndComesBack) {
  auto drawn = [&](const char* name, Vec3 at, Vec3 scale, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->SetPosition(at);
    o->SetLocalScale(scale);
    return o->AddComponent<MeshRenderer>();
  };
  MeshRenderer* leaves = drawn("leaves", {0, 0.9f, -1.3f}, {0.5f, 0.5f, 0.5f});  // no collider at all
  MeshRenderer* beside = drawn("lamp", {1.2f, 0.9f, -1.3f}, {0.3f, 0.3f, 0.3f});
  MeshRenderer* own = drawn("ear", {0, 0.3f, -0.2f}, {0.1f, 0.1f, 0.1f}, cat);
  SceneObject* turned = engine.CreateObject("chair back");
  turned->SetPosition({0.9f, 0.8f, -1.7f});
  turned->SetRotation(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
  turned->SetLocalScale({0.05f, 0.6f, 1.6f});  // long, turned across the line
  MeshRenderer* back = turned->AddComponent<MeshRenderer>();
  rig->avoidObstacles = false;  // nothing solid: the camera stays where it is
  Frames(30);
  EXPECT_FLOAT_EQ(leaves->fade, 1) << "nothing is drawn here: no fading";
  OrbitRig::fadeWhenHeadless = true;
  Frames(30);
  OrbitRig::fadeWhenHeadless = false;
  EXPECT_NEAR(leaves->fade, rig->fadeOpacity, 0.01f);
  EXPECT_NEAR(back->fade, rig->fadeOpacity, 0.01f);
  EXPECT_FLOAT_EQ(beside->fade, 1);
  EXPECT_FLOAT_EQ(own->fade, 1);
  leaves->Owner().SetPosition({-2, 0.9f, -1.3f});
  turned->SetPosition({-3, 0.8f, -1.7f});
  OrbitRig::fadeWhenHeadless = true;
  Frames(30);
  OrbitRig::fadeWhenHeadless = false;
  EXPECT_FLOAT_EQ(leaves->fade, 1);
  EXPECT_FLOAT_EQ(back->fade, 1);
}

// The cat is drawn between physics steps; so must the camera be, or the
// picture stutters all the same.
TEST_F(OrbitRigTest, TheDrawnCameraFollowsTheDrawnTarget) {
  auto* body = cat->AddComponent<PhysicsBody>();
  body->useGravity = false;
  body->FreezeRotation(true);
  rig->damping = 0;
  body->velocity = {2, 0, 0};
  const float frame = 1.0f / 60.0f;
  engine.Frame(frame);
  engine.Frame(frame);
  Vec3 lastDrawn = cam->DrawnPosition();
  for (int i = 0; i < 30; ++i) {
    body->velocity = {2, 0, 0};
    engine.Frame(frame);
    SCOPED_TRACE(testing::Message() << "frame " << i);
    ASSERT_TRUE(cat->HasDrawnPose());
    EXPECT_NEAR(glm::length(cam->DrawnPosition() - cat->DrawnPosition() -
                            (cam->Position() - cat->Position())), 0, 1e-3f)
        << "the same orbit about the drawn target";
    EXPECT_GT(cam->DrawnPosition().x, lastDrawn.x) << "moves every frame";
    Vec3 toLook = glm::normalize(cat->DrawnPosition() + rig->lookAtOffset - cam->DrawnPosition());
    EXPECT_GT(glm::dot(cam->DrawnRotation() * Vec3(0, 0, 1), toLook), 0.9999f);
    EXPECT_FALSE(DrawnCameraInside());
    lastDrawn = cam->DrawnPosition();
  }
}

}  // namespace
}  // namespace hc
