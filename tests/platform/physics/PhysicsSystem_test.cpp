// Bodies, colliders and events through a real engine frame loop.
#include "platform/core/Math.h"
#include "platform/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace hc {
namespace {

// Writes every event it gets into one shared log as "self event other".
class Recorder : public Component {
  HC_COMPONENT(Recorder)
 public:
  // Set right after AddComponent, since Note dereferences it unchecked. Sharing one log between
  // recorders keeps the delivery order across objects.
  std::vector<std::string>* log = nullptr;
  // Copies, so a test can still read points and velocities once the step that reported them is
  // over.
  std::vector<Contact> begins;
  void Note(const char* what, const SceneObject& other) { log->push_back(Owner().name + " " + what + " " + other.name); }
  void OnContactBegin(const Contact& c) override { Note("begin", *c.other), begins.push_back(c); }
  void OnContactStay(const Contact& c) override { Note("stay", *c.other); }
  void OnContactEnd(const Contact& c) override { Note("end", *c.other); }
  void OnTriggerEnter(SceneObject& o) override { Note("enter", o); }
  // Writes the same word as a contact's stay, so Squeezed treats both alike; a log line alone does
  // not tell which of the two it was.
  void OnTriggerStay(SceneObject& o) override { Note("stay", o); }
  void OnTriggerExit(SceneObject& o) override { Note("exit", o); }
};

// GoogleTest builds the fixture anew for each test, so engine, objects and log start empty every
// time.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { physics = engine.AddSystem(std::make_unique<PhysicsSystem>()); }

  // The box is 1 m high about y = -0.5, which puts its top face at y = 0. It has no body, so it
  // stays put.
  SceneObject* Floor() {
    auto* o = engine.CreateObject("floor");
    o->SetPosition({0, -0.5f, 0});
    o->AddComponent<BoxCollider>()->size = {20, 1, 20};
    o->AddComponent<Recorder>()->log = &log;
    return o;
  }
  SceneObject* Box(const char* name, Vec3 at, bool withBody = true) {
    auto* o = engine.CreateObject(name);
    o->SetPosition(at);
    if (withBody) o->AddComponent<PhysicsBody>();
    o->AddComponent<BoxCollider>();
    o->AddComponent<Recorder>()->log = &log;
    return o;
  }
  // Hands each frame exactly one fixed delta, so n counts physics steps; at 0.02 s a step, 50 of
  // them make a second.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  // The log with the stays of a pair squeezed to one line each.
  std::vector<std::string> Squeezed() const {
    std::vector<std::string> out;
    // A pair writes two stay lines a step, one per side, so a stay is dropped if it is among the
    // last two lines kept: A B A B becomes A B. The min keeps the search inside a list of one. Two
    // pairs staying at once (A B C D A) would not be squeezed, so use this with a single pair.
    for (auto& line : log)
      if (out.empty() || line.find(" stay ") == std::string::npos ||
          std::find(out.end() - std::min<size_t>(out.size(), 2), out.end(), line) == out.end())
        out.push_back(line);
    return out;
  }

  Engine engine;
  // Not owned: the engine holds the system through the unique_ptr it was given.
  PhysicsSystem* physics = nullptr;
  std::vector<std::string> log;
};

