/*
 * Checks when the engine calls component hooks and when objects come and go. Most tests make
 * probes that are not yet born, birth them as one batch, step the engine by frames and compare the
 * journal the probes write with the expected order of hooks. The journal is shared and outlives a
 * test, so set-up empties it, and tests empty it again just before the change they want to watch.
 * The last test counts physics steps through a system of its own instead.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Template.h"
#include "support/Probe.h"

namespace hc::test {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Journal().clear();
    Log::SetEcho(false);
  }
  // The object stays unborn, so a test can still hide it or give it children before any hook runs.
  // The label is set only after the component is added, which is early enough because hooks wait
  // for BirthAll.
  Probe* Make(const std::string& label, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateUnborn(label, nullptr, parent);
    auto* p = o->AddComponent<Probe>();
    p->label = label;
    made.push_back(o);
    return p;
  }
  // Births the objects in the order they were made, then forgets them, so a second batch in the
  // same test would not birth them twice.
  void BirthAll() {
    engine.Birth(made);
    made.clear();
  }
  Engine engine;
  std::vector<SceneObject*> made;
};

TEST_F(Lifecycle, CreationHooksOfABatchRunBeforeAnyStartThenFrameHooksInOrder) {
  Make("a");
  Make("b");
  BirthAll();
  engine.Frame(0.02f);
  // Create and enable go object by object, while from start onwards each phase passes over the
  // whole batch before the next begins. Physics shows once because a 0.02 s frame holds one fixed
  // step.
  std::vector<std::string> want = {"a:create", "a:enable", "b:create", "b:enable", "a:start", "b:start",
                                   "a:physics", "b:physics", "a:frame", "b:frame", "a:late", "b:late"};
  EXPECT_EQ(Journal(), want);
}

TEST_F(Lifecycle, HidingAnAncestorDisablesTheSubtreeAndShowingEnablesIt) {
  Probe* parent = Make("p");
  Make("c", &parent->Owner());
  BirthAll();
  // Gets the create and start hooks out of the way, so that what follows is caused by SetActive
  // alone.
  engine.Frame(0.01f);
  Journal().clear();
  parent->Owner().SetActive(false);
  // No frame has run since SetActive: the hooks are called inside it, parent first.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p:disable", "c:disable"}));
  EXPECT_FALSE(parent->Owner().Child(0)->ActiveInHierarchy());
  Journal().clear();
  engine.Frame(0.01f);
  EXPECT_TRUE(Journal().empty()) << "hidden objects get no frame hooks";
  parent->Owner().SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p:enable", "c:enable"}));
}

TEST_F(Lifecycle, AnObjectBornHiddenIsCreatedWhenFirstShown) {
  Probe* p = Make("h");
  p->Owner().SetActive(false);
  BirthAll();
  engine.Frame(0.01f);
  EXPECT_TRUE(Journal().empty());
  p->Owner().SetActive(true);
  engine.Frame(0.01f);
  // The physics entry needs both frames: 0.01 + 0.01 s reaches one step of 0.02 s, so time gathers
  // even while the object is hidden.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"h:create", "h:enable", "h:start", "h:physics", "h:frame", "h:late"}));
}

TEST_F(Lifecycle, RemovalTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
  Probe* victim = Make("v");
  Make("v/child", &victim->Owner());
  BirthAll();
  engine.Frame(0.01f);
  Ref<SceneObject> ref(&victim->Owner());
  Ref<Probe> probeRef(victim);
  engine.Remove(&victim->Owner());
  EXPECT_TRUE(ref) << "still there until the frame ends";
  Journal().clear();
  engine.Frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probeRef);
  // The last frame still runs the hooks; then disable and remove, parents first.
  std::vector<std::string> tail(Journal().end() - 4, Journal().end());
  // Only the parent was passed to Remove; the child goes with it and gets both hooks of its own.
  // Each phase covers the whole subtree before the next starts.
  EXPECT_EQ(tail, (std::vector<std::string>{"v:disable", "v/child:disable", "v:remove", "v/child:remove"}));
}

TEST_F(Lifecycle, ObjectsKeptAcrossScenesSurviveASceneSwitch) {
  Probe* keep = Make("keep");
  Probe* drop = Make("drop");
  BirthAll();
  engine.KeepAcrossScenes(&keep->Owner());
  Ref<Probe> k(keep), d(drop);
  // No scene source: unload the active scene through a direct load of nothing.
  struct EmptySource : SceneSource {
    struct Job : SceneLoadJob {
      // Reports full progress on the first call, so the single frame below is enough to finish the
      // switch.
      float Advance(std::string&) override { return 1; }
      bool Instantiate(Engine&, Scene&, std::string&) override { return true; }
    };
    std::unique_ptr<SceneLoadJob> Begin(std::string_view, std::string&) override { return std::make_unique<Job>(); }
  };
  engine.SetSceneSource(std::make_unique<EmptySource>());
  engine.LoadScene("Next");
  engine.Frame(0.01f);
  EXPECT_TRUE(k);
  EXPECT_FALSE(d);
  EXPECT_EQ(engine.ActiveScene().name, "Next");
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
  struct Counter : System {
    int steps = 0;
    void OnPhysicsStep(float) override { ++steps; }
  };
  auto* counter = engine.AddSystem(std::make_unique<Counter>());
  struct Case {
    float scale;
    std::vector<int> stepsPerFrame;
  };
  // A 0.02 s frame at scale 0.5 adds 0.01 s, so a step falls due on every second frame; at scale 2
  // it adds 0.04 s, which is two steps in each.
  for (const Case& c : {Case{0, {0, 0, 0, 0}}, Case{0.5f, {0, 1, 0, 1}}, Case{1, {1, 1, 1, 1}}, Case{2, {2, 2, 2, 2}}}) {
    // Time left over from one case would shift the steps of the next, so each case starts from
    // zero.
    engine.TimeData().fixedAccumulator = 0;
    Time::SetTimeScale(c.scale);
    std::vector<int> got;
    for (size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
      counter->steps = 0;
      engine.Frame(0.02f);
      got.push_back(counter->steps);
    }
    EXPECT_EQ(got, c.stepsPerFrame) << "time scale " << c.scale;
  }
}

}  // namespace
}  // namespace hc::test
