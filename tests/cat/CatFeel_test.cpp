// How the shipped cat feels under a player's thumb: the faults a player
// notices first (a dead stop on landing, hanging off a ledge, grinding on
// walls, hovering under furniture, a slower run straight ahead), each shown
// on a small piece of furniture with the real cat template.
#include <algorithm>
#include <cmath>
#include <string>

#include "CatWorld.h"
#include "cat/HeadingSwings.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/rig/OrbitRig.h"
#include "platform/scene/SceneData.h"
#include "platform/scene/Template.h"

namespace hc::test {
namespace {

class CatFeelTest : public CatWorld {
 protected:
  CatFeelTest() {
    RegisterRenderTypes(TypeRegistry::Global());
    RegisterSceneLoaders();
  }

  AnimalController* Tabby(Vec3 at = Vec3(0)) {
    std::string error;
    auto t = Assets::Load<Template>("Prefabs/Cat1", &error);
    EXPECT_TRUE(t) << error;
    if (!t) return nullptr;
    SceneObject* o = Spawn(*t, at, Quat(1, 0, 0, 0));
    return o ? o->GetComponent<AnimalController>() : nullptr;
  }

  SceneObject* Block(const char* name, Vec3 center, Vec3 size) {
    SceneObject* b = engine.CreateObject(name);
    b->SetPosition(center);
    b->AddComponent<BoxCollider>()->size = size;
    return b;
  }

  static float GroundSpeed(const AnimalController& cat) {
    Vec3 v = cat.rigidBody->velocity;
    return std::hypot(v.x, v.z);
  }

