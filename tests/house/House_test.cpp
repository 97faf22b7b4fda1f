// The house and the twenty level templates, loaded through the real template
// loader: every level must be finishable as placed (enough tagged targets,
// with the bodies and volumes their rules need), start the cat on a floor
// inside the house, and keep everything out of the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/LevelInfo.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneData.h"
#include "platform/markers/OffscreenMarker.h"
#include "platform/scene/Template.h"
#include "platform/tween/TweenAnimation.h"
#include "support/HeadlessEngine.h"

namespace hc {
namespace {

constexpr int kLevels = 20;

struct Box {
  Vec3 lo{1e9f}, hi{-1e9f};
  void Add(Vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Overlap deeper than 5 mm on every axis; touching faces do not count.
  bool Overlaps(const Box& o) const {
    constexpr float e = 0.005f;
    return lo.x + e < o.hi.x && o.lo.x + e < hi.x && lo.y + e < o.hi.y && o.lo.y + e < hi.y && lo.z + e < o.hi.z &&
           o.lo.z + e < hi.z;
  }
};

// World bounds of a box or sphere collider (other shapes: empty).
Box Bounds(const Collider& c) {
  Box b;
  const SceneObject& o = c.Owner();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    for (int i = 0; i < 8; ++i) {
      Vec3 corner = c.center + box->size * Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      b.Add(o.TransformPoint(corner));
    }
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    Vec3 s = glm::abs(o.LossyScale());
    float r = sphere->radius * std::max({s.x, s.y, s.z});
    Vec3 at = o.TransformPoint(c.center);
    b.Add(at - Vec3(r));
    b.Add(at + Vec3(r));
  }
  return b;
}

bool IsWall(const SceneObject& o) {
  return o.Parent() && o.Parent()->name == "Walls" && o.name.rfind("Wall", 0) == 0;
}

class House : public test::HeadlessEngine {
 protected:
  void SetUp() override {
    InstallAllSystems();  // the headless game's systems, as housecat --headless has them
    house = Place("Prefabs/MainEnviornment");
    ASSERT_NE(house, nullptr);
  }

  SceneObject* Place(const std::string& path) {
    std::string error;
    auto t = Assets::Load<Template>(path, &error);
    EXPECT_TRUE(t != nullptr) << error;
    if (!t) return nullptr;
    SceneObject* o = Spawn(*t);
    engine.Frame(0.02f);  // colliders join the physics world
    return o;
  }

  std::vector<Box> WallBoxes() {
    std::vector<Box> out;
    for (auto* c : house->GetComponentsInChildren<Collider>())
      if (IsWall(c->Owner())) out.push_back(Bounds(*c));
    return out;
  }