TEST_F(PhysicsTest, FallingBoxBeginsOnceRestsAndEndsWhenLifted) {
  Floor();
  SceneObject* box = Box("box", {0, 2, 0});
  // The underside falls 1.5 m, about 0.55 s or 28 steps, which leaves most of the 120 for coming
  // to rest.
  Steps(120);
  EXPECT_NEAR(box->Position().y, 0.5f, 0.02f);
  // A bounce that parted the two would add an end and a second begin, so the exact list also shows
  // that the contact held.
  EXPECT_EQ(Squeezed(), (std::vector<std::string>{"floor begin box", "box begin floor", "floor stay box", "box stay floor"}));
  // Normals point from the other party towards the receiver.
  auto* boxRec = box->GetComponent<Recorder>();
  auto* floorRec = engine.Find("floor")->GetComponent<Recorder>();
  ASSERT_EQ(boxRec->begins.size(), 1u);
  ASSERT_FALSE(boxRec->begins[0].points.empty());
  EXPECT_GT(boxRec->begins[0].points[0].normal.y, 0.9f);
  EXPECT_LT(floorRec->begins[0].points[0].normal.y, -0.9f);
  // The box lands at about 5.4 m/s. The bound is loose, but it would fail if the velocity were
  // taken after the impact had stopped the box.
  EXPECT_LT(boxRec->begins[0].relativeVelocity.y, -1);  // it was falling onto the floor

  log.clear();
  // The underside is now 2.5 m up. The eleven steps that follow let it fall only about a quarter
  // of a metre, so no new begin can join the two ends.
  box->SetPosition({0, 3, 0});
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"floor end box", "box end floor"}));
  Steps(10);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, TriggerReportsEnterStayExitInOrder) {
  auto* volume = Box("volume", {0, 0, 0}, false);
  volume->GetComponent<BoxCollider>()->isTrigger = true;
  auto* ball = engine.CreateObject("ball");
  ball->SetPosition({-3, 0, 0});
  auto* body = ball->AddComponent<PhysicsBody>();
  // Keeps the ball on the line y = 0, through the middle of the volume.
  body->useGravity = false;
  body->velocity = {5, 0, 0};
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  ball->AddComponent<Recorder>()->log = &log;
  // 5 m/s is 0.1 m a step, so 80 steps carry the ball up to 8 m, from x = -3 to about 5. It
  // overlaps the volume between x = -0.75 and 0.75, some 15 steps.
  Steps(80);
  EXPECT_GT(ball->Position().x, 3);  // a volume does not stop anything
  EXPECT_EQ(Squeezed(), (std::vector<std::string>{"volume enter ball", "ball enter volume", "volume stay ball",
                                                   "ball stay volume", "volume exit ball", "ball exit volume"}));
}

