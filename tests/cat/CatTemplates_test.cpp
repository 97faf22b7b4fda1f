// The eight selectable cats as shipped: each template is whole, stands at its
// origin facing +Z, and plays the way the controls promise (crisp start and
// stop, turning on the spot, a jump that clears a counter, a soft landing).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "CatWorld.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneData.h"
#include "platform/scene/Template.h"

namespace hc::test {
namespace {

constexpr int kCats = 8;
constexpr float kCounterTop = 0.9f;  // metres: the highest furniture a cat must reach

class CatTemplatesTest : public CatWorld {
 protected:
  CatTemplatesTest() {
    RegisterRenderTypes(TypeRegistry::Global());
    RegisterSceneLoaders();
  }

  AnimalController* Spawned(int index, Vec3 at = Vec3(0)) {
    std::string error;
    auto t = Assets::Load<Template>("Prefabs/Cat" + std::to_string(index + 1), &error);
    EXPECT_TRUE(t) << error;
    if (!t) return nullptr;
    SceneObject* o = Spawn(*t, at, Quat(1, 0, 0, 0));
    return o ? o->GetComponent<AnimalController>() : nullptr;
  }

  static Vec3 Flat(const SceneObject& o) { return Vec3(o.Position().x, 0, o.Position().z); }
};

// Every colour of a cat's shapes, in tree order: its look, for telling cats apart.
void Look(const SceneObject& o, std::string& out) {
  if (auto* r = o.GetComponent<MeshRenderer>()) out += Value(r->color).ToString() + ";";
  for (int i = 0; i < o.ChildCount(); ++i) Look(*o.Child(i), out);
}

TEST_F(CatTemplatesTest, EveryCatIsWholeStandsAtItsOriginAndFacesForward) {
  std::set<std::string> looks;
  for (int i = 0; i < kCats; ++i) {
    SCOPED_TRACE("Cat" + std::to_string(i + 1));
    AnimalController* cat = Spawned(i);
    ASSERT_TRUE(cat);
    SceneObject& o = cat->Owner();
    EXPECT_EQ(o.Position(), Vec3(0));
    EXPECT_EQ(o.layer, 2) << "the cat's own ground ray must pass its collider";

    for (const char* part : {"Body/Torso", "Body/Head/Skull", "Body/Head/EarL", "Body/Head/EarR", "Body/Head/EyeL",
                             "Body/Head/EyeR", "Body/Head/Nose", "Body/LegFL/LegFLPaw", "Body/LegFR/LegFRPaw",
                             "Body/LegBL/LegBLPaw", "Body/LegBR/LegBRPaw", "Body/Tail/TailTip"}) {
      SceneObject* p = o.FindChild(part);
      ASSERT_TRUE(p) << part;
      EXPECT_TRUE(p->GetComponent<MeshRenderer>()) << part;
    }
    // Facing +Z: the nose leads, the tail trails, paws on the floor.
    EXPECT_GT(o.FindChild("Body/Head/Nose")->Position().z, 0.25f);
    EXPECT_LT(o.FindChild("Body/Tail/TailTip")->Position().z, -0.2f);
    float paw = o.FindChild("Body/LegFL/LegFLPaw")->Position().y;
    EXPECT_NEAR(paw - o.FindChild("Body/LegFL/LegFLPaw")->LossyScale().y * 0.5f, 0, 0.02f);

    auto* capsule = o.GetComponent<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_NEAR(capsule->center.y, capsule->radius, 1e-4f) << "resting on its feet";
    auto* body = o.GetComponent<PhysicsBody>();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass, 1) << "the extra air gravity is a force tuned for 1 kg";

    auto* animator = o.GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller);
    const AnimatorController& c = *animator->controller;
    for (const char* state : {"Grounded", "Airborne", "kitt_Attack", "kitt_Meow", "Drink"})
      EXPECT_GE(c.FindState(state), 0) << state;
    for (const char* p : {"Forward", "Turn", "OnGround", "Jump", "JumpRun", "Drink", "Attack", "Meow"})
      EXPECT_GE(c.FindParameter(p), 0) << p;
    const auto& meow = c.states[static_cast<size_t>(c.FindState("kitt_Meow"))];
    ASSERT_EQ(meow.hooks.size(), 1u);
    EXPECT_EQ(meow.hooks[0].type, "AnimalActionSMB");
    EXPECT_TRUE(o.GetComponent<AudioSource>()) << "the meow hook plays through it";

    std::string look;
    Look(o, look);
    EXPECT_TRUE(looks.insert(look).second) << "each cat has its own look";
    engine.Remove(&o);
    Step();
  }
}

TEST_F(CatTemplatesTest, EveryCatStartsStopsTurnsAndClearsTheCounter) {
  Floor();
  for (int i = 0; i < kCats; ++i) {
    SCOPED_TRACE("Cat" + std::to_string(i + 1));
    AnimalController* cat = Spawned(i);
    ASSERT_TRUE(cat);
    SceneObject& o = cat->Owner();
    Settle(cat);

    // Standing, a sideways wish swings the cat round before it walks off.
    Input("axis Horizontal 1");
    Seconds(0.15f);
    Input("axis Horizontal 0");
    float turned = std::fmod(o.EulerAngles().y + 360, 360);
    EXPECT_GT(turned, 45) << "turns towards the wish";
    EXPECT_LT(glm::length(Flat(o)), 0.3f) << "mostly on the spot";
    Seconds(0.3f);

    // Crisp start: near full speed within a fifth of a second; crisp stop.
    o.SetRotation(Quat(1, 0, 0, 0));
    Step();
    Vec3 from = Flat(o);
    Input("axis Vertical 1");
    Seconds(0.2f);
    float early = glm::length(Flat(o) - from);
    Seconds(0.8f);
    float covered = glm::length(Flat(o) - from);
    EXPECT_GT(early, 0.15f * covered) << "the first fifth of the time covers most of a fifth of the way";
    EXPECT_GT(covered, 2.5f) << "full stick, no camera: a run";
    Input("axis Vertical 0");
    Seconds(0.15f);
    Vec3 stopped = Flat(o);
    Seconds(0.5f);
    EXPECT_LT(glm::length(Flat(o) - stopped), 0.03f) << "stands still after a sixth of a second";

    // A standing jump clears the counter top, and the landing keeps the paws
    // on the floor's surface.
    Settle(cat);
    Input("button Jump tap");
    float top = 0, lowest = 0;
    bool left = false;
    for (int s = 0; s < 150; ++s) {
      Step();
      top = std::max(top, o.Position().y);
      left = left || !cat->isGrounded;
      if (left && cat->isGrounded && top > 0.5f) lowest = std::min(lowest, o.Position().y);
    }
    EXPECT_GT(top, kCounterTop + 0.05f);
    EXPECT_LT(top, 1.6f) << "a cat, not a rocket";
    EXPECT_GT(lowest, -0.01f);
    EXPECT_TRUE(cat->isGrounded);
    engine.Remove(&o);
    Step();
  }
}

TEST_F(CatTemplatesTest, ALightCatJumpsHigher) {
  // White (2) is the lightest of the line-up, Ginger (3) the heaviest.
  AnimalController* white = Spawned(2);
  AnimalController* ginger = Spawned(3);
  ASSERT_TRUE(white && ginger);
  EXPECT_GT(white->jumpPower, ginger->jumpPower);
}

}  // namespace
}  // namespace hc::test
