// The clips and controllers shipped under assets/ load cleanly and honour the
// contract the cat and resident code relies on (state names, parameters).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace hc {
namespace {

// Gives each test an engine with the animation types registered and an empty asset cache, and
// empties the cache again afterwards so that nothing loaded here reaches other tests.
class PackagedAnimation : public ::testing::Test {
 protected:
  PackagedAnimation() {
    Log::SetEcho(false);
    Log::Clear();
    Assets::ClearCache();
    RegisterAnimationTypes(TypeRegistry::Global());
    engine.AddSystem(std::make_unique<AnimationSystem>());
  }
  ~PackagedAnimation() override { Assets::ClearCache(); }
  Engine engine;
};

TEST_F(PackagedAnimation, EveryClipAndControllerLoads) {
  struct Folder {
    const char* dir;
    const char* prefix;
    std::string_view kind;
  } folders[] = {{"clips", "Clips/", AnimationClip::kAssetKind},
                 {"animation", "Animation/", AnimatorController::kAssetKind}};
  for (const auto& f : folders) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Root() / f.dir)) {
      if (entry.path().extension() != ".json") continue;
      std::string error;
      // The asset name is the prefix plus the file name without its extension, so walk.json in the
      // clips folder would be asked for as "Clips/walk".
      std::string path = f.prefix + entry.path().stem().string();
      EXPECT_TRUE(Assets::LoadAny(f.kind, path, error)) << path << ": " << error;
      ++count;
    }
    // An empty folder would otherwise pass with nothing checked.
    EXPECT_GT(count, 0) << f.dir;
  }
}

TEST_F(PackagedAnimation, CatControllerFollowsTheCatsParameters) {
  std::string error;
  auto ctl = Assets::Load<AnimatorController>("Animation/cat", &error);
  ASSERT_TRUE(ctl) << error;
  SceneObject* cat = engine.CreateObject("Cat");
  SceneObject* body = engine.CreateObject("Body", cat);
  for (const char* part : {"Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"}) engine.CreateObject(part, body);
  auto* a = cat->AddComponent<Animator>();
  a->controller = ctl;
  // The cat stays in place, but the velocity is still reported and is checked below.
  a->applyRootMotion = false;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  };
  frames(5);
  EXPECT_TRUE(a->IsName("Grounded"));
  a->SetFloat("Forward", 1);
  frames(5);
  EXPECT_NEAR(glm::length(a->velocity()), 4.0f, 0.05f) << "full forward runs";
  a->SetTrigger("Attack");
  frames(5);
  EXPECT_TRUE(a->IsName("kitt_Attack"));
  // Attack and meow end by themselves: no parameter is changed while these frames run, and the
  // controller has to be back in Grounded afterwards.
  frames(40);
  EXPECT_TRUE(a->IsName("Grounded"));
  a->SetTrigger("Meow");
  frames(5);
  EXPECT_TRUE(a->IsName("kitt_Meow"));
  frames(50);
  a->SetBool("OnGround", false);
  a->SetFloat("Jump", 5);
  frames(10);
  EXPECT_TRUE(a->IsName("Airborne"));
  a->SetBool("OnGround", true);
  frames(30);
  EXPECT_TRUE(a->IsName("Grounded"));
  a->SetBool("Drink", true);
  frames(15);
  EXPECT_TRUE(a->IsName("Drink"));
  // Covers everything logged since the fixture cleared the log, both while loading and while
  // playing, so a new warning from the shipped data fails here.
  for (const auto& e : Log::Entries())
    EXPECT_NE(e.line.find("AnimalActionSMB"), std::string::npos) << "only the game's own hook may be missing: " << e.line;
}

}  // namespace
}  // namespace hc