  void Release() {
    Input("axis Horizontal 0");
    Input("axis Vertical 0");
  }
};

// A running jump: the run goes on through the landing, and the jump button
// works again on the first step back on the ground.
TEST_F(CatFeelTest, ARunningJumpLandsAtSpeedAndCanJumpAgainAtOnce) {
  Floor();
  AnimalController* cat = Tabby();
  Settle(cat);
  Input("axis Vertical 1");  // no camera: straight along +Z at full stick
  Seconds(1.0f);
  const float before = GroundSpeed(*cat);
  ASSERT_GT(before, 1.5f);
  Input("button Jump tap");
  Step(2);  // latched in one frame, taken off in the next one's physics step
  ASSERT_GT(cat->rigidBody->velocity.y, 1.0f) << "the jump took off";
  int airborne = 0;
  while (!cat->isGrounded && airborne < 200) {
    Step();
    ++airborne;
  }
  ASSERT_TRUE(cat->isGrounded);
  float slowest = before;
  for (int i = 0; i < 25; ++i) {
    Step();
    slowest = std::min(slowest, GroundSpeed(*cat));
  }
  EXPECT_GE(slowest, 0.9f * before) << "speed before the jump " << before;

  // Land again and press jump on the very first grounded step.
  Input("button Jump tap");
  Step(2);
  for (int i = 0; i < 200 && !cat->isGrounded; ++i) Step();
  Input("button Jump tap");
  Step(2);
  EXPECT_GT(cat->rigidBody->velocity.y, 1.0f) << "a jump straight out of a landing";
  Release();
}

// Running jumps at a top ahead, taken anywhere from a step to a long leap
// short of it: a low table shorter than the leap is not flown over, a high
// counter is not fallen short of.
TEST_F(CatFeelTest, RunningJumpsComeDownOnTheTopAhead) {
  struct Case {
    const char* what;
    float height, length;  // metres, the top's edge at z = 3
  } cases[] = {{"a coffee table", 0.42f, 1.3f}, {"a counter", 0.9f, 0.6f}};
  for (const Case& c : cases) {
    for (float shortBy : {0.2f, 0.7f, 1.2f, 1.7f}) {
      SCOPED_TRACE(std::string(c.what) + ", jumping " + std::to_string(shortBy) + " m short");
      SceneObject* floor = Floor();
      SceneObject* top = Block("Top", Vec3(0, c.height / 2, 3 + c.length / 2), Vec3(2, c.height, c.length));
      AnimalController* cat = Tabby();
      Settle(cat);
      Input("axis Vertical 1");  // no camera: straight along +Z at full stick
      constexpr float kFront = 0.34f;
      for (int i = 0; i < 300 && cat->Owner().Position().z + kFront < 3 - shortBy; ++i) Step();
      Input("button Jump tap");
      bool on = false;
      for (int i = 0; i < 60 && !on; ++i) {
        Step();
        Vec3 p = cat->Owner().Position();
        on = i > 2 && cat->isGrounded && p.y > c.height - 0.05f && p.z > 3 && p.z < 3 + c.length;
      }
      EXPECT_TRUE(on) << "ended at " << cat->Owner().Position().y << " m up, z " << cat->Owner().Position().z;
      Release();
      engine.Remove(&cat->Owner());
      engine.Remove(top);
      engine.Remove(floor);
      Step();
    }
  }
}

// Off the edge of a counter: the cat drops at once with the speed it had,
// whatever its pace, and the stick steers it a little on the way down.
TEST_F(CatFeelTest, OffAnEdgeTheCatFallsAtOnceKeepingItsSpeed) {
  struct Case {
    const char* what;
    float stick;
  } cases[] = {{"walking", 0.3f}, {"running", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* counter = Block("Counter", Vec3(0, 0.45f, -1), Vec3(4, 0.9f, 4));  // edge at z = 1
    AnimalController* cat = Tabby(Vec3(0, 0.9f, -0.5f));
    Settle(cat);
    Input("axis Vertical " + std::to_string(c.stick));
    float speed = 0;
    int steps = 0;
    for (; steps < 300 && cat->isGrounded; ++steps) {
      speed = GroundSpeed(*cat);
      Step();
    }
    ASSERT_FALSE(cat->isGrounded) << "never left the counter";
    float slowest = speed, fell = 0;
    while (cat->Owner().Position().y > 0.05f && fell < 2) {
      Step();
      fell += Time::kFixedDeltaTime;
      slowest = std::min(slowest, GroundSpeed(*cat));
    }
    EXPECT_LE(fell, 0.6f) << "seconds from the edge to the floor";
    EXPECT_GE(slowest, 0.9f * speed) << "speed at the edge " << speed;
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(counter);
    engine.Remove(floor);
    Step();
  }

  // Steering: running off a high shelf with the stick turned sideways.
  Floor();
  Block("Shelf", Vec3(0, 1.5f, -1), Vec3(4, 3, 4));
  AnimalController* cat = Tabby(Vec3(0, 3, 0.2f));
  Settle(cat);
  Input("axis Vertical 1");
  for (int i = 0; i < 300 && cat->isGrounded; ++i) Step();
  Input("axis Vertical 0");
  Input("axis Horizontal 1");
  for (int i = 0; i < 15 && !cat->isGrounded; ++i) Step();
  EXPECT_GT(cat->rigidBody->velocity.x, 0.5f) << "sideways speed after 0.3 s of steering";
  Release();
}

// Against a wall the cat slides along it, faster the less straight it
// pushes; it gets round a thin leg; a loose box in its way is pushed, not
// slid past.
TEST_F(CatFeelTest, WallsAreSlidAlongAndLooseThingsArePushed) {
  struct Case {
    const char* what;
    float degrees;   // off the wall's normal
    float atLeast;   // m/s along the wall, measured by the distance covered
  } cases[] = {{"10 degrees off", 10, 0.6f},
               {"45 degrees off", 45, 2.5f},
               // Nearly straight in, the slide alone crawls (0.08 m/s): the cat
               // turns along the wall, to the side the stick leans to.
               {"2 degrees off", 2, 0.6f},
               {"2 degrees off the other way", -2, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* wall = Block("Wall", Vec3(-1.1f, 1, 0), Vec3(0.2f, 2, 20));  // face at x = -1, normal +X
    AnimalController* cat = Tabby(Vec3(-0.6f, 0, 0));
    Settle(cat);
    const float a = c.degrees * 3.14159265f / 180;
    Input("axis Horizontal " + std::to_string(-std::cos(a)));  // no camera: world axes
    Input("axis Vertical " + std::to_string(std::sin(a)));
    Seconds(1.0f);
    const float z0 = cat->Owner().Position().z;
    Seconds(0.5f);
    EXPECT_GE((cat->Owner().Position().z - z0) * (c.degrees < 0 ? -1 : 1) / 0.5f, c.atLeast);
    EXPECT_GT(cat->Owner().Position().x, -1.0f) << "still this side of the wall";
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(wall);
    engine.Remove(floor);
    Step();
  }

  // A thin table leg straight ahead, dead centre or a little to one side.
  for (float offset : {0.0f, 0.03f}) {
    SCOPED_TRACE(offset);
    SceneObject* floor = Floor();
    SceneObject* leg = Block("Leg", Vec3(offset, 0.4f, 1.2f), Vec3(0.07f, 0.8f, 0.07f));
    AnimalController* cat = Tabby();
    Settle(cat);
    Input("axis Vertical 1");
    Seconds(2.0f);
    EXPECT_GT(cat->Owner().Position().z, 2.5f) << "got past the leg";
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(leg);
    engine.Remove(floor);
    Step();
  }

  Floor();
  SceneObject* crate = Block("Crate", Vec3(0, 0.15f, 1), Vec3(0.3f, 0.3f, 0.3f));
  crate->AddComponent<PhysicsBody>()->mass = 0.5f;
  AnimalController* cat = Tabby();
  Settle(cat);
  Input("axis Vertical 0.5");
  Seconds(1.5f);
  EXPECT_GT(crate->Position().z, 1.5f) << "the crate was pushed ahead";
  Release();
}

// A glass or a book is pushed about, not stood on: a cat come down on top
// of a loose one is not standing there, and gets down to the floor.
TEST_F(CatFeelTest, ACatOnTopOfALooseThingGetsDownOffIt) {
  Floor();
  SceneObject* glass = Block("Glass", Vec3(0, 0.08f, 0), Vec3(0.09f, 0.16f, 0.09f));
  glass->AddComponent<PhysicsBody>()->mass = 0.2f;
  AnimalController* cat = Tabby(Vec3(0, 0.17f, 0));
  bool stood = false;
  for (int i = 0; i < 200; ++i) {
    Step();
    stood = stood || (cat->isGrounded && cat->Owner().Position().y > 0.1f);
  }
  EXPECT_FALSE(stood);
  EXPECT_LT(cat->Owner().Position().y, 0.05f);
}

// No hovering under furniture: a cat beneath a low table top that its
// ground ray starts above drops to the floor instead of being held there.
TEST_F(CatFeelTest, UnderALowTableTopTheCatDropsToTheFloor) {
  Floor();
  Block("TableTop", Vec3(0, 0.445f, 0), Vec3(2, 0.05f, 2));  // 0.42 to 0.47 up
  AnimalController* cat = Tabby(Vec3(0, 0.12f, 0));     // the ray starts 0.52 up: above the top
  Seconds(0.25f);
  EXPECT_LT(cat->Owner().Position().y, 0.01f);
}

// Grounded means standing: never while the feet are still coming down onto
// the floor, nor while the long body rests on a low bowl with the feet over
// the floor beyond it, nor once a step has carried them off an edge or up
// onto the bowl's rim.
TEST_F(CatFeelTest, AGroundedCatHasItsFeetOnWhatIsBelowThem) {
  struct Case {
    const char* what;
    Vec3 start;
    float stick;
  } cases[] = {{"dropped from a metre", Vec3(0, 1, 0), 0},
               {"running over a low bowl", Vec3(0, 0, -1), 1},
               {"walking onto a low bowl", Vec3(0, 0, -1), 0.4f},
               {"running off a step", Vec3(0, 0.3f, -2.5f), 1},
               {"walking off a step", Vec3(0, 0.3f, -2.1f), 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* bowl = Block("Bowl", Vec3(0, 0.04f, 0.3f), Vec3(0.3f, 0.08f, 0.3f));
    SceneObject* step = Block("Step", Vec3(0, 0.15f, -2.5f), Vec3(2, 0.3f, 1));  // edge at z = -2
    AnimalController* cat = Tabby(c.start);
    Input("axis Vertical " + std::to_string(c.stick));
    int high = 0;
    for (int i = 0; i < 100; ++i) {
      // Where the step left the feet, as the frame draws them.
      Step();
      RaycastHit hit;
      if (cat->isGrounded &&
          Physics::Raycast(cat->Owner().Position() + Vec3(0, 0.3f, 0), Vec3(0, -1, 0), 3, hit) &&
          hit.distance - 0.3f > 0.05f)
        ++high;
    }
    EXPECT_EQ(high, 0) << "grounded steps with the feet over 5 cm up";
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(step);
    engine.Remove(bowl);
    engine.Remove(floor);
    Step();
  }
}

// Full stick is full run whichever way it points on screen (the forward
// wish is shorter than the sideways one, and the ground blend allows for it).
TEST_F(CatFeelTest, FullStickRunsAtTheSameSpeedInEveryDirection) {
  struct Case {
    const char* what;
    float h, v;
  } cases[] = {{"ahead", 0, 1}, {"sideways", 1, 0}, {"back", 0, -1}, {"diagonal", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* cam = Camera(Vec3(0, 1, -5), Vec3(0, 1, 0));
    AnimalController* cat = Tabby();
    Settle(cat);
    Input("axis Horizontal " + std::to_string(c.h));
    Input("axis Vertical " + std::to_string(c.v));
    Seconds(1.0f);
    Vec3 from = cat->Owner().Position();
    Seconds(0.5f);
    Vec3 d = cat->Owner().Position() - from;
    EXPECT_NEAR(std::hypot(d.x, d.z) / 0.5f, 4.0f, 0.2f) << "the run clip's 4 m/s";
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(cam);
    engine.Remove(floor);
    Step();
  }
}

// The thumb is a little early or late, not the cat: a jump pressed just
// before the landing is taken on it, one pressed just after walking off an
// edge still takes off; pressed well before or after, neither.
TEST_F(CatFeelTest, JumpPressesJustBeforeLandingOrJustAfterAnEdgeAreKept) {
  struct Case {
    const char* what;
    bool offEdge;  // walking off a counter's edge, else dropped onto the floor
    int steps;     // steps of 0.02 s before the landing / after the edge
    bool jumps;
  } cases[] = {
      {"6 frames (0.1 s) before landing", false, 5, true},
      {"0.3 s before landing", false, 15, false},
      {"4 frames (0.07 s) after the edge", true, 3, true},
      {"0.25 s after the edge", true, 12, false},
  };
  // Steps from a drop at 1.5 m to the landing.
  int landing = 0;
  {
    SceneObject* floor = Floor();
    AnimalController* cat = Tabby(Vec3(0, 1.5f, 0));
    while (!cat->isGrounded && landing < 300) {
      Step();
      ++landing;
    }
    engine.Remove(&cat->Owner());
    engine.Remove(floor);
    Step();
  }
  ASSERT_GT(landing, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* counter = nullptr;
    AnimalController* cat = nullptr;
    if (c.offEdge) {
      counter = Block("Counter", Vec3(0, 0.45f, -1), Vec3(4, 0.9f, 4));  // edge at z = 1
      cat = Tabby(Vec3(0, 0.9f, 0.3f));
      Settle(cat);
      Input("axis Vertical 0.3");
      for (int i = 0; i < 300 && cat->isGrounded; ++i) Step();
      ASSERT_FALSE(cat->isGrounded);
      Step(c.steps);
    } else {
      cat = Tabby(Vec3(0, 1.5f, 0));
      Step(landing - c.steps);
      ASSERT_FALSE(cat->isGrounded);
    }
    Input("button Jump tap");
    // Off the edge, a take-off in the air; dropped, one from the floor.
    bool jumped = false, landed = false;
    for (int i = 0; i < c.steps + 10; ++i) {
      Step();
      landed = landed || cat->isGrounded;
      jumped = jumped || (landed != c.offEdge && cat->rigidBody->velocity.y > 1);
    }
    EXPECT_EQ(jumped, c.jumps);
    Release();
    engine.Remove(&cat->Owner());
    if (counter) engine.Remove(counter);
    engine.Remove(floor);
    Step();
  }
}

// A ledge up to 0.18 m (a flower bed, the cat bed's frame) is stepped up
// at a walk and at a run; a higher one is a wall, to be jumped.
TEST_F(CatFeelTest, LowLedgesAreSteppedUpAtAWalk) {
  struct Case {
    const char* what;
    float height, stick;
    bool climbs;
  } cases[] = {{"16 cm at a walk", 0.16f, 0.25f, true},
               {"18 cm at a walk", 0.18f, 0.25f, true},
               {"16 cm at full stick", 0.16f, 1, true},
               {"26 cm at a walk", 0.26f, 0.25f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* ledge = Block("Ledge", Vec3(0, c.height / 2, 11), Vec3(2, c.height, 20));  // face at z = 1
    AnimalController* cat = Tabby();
    Settle(cat);
    Input("axis Vertical " + std::to_string(c.stick));
    Seconds(3);
    Vec3 p = cat->Owner().Position();
    EXPECT_EQ(p.z > 1.4f && std::fabs(p.y - c.height) < 0.03f, c.climbs) << p.y << " m up at z " << p.z;
    if (!c.climbs) {
      EXPECT_LT(p.y, 0.03f);
    }
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(ledge);
    engine.Remove(floor);
    Step();
  }
}

// The stick is analogue with the run key held or not: a light push walks,
// a full one trots, and the run key runs at least 1.4 times as fast as the
// trot, not at any deflection.
TEST_F(CatFeelTest, TheRunKeyRunsFasterAndTheStickStaysAnalogue) {
  struct Case {
    const char* what;
    float stick;
    bool run;
  } cases[] = {{"light push", 0.3f, false}, {"full push", 1, false}, {"light push, run", 0.3f, true},
               {"full push, run", 1, true}};
  float speed[4] = {};
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    SceneObject* cam = Camera(Vec3(0, 1, -15), Vec3(0, 1, -10));  // behind the cat, as in play
    AnimalController* cat = Tabby(Vec3(0, 0, -10));
    Settle(cat);
    Input(std::string("key LeftShift ") + (c.run ? "down" : "up"));
    Input("axis Vertical " + std::to_string(c.stick));
    Seconds(1);
    Vec3 from = cat->Owner().Position();
    Seconds(0.5f);
    Vec3 d = cat->Owner().Position() - from;
    speed[i] = std::hypot(d.x, d.z) / 0.5f;
    Input("key LeftShift up");
    Release();
    engine.Remove(&cat->Owner());
    engine.Remove(cam);
    engine.Remove(floor);
    Step();
  }
  EXPECT_LT(speed[0], 0.5f * speed[1]) << "a light push walks";
  EXPECT_GT(speed[1], 3.5f) << "a full push trots at the blend's full speed";
  EXPECT_LT(speed[2], 0.5f * speed[1]) << "the run key keeps a light push a walk";
  EXPECT_GE(speed[3], 1.4f * speed[1]) << "the run key runs";
}

// Held into a corner, the cat settles or runs out along one wall; it does
// not turn out and back in again, over and over. Neither when the camera
// turns meanwhile and the stick follows it to keep the way into the corner
// (as the autopilot steers, and a thumb keeping the way on screen): the
// stick turns then, but the intent is the same.
TEST_F(CatFeelTest, PushedIntoACornerTheCatSwingsAtMostOnce) {
  for (float cameraTurn : {0.0f, 25.0f}) {  // degrees a second; 0: no camera, the stick held still
    for (float degrees : {0.0f, 20.0f, -20.0f}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(degrees)) + " degrees off the corner, camera turning " +
                   std::to_string(static_cast<int>(cameraTurn)) + " degrees a second");
      SceneObject* floor = Floor();
      SceneObject* west = Block("WallWest", Vec3(-1.1f, 1, 0), Vec3(0.2f, 2, 6));   // face at x = -1
      SceneObject* north = Block("WallNorth", Vec3(0, 1, 1.1f), Vec3(6, 2, 0.2f));  // face at z = 1
      // Level, so the stick's way on the floor is plain to work out: Vertical
      // goes along the forward at its 1/sqrt(2) scale, Horizontal along the right.
      SceneObject* cam = cameraTurn > 0 ? Camera(Vec3(0.3f, 1, -3.3f), Vec3(0.3f, 1, 0)) : nullptr;
      AnimalController* cat = Tabby(Vec3(0.3f, 0, -0.3f));
      Settle(cat);
      float a = glm::radians(135.0f + degrees);  // from +X, towards the corner at (-1, 1)
      const Vec3 way(std::cos(a), 0, std::sin(a));
      auto hold = [&] {
        float h = way.x, v = way.z;
        if (cam) {
          cam->Rotate(Vec3(0, cameraTurn * Time::kFixedDeltaTime, 0), true);
          Vec3 f = cam->Forward(), r = cam->Right();
          h = glm::dot(way, Vec3(r.x, 0, r.z));
          v = glm::dot(way, Vec3(f.x, 0, f.z)) / 0.70710678f;
          float m = std::max({std::fabs(h), std::fabs(v), 1.0f});
          h /= m;
          v /= m;
        }
        Input("axis Horizontal " + std::to_string(h));
        Input("axis Vertical " + std::to_string(v));
        Step();
      };
      for (int i = 0; i < 50; ++i) hold();
      HeadingSwings swings;
      for (int i = 0; i < 150; ++i) {
        hold();
        swings.Add(cat->Owner().Forward());
      }
      EXPECT_LE(swings.Count(), 1) << "heading swings of over 45 degrees in 3 s";
      Release();
      engine.Remove(&cat->Owner());
      if (cam) engine.Remove(cam);
      engine.Remove(west);
      engine.Remove(north);
      engine.Remove(floor);
      Step();
    }
  }
}

// The safety net: a cat under the floor or off every floor is put back
// where it last stood within a second, once; one high in the air over the
// floor is left alone.
TEST_F(CatFeelTest, ALostCatIsPutBackWhereItLastStood) {
  struct Case {
    const char* what;
    Vec3 to;
    bool putBack;
  } cases[] = {{"under the floor", Vec3(1, -1.5f, 1), true},  // below the test floor's metre
               {"outside the floors", Vec3(25, 1, 0), true},
               {"high over the floor", Vec3(1, 4, 1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* floor = Floor();
    AnimalController* cat = Tabby(Vec3(2, 0, 2));
    Settle(cat);
    cat->Owner().SetPosition(c.to);
    Seconds(1);
    Vec3 p = cat->Owner().Position();
    if (c.putBack) {
      EXPECT_LT(std::hypot(p.x - 2, p.z - 2), 0.05f) << p.x << ", " << p.z;
      EXPECT_GT(p.y, -0.01f);
    }
    EXPECT_EQ(cat->putBacks, c.putBack ? 1 : 0);
    engine.Remove(&cat->Owner());
    engine.Remove(floor);
    Step();
  }

  // Lost again soon after, where it last stood may be the trap itself: it
  // goes back to where it first stood.
  Floor();
  AnimalController* cat = Tabby(Vec3(2, 0, 2));
  Settle(cat);
  Input("axis Vertical 0.5");
  Seconds(1);
  Release();
  Seconds(0.3f);
  Vec3 last = cat->Owner().Position();
  ASSERT_GT(last.z, 2.5f);
  for (Vec3 expected : {last, Vec3(2, 0, 2)}) {
    cat->Owner().SetPosition(Vec3(1, -1.5f, 1));
    Seconds(1);
    Vec3 p = cat->Owner().Position();
    EXPECT_LT(std::hypot(p.x - expected.x, p.z - expected.z), 0.05f) << p.x << ", " << p.z;
  }
  EXPECT_EQ(cat->putBacks, 2);
}

// The camera following a cat that is put back cuts to it there, whether or
// not the way back is long enough for the rig to call it a teleport itself.
TEST_F(CatFeelTest, TheCameraCutsToACatPutBack) {
  Floor();
  AnimalController* cat = Tabby(Vec3(2, 0, 2));
  SceneObject* holder = engine.CreateObject("Freelook");
  OrbitRig* rig = holder->AddComponent<OrbitRig>();
  engine.CreateObject("Main Camera", holder);
  rig->follow = &cat->Owner();
  rig->lookAt = &cat->Owner();
  rig->cutDistance = 100;  // no cut of its own for a long way back: only the one asked for
  Settle(cat);
  Seconds(0.5f);
  cat->Owner().SetPosition(Vec3(2, -1.5f, 2));  // under the floor where it stood
  int cuts = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    cuts += rig->CutThisFrame() ? 1 : 0;
  }
  EXPECT_EQ(cat->putBacks, 1);
  EXPECT_EQ(cuts, 1);
}

}  // namespace
}  // namespace hc::test