  SceneObject* house = nullptr;
};

TEST_F(House, HasItsRoomsFloorsWallsAndGarbageArea) {
  for (const char* room : {"LivingRoom", "Kitchen", "Bathroom", "Bedroom", "Hallway", "Garden"})
    EXPECT_NE(house->FindChild(room), nullptr) << room;
  // Each room's floor is "Ground" and solid, the walls 2.6 m high.
  std::set<std::string> floors;
  for (auto* o : engine.FindAllWithTag("Ground"))
    if (o->GetComponent<Collider>()) floors.insert(o->name);
  for (const char* f : {"FloorLiving", "FloorKitchen", "FloorBedroom", "FloorHallway", "FloorBathroom", "FloorGarden"})
    EXPECT_TRUE(floors.count(f)) << f;
  auto walls = WallBoxes();
  ASSERT_GT(walls.size(), 10u);
  for (const Box& w : walls) EXPECT_NEAR(w.hi.y, 2.6f, 1e-3f);
  SceneObject* garbage = engine.FindWithTag("garbgeArea");
  ASSERT_NE(garbage, nullptr);
  ASSERT_NE(garbage->GetComponent<Collider>(), nullptr);
  EXPECT_TRUE(garbage->GetComponent<Collider>()->isTrigger);
  // The TV stands loose, so the cat can knock it over.
  SceneObject* tv = engine.FindWithTag("TV");
  ASSERT_NE(tv, nullptr);
  EXPECT_NE(tv->GetComponent<PhysicsBody>(), nullptr);
  // The resident sits on the sofa; its walk waits until it is woken.
  SceneObject* resident = engine.FindWithTag("Humen");
  ASSERT_NE(resident, nullptr);
  EXPECT_NE(resident->GetComponent<Collider>(), nullptr);
  EXPECT_NE(resident->GetComponent<AudioSource>(), nullptr);
  auto* walk = resident->GetComponent<PathFollower>();
  ASSERT_NE(walk, nullptr);
  EXPECT_FALSE(walk->IsEnabled());
  EXPECT_TRUE(walk->path);
  // Nothing of the furniture stands in a wall.
  for (auto* c : house->GetComponentsInChildren<Collider>()) {
    if (IsWall(c->Owner())) continue;
    Box b = Bounds(*c);
    for (const Box& w : walls) EXPECT_FALSE(b.Overlaps(w)) << c->Owner().Path();
  }
}

// No slot narrower than the cat: between two solids the cat's body meets
// on the floor, a gap it can push its nose into but not its body (wider
// than a touch, narrower than the cat) is where it wedges, and pressed
// hard there it was squeezed through the floor. Pieces stand against
// each other or leave room for the whole cat.
TEST_F(House, HasNoSlotNarrowerThanTheCat) {
  // Metres: the cat's front is round (0.14 m radius); a gap this narrow
  // takes less than a centimetre of it.
  constexpr float kTouching = 0.1f;
  constexpr float kCatWidth = 0.3f;   // metres: the cat's 0.28 and a little play
  constexpr float kBodyLow = 0.06f, kBodyHigh = 0.3f;  // metres above the floor the body fills
  constexpr float kAlong = 0.1f;  // metres the two must face each other for a slot between
  std::vector<std::pair<std::string, Box>> solids;
  for (auto* c : house->GetComponentsInChildren<Collider>()) {
    if (c->isTrigger || c->Owner().CompareTag("Ground")) continue;
    if (auto* body = c->Owner().GetComponentInParent<PhysicsBody>(); body && !body->isKinematic) continue;
    Box b = Bounds(*c);
    if (b.hi.y > kBodyLow && b.lo.y < kBodyHigh) solids.emplace_back(c->Owner().Path(), b);
  }
  ASSERT_GT(solids.size(), 50u);
  for (size_t i = 0; i < solids.size(); ++i) {
    for (size_t j = i + 1; j < solids.size(); ++j) {
      const Box &a = solids[i].second, &b = solids[j].second;
      for (int axis : {0, 2}) {
        int other = 2 - axis;
        float facing = std::min(a.hi[other], b.hi[other]) - std::max(a.lo[other], b.lo[other]);
        float gap = std::max(b.lo[axis] - a.hi[axis], a.lo[axis] - b.hi[axis]);
        if (!(facing > kAlong && gap > kTouching && gap < kCatWidth)) continue;
        // A third solid in the gap (a wall between a piece in one room and
        // one in the next) fills it.
        Vec3 mid;
        mid[axis] = (std::max(a.lo[axis], b.lo[axis]) + std::min(a.hi[axis], b.hi[axis])) / 2;
        mid[other] = (std::max(a.lo[other], b.lo[other]) + std::min(a.hi[other], b.hi[other])) / 2;
        mid.y = (kBodyLow + kBodyHigh) / 2;
        bool filled = std::any_of(solids.begin(), solids.end(), [&](const auto& s) {
          return glm::all(glm::greaterThan(mid, s.second.lo)) && glm::all(glm::lessThan(mid, s.second.hi));
        });
        EXPECT_TRUE(filled)
            << solids[i].first << " and " << solids[j].first << ": " << gap << " m apart along "
            << (axis == 0 ? "x" : "z");
      }
    }
  }
}

TEST_F(House, EveryLevelIsPlacedToBeFinished) {
  auto walls = WallBoxes();
  std::vector<std::pair<std::string, Box>> furniture;
  for (auto* c : house->GetComponentsInChildren<Collider>())
    if (!c->isTrigger && !IsWall(c->Owner())) furniture.emplace_back(c->Owner().Path(), Bounds(*c));
  std::set<std::string> keywords;
  for (int n = 1; n <= kLevels; ++n) {
    std::string name = "Level" + std::to_string(n);
    SCOPED_TRACE(name);
    SceneObject* level = Place("Prefabs/Levels/" + name);
    ASSERT_NE(level, nullptr);
    auto* info = level->GetComponent<LevelInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->levelNo, std::to_string(n));
    EXPECT_GT(info->timmer, 0);
    EXPECT_NE(info->taskImg, nullptr);
    EXPECT_FALSE(info->Objective.empty());
    keywords.insert(info->taskKeyword);
    if (info->taskKeyword == "bath") {
      EXPECT_EQ(info->Objective, "Take a bath");
    }
    if (info->taskKeyword == "milk") {
      EXPECT_NE(info->broken, nullptr) << "drinking leaves the empty bowl";
    }

    // Enough targets, each with what its rule needs.
    std::vector<SceneObject*> targets;
    for (auto* o : engine.FindAllWithTag(info->taskKeyword))
      if (o->IsChildOf(*level)) targets.push_back(o);
    EXPECT_GE(int(targets.size()), info->totalTaskCollection);
    EXPECT_GT(info->totalTaskCollection, 0);
    for (SceneObject* t : targets) {
      auto* c = t->GetComponent<Collider>();
      ASSERT_NE(c, nullptr) << t->Path();
      ASSERT_GT(t->ChildCount(), 0) << t->Path();
      bool volume = info->taskKeyword == "bath" || info->taskKeyword == "key";
      EXPECT_EQ(c->isTrigger, volume) << t->Path();
      if (info->taskKeyword == "key") {
        EXPECT_FALSE(t->Child(0)->ActiveSelf()) << "the sparkle waits for the pick-up";
        EXPECT_NE(t->GetComponent<TweenAnimation>(), nullptr);
      } else {
        EXPECT_EQ(t->Child(0)->name, "Marker") << t->Path();
      }
      if (info->taskKeyword == "bath") {
        EXPECT_NE(t->GetComponent<TweenAnimation>(), nullptr);
      }
      // Things to knock down or push along move; milk and the volumes stay put.
      bool moves = !volume && info->taskKeyword != "milk";
      EXPECT_EQ(t->GetComponent<PhysicsBody>() != nullptr, moves) << t->Path();
      EXPECT_NE(t->GetComponent<OffscreenMarker>(), nullptr) << t->Path();
    }
    if (info->taskKeyword == "mouse") {
      // Replacement mice are handed the scene's path; running mice already ride it.
      ASSERT_NE(level->GetComponentInChildren<WaypointPath>(), nullptr);
      for (auto* f : level->GetComponentsInChildren<PathFollower>()) EXPECT_TRUE(f->path) << f->Owner().Path();
    }
    if (info->taskKeyword == "key") {
      auto gates = engine.FindAllWithTag("gate");
      ASSERT_EQ(gates.size(), 1u);
      EXPECT_TRUE(gates[0]->GetComponent<Collider>()->isTrigger);
    }
    // Coins are there to be taken: each hovers over a floor or a furniture top
    // the cat can stand on, and none is sunk into furniture.
    int coins = 0;
    for (auto* o : engine.FindAllWithTag("coin")) {
      if (!o->IsChildOf(*level)) continue;
      auto* c = o->GetComponent<Collider>();
      ASSERT_TRUE(c && c->isTrigger) << o->Path();
      ++coins;
      Box b = Bounds(*c);
      for (auto& [where, f] : furniture) EXPECT_FALSE(b.Overlaps(f)) << o->Path() << " in " << where;
      RaycastHit under;
      EXPECT_TRUE(Physics::Raycast(Vec3(o->Position().x, b.lo.y, o->Position().z), Vec3(0, -1, 0), 0.15f, under))
          << o->Path() << " floats out of reach";
    }
    EXPECT_GE(coins, 20);

    // The cat starts on a floor inside the house.
    ASSERT_TRUE(info->startingPos);
    Vec3 start = info->startingPos->Position();
    EXPECT_TRUE(start.x > -8 && start.x < 8 && start.z > -6 && start.z < 6) << start.x << ", " << start.z;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(start + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), 2, hit));
    EXPECT_EQ(hit.object->tag, "Ground") << hit.object->Path();

