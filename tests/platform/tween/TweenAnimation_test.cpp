/*
 * Runs the tween component on scene objects inside a real engine and reads the effect from
 * position, scale or a sibling's field. Each test configures the component while its object is
 * inactive, activates it, then steps whole frames of fixed length. Restart and Kill are reached
 * both directly and by name through a binding. The tween system must be in the engine before an
 * object comes alive, which the fixture constructor sees to.
 */
#include "platform/tween/TweenAnimation.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

namespace hc {
namespace {

// A sibling with a registered float field, as a panel's opacity would be.
class Fader : public Component {
  HC_COMPONENT(Fader)
 public:
  float alpha = 1;
  // Registration under a name is what lets another component reach the field without knowing this
  // class.
  static void Describe(TypeBuilder<Fader>& b) { b.Field("alpha", &Fader::alpha); }
};

// An eighth of a second is exact in binary, so eight frames add up to exactly one second.
constexpr float kFrame = 0.125f;

class TweenAnimationTest : public ::testing::Test {
 protected:
  // Runs for each test against the global registry, so both registrations have to bear being
  // repeated.
  TweenAnimationTest() {
    Log::SetEcho(false);
    RegisterTweenTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<Fader>();
    tweens = engine.AddSystem(std::make_unique<TweenSystem>());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Set up as scene data would: fields first, then the object comes alive.
  TweenAnimation* Make(SceneObject* o, const std::function<void(TweenAnimation&)>& setup) {
    // Without this the component would be added to a live object and could start with its default
    // fields.
    o->SetActive(false);
    auto* t = o->AddComponent<TweenAnimation>();
    setup(*t);
    o->SetActive(true);
    return t;
  }
  // Returns the error text of the call; the tests take an empty string as success.
  std::string Call(SceneObject* o, const char* op) {
    Binding b;
    b.type = "TweenAnimation";
    b.operation = op;
    return Invoke(b, o);
  }

  Engine engine;
  TweenSystem* tweens;
};

TEST_F(TweenAnimationTest, BobRunsUpAndBackRestartsFromRestAndKillFreezes) {
  SceneObject* key = engine.CreateObject("Key");
  key->SetLocalPosition(Vec3(1, 2, 3));
  Make(key, [](TweenAnimation& t) {
    t.kind = "bob";
    t.amount = Vec3(0, 0.5f, 0);
    t.duration = 1;
    t.loops = -1;
    t.yoyo = true;
    t.easing = "Linear";
  });
  // Eight frames are the full second, so y climbs from 2 to 2.5. Four more bring it halfway back,
  // to 2.25.
  Frames(8);
  EXPECT_FLOAT_EQ(key->LocalPosition().y, 2.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(key->LocalPosition().y, 2.25f) << "on its way back";
  EXPECT_EQ(Call(key, "Restart"), "");
  // No frame has run since the restart, so the rewind itself must write the rest position.
  EXPECT_FLOAT_EQ(key->LocalPosition().y, 2.0f);
  Frames(2);
  // Two of eight frames are a quarter of the way: 2 + 0.5 * 0.25 = 2.125.
  EXPECT_FLOAT_EQ(key->LocalPosition().y, 2.125f);
  EXPECT_EQ(Call(key, "Kill"), "");
  Frames(4);
  EXPECT_FLOAT_EQ(key->LocalPosition().y, 2.125f);
  EXPECT_EQ(key->LocalPosition().x, 1);
}

TEST_F(TweenAnimationTest, FadeDrivesTheSiblingsRegisteredField) {
  SceneObject* dialog = engine.CreateObject("Dialog");
  auto* fader = dialog->AddComponent<Fader>();
  Make(dialog, [](TweenAnimation& t) {
    t.kind = "fade";
    t.from = 0;
    t.to = 1;
    t.duration = 0.5f;
    t.easing = "Linear";
  });
  EXPECT_EQ(fader->alpha, 0) << "starts from `from` at once";
  // The half second takes four frames, so two of them reach half the fade.
  Frames(2);
  EXPECT_FLOAT_EQ(fader->alpha, 0.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
  EXPECT_FALSE(dialog->GetComponent<TweenAnimation>()->IsPlaying());
}

TEST_F(TweenAnimationTest, WaitsForRestartWithoutPlayOnEnableAndPunchReturnsToRest) {
  SceneObject* button = engine.CreateObject("Buy");
  button->SetLocalScale(Vec3(2));
  auto* t = Make(button, [](TweenAnimation& a) {
    a.playOnEnable = false;
    a.duration = 0.5f;
  });
  Frames(2);
  EXPECT_EQ(button->LocalScale(), Vec3(2));
  t->Restart();
  Frames(1);
  EXPECT_NE(button->LocalScale(), Vec3(2));
  Frames(3);
  // The fourth frame ends the half second, and the scale must be exactly the one set before, not
  // merely near it.
  EXPECT_EQ(button->LocalScale(), Vec3(2));
}

TEST_F(TweenAnimationTest, BadKindIsReportedOnceAndRemovedObjectsEndQuietly) {
  Log::Clear();
  SceneObject* bad = engine.CreateObject("Odd");
  auto* t = Make(bad, [](TweenAnimation& a) { a.kind = "wobble"; });
  // Activation has already met the bad kind; this second attempt must not log again.
  t->Restart();
  EXPECT_EQ(Log::Entries().size(), 1u);
  EXPECT_NE(Log::Entries()[0].line.find("kind"), std::string::npos);

  SceneObject* spinner = engine.CreateObject("Coin");
  Make(spinner, [](TweenAnimation& a) {
    a.kind = "rotate";
    // Endless, so only the removal of the object can bring the active count to zero.
    a.loops = -1;
  });
  Frames(1);
  EXPECT_EQ(tweens->ActiveCount(), 1u);
  engine.Remove(spinner);
  Frames(3);
  EXPECT_EQ(tweens->ActiveCount(), 0u);
}

}  // namespace
}  // namespace hc
