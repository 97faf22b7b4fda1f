/*
 * Checks coroutines and named delayed calls that run on a component. Each test starts them on one
 * probe, advances the engine in frames of 0.1 s and reads progress from a list of strings or the
 * probe's counter. Waits are met only in whole frames, so 0.25 s is over at the third.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/Probe.h"

namespace hc::test {
namespace {

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Log::SetEcho(false);
    probe = engine.CreateObject("owner")->AddComponent<Probe>();
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  Engine engine;
  Probe* probe = nullptr;
};

// The coroutine keeps the reference across its waits, so the list must live as long as the
// sequence can resume.
Sequence Steps(std::vector<std::string>& out) {
  out.push_back("begin");
  co_await Wait(0.25f);
  out.push_back("waited");
  co_await NextFrame();
  out.push_back("next frame");
}

TEST_F(Sequences, RunAtOnceToTheFirstWaitThenResumeInScaledTime) {
  std::vector<std::string> out;
  probe->StartSequence(Steps(out));
  EXPECT_EQ(out, (std::vector<std::string>{"begin"}));
  Frames(2);
  EXPECT_EQ(out.size(), 1u);
  Frames(1);  // 0.3 s
  EXPECT_EQ(out, (std::vector<std::string>{"begin", "waited"}));
  Frames(1);
  EXPECT_EQ(out.back(), "next frame");
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(Sequences, StandStillAtTimeScaleZeroButUnscaledWaitsGoOn) {
  std::vector<std::string> out;
  probe->StartSequence(Steps(out));
  auto unscaled = [](std::vector<std::string>& o) -> Sequence {
    co_await WaitUnscaled(0.25f);
    o.push_back("unscaled");
  };
  probe->StartSequence(unscaled(out));
  Time::SetTimeScale(0);
  Frames(10);
  // Ten frames are 1 s of real time, well past 0.25 s, while scaled time has not moved.
  EXPECT_EQ(out, (std::vector<std::string>{"begin", "unscaled"}));
  Time::SetTimeScale(1);
  Frames(3);
  EXPECT_EQ(out.back(), "waited");
}

TEST_F(Sequences, EndWithTheirObject) {
  std::vector<std::string> out;
  probe->StartSequence(Steps(out));
  engine.Remove(&probe->Owner());
  Frames(5);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(Sequences, ChildSequencesAndUntil) {
  std::vector<std::string> out;
  bool gate = false;
  auto child = [](std::vector<std::string>& o) -> Sequence {
    co_await Wait(0.15f);
    o.push_back("child");
  };
  // The body reads gate through the lambda object after its first wait, so the lambda has to be a
  // named variable that outlives the sequence; the captures of a temporary would dangle.
  auto parent = [&](std::vector<std::string>& o) -> Sequence {
    co_await child(o);
    o.push_back("parent");
    co_await Until([&] { return gate; });
    o.push_back("gate");
  };
  probe->StartSequence(parent(out));
  // The child's 0.15 s are over in the second frame. By the third the parent has gone on and is
  // held at the closed gate.
  Frames(3);
  EXPECT_EQ(out, (std::vector<std::string>{"child", "parent"}));
  gate = true;
  Frames(1);
  EXPECT_EQ(out.back(), "gate");
}

TEST_F(Sequences, ScheduledCallsFireByNamePauseAtZeroAndEndWithTheirObject) {
  // Due once at 0.25 s, and by the next line at 1 s, 2 s and so on, under the same name.
  probe->Invoke("Poke", 0.25f);
  probe->InvokeRepeating("Poke", 1.0f, 1.0f);
  Frames(2);
  EXPECT_EQ(probe->counter, 0);
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(probe->counter, 0);
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_EQ(probe->counter, 1);
  Frames(7);  // 1.0 s
  EXPECT_EQ(probe->counter, 2);
  // Now 20 scaled frames, or 2.0 s, have passed; the ten at scale zero count for nothing.
  Frames(10);
  EXPECT_EQ(probe->counter, 3);
  EXPECT_TRUE(probe->IsInvoking("Poke"));
  Ref<Probe> ref(probe);
  engine.Remove(&probe->Owner());
  // Three more seconds, in which repeats would have come due had the object stayed.
  Frames(30);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace hc::test