    // Nothing of the level stands in a wall, and no solid target is sunk
    // into the furniture (the first physics step would shoot it out).
    for (auto* c : level->GetComponentsInChildren<Collider>()) {
      Box b = Bounds(*c);
      for (const Box& w : walls) EXPECT_FALSE(b.Overlaps(w)) << c->Owner().Path();
      if (c->isTrigger) continue;
      for (auto& [where, f] : furniture) EXPECT_FALSE(b.Overlaps(f)) << c->Owner().Path() << " in " << where;
    }
    engine.Remove(level);
    engine.Frame(0.02f);
  }
  // Every kind of task is played somewhere: at least one breaking level too.
  for (const char* k : {"milk", "mouse", "bath", "key", "trash", "vase"}) EXPECT_TRUE(keywords.count(k)) << k;
}

TEST_F(House, BrokenPiecesAndTheReplacementMouseLoad) {
  for (const char* path : {"Prefabs/Broken/BrokenVase", "Prefabs/Broken/BrokenPlate", "Prefabs/Broken/BrokenCup",
                           "Prefabs/Broken/BrokenGlass", "Prefabs/Broken/EmptyBowl", "Prefabs/Mouse"}) {
    std::string error;
    EXPECT_TRUE(Assets::Load<Template>(path, &error) != nullptr) << error;
  }
  std::string error;
  auto mouse = Assets::Load<Template>("Prefabs/Mouse", &error);
  ASSERT_TRUE(mouse != nullptr);
  EXPECT_EQ(mouse->root.tag, "mouse");
  bool follows = std::any_of(mouse->root.components.begin(), mouse->root.components.end(),
                             [](const ComponentSpec& c) { return c.type == "PathFollower"; });
  EXPECT_TRUE(follows) << "a replacement mouse runs the level's path";
}

}  // namespace
}  // namespace hc