TEST_F(PhysicsTest, LeavingTheWorldEndsContactsAtOnce) {
  struct Case {
    const char* name;
    void (*leave)(Engine&, SceneObject*);
  } cases[] = {
      {"removed", [](Engine& e, SceneObject* o) { e.Remove(o); }},
      {"hidden", [](Engine&, SceneObject* o) { o->SetActive(false); }},
      {"collider off", [](Engine&, SceneObject* o) { o->GetComponent<BoxCollider>()->SetEnabled(false); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Also drops whatever the tidying up at the end of the previous case wrote.
    log.clear();
    SceneObject* floor = Floor();
    SceneObject* box = Box("box", {0, 0.5f, 0});
    Steps(5);
    ASSERT_FALSE(log.empty());
    log.clear();
    // Tells afterwards whether the object still exists; in the removed case the plain pointer must
    // not be used again.
    Ref<SceneObject> boxRef(box);
    c.leave(engine, box);
    Steps(3);
    // Removal lands at the end of the frame; after the end nothing more comes.
    auto end = std::find(log.begin(), log.end(), "floor end box");
    ASSERT_NE(end, log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "floor end box"), 1);
    // Lines before the end may be stays from the frame of the removal. After it only other ends
    // may come, such as the box's own, which is allowed here but not required.
    EXPECT_EQ(std::count_if(end, log.end(), [](auto& l) { return l.find(" end ") == std::string::npos; }), 0);
    engine.Remove(floor);
    if (boxRef) engine.Remove(boxRef.Get());
    // Lets the removals land before the next case builds its own floor and box in the same engine.
    Steps(1);
  }
}

TEST_F(PhysicsTest, GroundRayFindsTheFloorFromInsideACharacter) {
  SceneObject* floor = Floor();
  auto* cat = engine.CreateObject("cat");
  cat->AddComponent<PhysicsBody>()->FreezeRotation(true);
  auto* capsule = cat->AddComponent<CapsuleCollider>();
  // The capsule spans y = 0 to 1, so the rays from y = 0.4 below start inside it.
  capsule->center = {0, 0.5f, 0};
  capsule->radius = 0.3f;
  capsule->height = 1;
  auto* coin = Box("coin", {2, 0.5f, 0}, false);
  coin->GetComponent<BoxCollider>()->isTrigger = true;
  auto* glass = Box("glass", {4, 0.5f, 0}, false);
  glass->layer = kIgnoreRaycastLayer;
  Steps(1);
  struct Case {
    float x, length;
    // The floor is 0.4 m below the start: 0.6 reaches it, 0.3 ends 0.1 m short.
    bool hits;
  } cases[] = {{0, 0.6f, true}, {0, 0.3f, false}, {2, 0.6f, true}, {4, 0.6f, true}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " length " << c.length);
    RaycastHit hit;
    bool got = Physics::Raycast(Vec3(c.x, 0, 0) + Vec3(0, 0.4f, 0), {0, -1, 0}, c.length, hit);
    EXPECT_EQ(got, c.hits);
    if (!got) continue;
    EXPECT_EQ(hit.object, floor);  // not the cat around it, the coin volume nor the glass
    EXPECT_NEAR(hit.distance, 0.4f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  }
  RaycastHit hit;
  // With triggers asked for, the coin's top at y = 1 comes before the floor. The sweep after it
  // starts above the cat, so now the cat is met from outside.
  ASSERT_TRUE(Physics::Raycast({2, 3, 0}, {0, -1, 0}, 5, hit, kDefaultRaycastLayers, true));
  EXPECT_EQ(hit.object, coin);
  ASSERT_TRUE(Physics::SphereCast({0, 3, 0}, 0.2f, {0, -1, 0}, 5, hit));
  EXPECT_EQ(hit.object, cat);
  EXPECT_EQ(hit.body, cat->GetComponent<PhysicsBody>());
}

// The camera rig asks whether its near-plane ball sits inside anything.
TEST_F(PhysicsTest, CheckSphereFindsWhatABallOverlapsAndOnlyThat) {
  auto* wall = Box("wall", {0, 1, 0}, false);  // 1 m cube about (0, 1, 0)
  auto* cat = engine.CreateObject("cat");
  cat->SetPosition({3, 0, 0});
  cat->layer = kIgnoreRaycastLayer;
  cat->AddComponent<PhysicsBody>()->useGravity = false;
  auto* capsule = cat->AddComponent<CapsuleCollider>();
  capsule->center = {0, 0.2f, 0};
  capsule->radius = 0.15f;
  capsule->height = 0.6f;
  // Lays the capsule along z, reaching 0.3 m each way. The ball at z = 0.25 overlaps it clearly;
  // an upright one would reach only 0.15, just where the ball's near side is.
  capsule->direction = 2;
  auto* coin = Box("coin", {-3, 1, 0}, false);
  coin->GetComponent<BoxCollider>()->isTrigger = true;
  Steps(1);
  struct Case {
    Vec3 at;
    float radius;
    uint32_t layers;
    bool triggers;
    SceneObject* expect;  // nullptr: no overlap
  } cases[] = {
      {{0, 1, 0}, 0.1f, kDefaultRaycastLayers, false, wall},      // wholly inside
      {{0, 1, 0.55f}, 0.1f, kDefaultRaycastLayers, false, wall},  // poking in through a face
      {{0, 1, 0.65f}, 0.1f, kDefaultRaycastLayers, false, nullptr},  // 5 cm clear of the face
      {{3, 0.2f, 0.25f}, 0.1f, ~0u, false, cat},                  // in the cat, its layer asked
      {{3, 0.2f, 0.25f}, 0.1f, kDefaultRaycastLayers, false, nullptr},
      {{-3, 1, 0}, 0.1f, kDefaultRaycastLayers, false, nullptr},  // a trigger volume...
      {{-3, 1, 0}, 0.1f, kDefaultRaycastLayers, true, coin},      // ...only when asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball at " << c.at.x << " " << c.at.y << " " << c.at.z);
    // Fresh for each case, so the null object expected on a miss cannot be left over from an
    // earlier hit.
    RaycastHit hit;
    EXPECT_EQ(Physics::CheckSphere(c.at, c.radius, hit, c.layers, c.triggers), c.expect != nullptr);
    EXPECT_EQ(hit.object, c.expect);
  }
  EXPECT_FALSE(Physics::CheckSphere({0, 1, 0}, -1)) << "a ball without size overlaps nothing";
}

TEST_F(PhysicsTest, FrozenRotationHoldsUnderAnOffCenterForce) {
  for (bool frozen : {true, false}) {
    // The first box stays in the world, so the second gets a lane of its own 5 m away.
    auto* o = Box(frozen ? "frozen" : "free", {0, 5, frozen ? 0.0f : 5.0f});
    auto* body = o->GetComponent<PhysicsBody>();
    body->useGravity = false;
    body->FreezeRotation(frozen);
    for (int i = 0; i < 25; ++i) {
      // The corner is worked out anew each step because the free box turns and moves. At first the
      // arm (0.5, 0.5, 0.5) and the force (5, 0, 0) give a torque of (0, 2.5, -2.5), so an
      // unfrozen box must turn.
      body->AddForceAtPosition({5, 0, 0}, o->TransformPoint({0.5f, 0.5f, 0.5f}));
      Steps(1);
    }
    float turned = glm::degrees(glm::angle(o->Rotation()));
    if (frozen) EXPECT_NEAR(turned, 0, 1e-3f);
    else EXPECT_GT(turned, 5);
    EXPECT_GT(o->Position().x, 0.5f);
  }
}

TEST_F(PhysicsTest, ForceModesReachTheSameSpeed) {
  // Each pushes a 2 kg body to 1 m/s along x within one second.
  struct Case {
    ForceMode mode;
    Vec3 push;
    bool everyStep;
  } cases[] = {{ForceMode::Force, {2, 0, 0}, true},
               {ForceMode::Acceleration, {1, 0, 0}, true},
               {ForceMode::Impulse, {2, 0, 0}, false},
               {ForceMode::VelocityChange, {1, 0, 0}, false}};
  float z = 0;
  for (auto c : cases) {
    // Earlier boxes remain, so each case moves 3 m further along z.
    auto* o = Box("pushed", {0, 5, z += 3});
    auto* body = o->GetComponent<PhysicsBody>();
    body->mass = 2;
    body->useGravity = false;
    for (int i = 0; i < 50; ++i) {
      if (c.everyStep || i == 0) body->AddForce(c.push, c.mode);
      Steps(1);
    }
    EXPECT_NEAR(body->velocity.x, 1, 0.03f) << static_cast<int>(c.mode);
  }
}

TEST_F(PhysicsTest, ColliderOnAChildRestsWhereItIs) {
  Floor();
  auto* crate = engine.CreateObject("crate");
  crate->SetPosition({0, 2, 0});
  crate->AddComponent<PhysicsBody>();
  auto* part = engine.CreateObject("part", crate);
  part->SetLocalPosition({0, 0.5f, 0});
  part->AddComponent<BoxCollider>();
  Steps(120);
  // The part sits 0.5 m above the crate's origin and reaches 0.5 m down, so its underside is level
  // with that origin, which comes to rest at floor height.
  EXPECT_NEAR(crate->Position().y, 0, 0.02f);
  EXPECT_EQ(part->GetComponent<BoxCollider>()->AttachedBody(), crate->GetComponent<PhysicsBody>());
}

// Colliders are re-placed in the world only when they moved; these are the
// moves that must still reach it.
TEST_F(PhysicsTest, MovedCollidersAreFoundWhereTheyNowAre) {
  auto hitAt = [&](float x, SceneObject* want) {
    RaycastHit hit;
    return Physics::Raycast({x, 5, 0}, {0, -1, 0}, 10, hit, kDefaultRaycastLayers, true) && hit.object == want;
  };
  // A ball off its object's centre goes round when the object turns.
  auto* coin = engine.CreateObject("coin");
  auto* ball = coin->AddComponent<SphereCollider>();
  ball->radius = 0.25f;
  ball->center = {1, 0, 0};
  ball->isTrigger = true;
  Steps(1);
  EXPECT_TRUE(hitAt(1, coin));
  // Only the rotation changes: half a turn about y takes the centre from x = 1 to x = -1 while the
  // object's position stays the same.
  coin->SetEulerAngles({0, 180, 0});
  Steps(1);
  EXPECT_TRUE(hitAt(-1, coin));
  EXPECT_FALSE(hitAt(1, coin));
  // A solid child moved on a sleeping body (whose object stays put) moves
  // the body's shape.
  auto* cart = engine.CreateObject("cart");
  cart->SetPosition({0, 0, 3});
  auto* body = cart->AddComponent<PhysicsBody>();
  body->useGravity = false;
  auto* bumper = engine.CreateObject("bumper", cart);
  bumper->AddComponent<BoxCollider>();
  Steps(150);
  // The case means nothing with an awake body, so it stops here if 150 steps were not enough.
  ASSERT_TRUE(physics->IsSleeping(*body));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object, bumper);
  bumper->SetLocalPosition({2, 0, 0});
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, 10, hit));
  ASSERT_TRUE(Physics::Raycast({2, 5, 3}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object, bumper);
}

TEST_F(PhysicsTest, BadSizeIsReportedOnceAndPlayGoesOn) {
  // Errors logged by earlier tests would otherwise be counted.
  Log::Clear();
  Floor();
  auto* bad = Box("bad", {0, 2, 0});
  bad->GetComponent<BoxCollider>()->size = {1, 0, 1};
  Steps(10);
  int reports = 0;
  // Each match adds one. Ten steps give the bad size ten chances to be reported, and only one may
  // be used.
  for (auto& e : Log::Entries()) reports += e.level == LogLevel::Error && e.line.find("\"bad\"") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_LT(bad->Position().y, 2);  // still a body, just one that touches nothing
}

// Builds its own engine, so two runs share no objects. Twelve 0.6 m boxes start 0.8 m apart in
// height, shifted by 0, 0.1 or 0.2 m and turned 13 degrees more each, so that they tumble rather
// than stack neatly.
uint64_t RunPile() {
  Engine engine;
  auto* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  auto* floor = engine.CreateObject("floor");
  floor->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  for (int i = 0; i < 12; ++i) {
    auto* o = engine.CreateObject("box");
    o->SetPositionAndRotation({0.1f * (i % 3), 1 + 0.8f * i, 0}, EulerDegrees({0, 13.0f * i, 0}));
    o->AddComponent<PhysicsBody>();
    o->AddComponent<BoxCollider>()->size = Vec3(0.6f);
  }
  for (int i = 0; i < 150; ++i) engine.Frame(Time::kFixedDeltaTime);
  return physics->StateHash();
}

// Compares two runs within one process, so it needs no pinned value and still holds after a
// deliberate change to the simulation.
TEST(PhysicsDeterminism, SameStepsGiveTheSameStateHash) { EXPECT_EQ(RunPile(), RunPile()); }

// The pile's hash is pinned, so drift across commits and compilers shows.
// A deliberate change to the simulation re-pins it: tools/repin-state-hashes
// (docs/determinism.md).
constexpr const char* kPinnedPileHash = "0xb051c65b0812f4c4";

TEST(PhysicsDeterminism, APileSettlesToItsPinnedStateHash) {
  const std::string now = FormatStateHash(RunPile());
  EXPECT_EQ(now, kPinnedPileHash) << "state hash now " << now;
}

}  // namespace
}  // namespace hc
