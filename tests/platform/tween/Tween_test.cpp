/*
 * Drives tweens through an engine with fixed frame steps and checks the values their setters
 * receive. A tween reads its start through a getter, then writes through the setter once per frame
 * until it completes, is killed or loses its linked object. The handle stays usable after that,
 * but calls on it have no effect. Time scale is process-wide state, so the fixture puts it back
 * after each test.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"

namespace hc {
namespace {

// Frame times are binary fractions so that durations land exactly on frames.
constexpr float kFrame = 0.125f;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    Log::SetEcho(false);
    tweens = engine.AddSystem(std::make_unique<TweenSystem>());
    holder = engine.CreateObject("Ring");
  }
  // Done here rather than in the test body, so that a test which stops early cannot leave time
  // standing still for the next.
  ~TweenTest() override { Time::SetTimeScale(1); }

  // Tweens the fixture's value from wherever it stands and records each write, so tests can check
  // the number of writes as well as the result.
  Tween Fill(float target, float duration) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; writes.push_back(v); }, target, duration)
        .SetLink(*holder);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  Engine engine;
  TweenSystem* tweens;
  SceneObject* holder;
  float value = 0;
  std::vector<float> writes;
};

TEST_F(TweenTest, SnappedFillWritesWholeNumbersAndEndsOnTargetAtItsDuration) {
  value = 10;
  bool completed = false;
  Tween t = Fill(100, 2.0f).SetSnapping().OnComplete([&] { completed = true; });
  // Two seconds are 16 frames, so 15 leave the tween one short of its end.
  Frames(15);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsActive());
  for (float w : writes) EXPECT_EQ(w, std::round(w));
  // The first write is at progress 1/16. With the default OutQuad that is 1 - (15/16)^2 = 0.121,
  // and 10 + 90 * 0.121 = 20.9 snaps to 21.
  EXPECT_EQ(writes.front(), std::round(10 + 90 * Evaluate(kDefaultEase, 1.0f / 16)));
  Frames(1);
  EXPECT_EQ(value, 100);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(t.IsActive());
  Frames(3);
  EXPECT_EQ(writes.size(), 16u) << "an ended tween writes nothing more";
}

TEST_F(TweenTest, StandsStillAtTimeScaleZeroUnlessUnscaled) {
  float realTime = 0;
  Tween scaled = Fill(100, 1.0f).SetEase(Ease::Linear);
  Tween unscaled = Tween::To([&] { return realTime; }, [&](float v) { realTime = v; }, 1, 1.0f)
                       .SetEase(Ease::Linear).SetUnscaled().SetLink(*holder);
  Frames(2);
  float before = value;
  Time::SetTimeScale(0);
  Frames(4);
  EXPECT_EQ(value, before);
  // Unscaled time counts all six frames so far: 6 * 0.125 = 0.75.
  EXPECT_FLOAT_EQ(realTime, 0.75f);
  Time::SetTimeScale(1);
  // The two frames before the pause and these six make up the full second.
  Frames(6);
  EXPECT_EQ(value, 100);
}

TEST_F(TweenTest, RestartGoesBackToTheStartAndTakesTheFullDurationAgain) {
  value = 20;
  Tween t = Fill(40, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
  Frames(6);  // 0.25 s delay, then half the way
  EXPECT_FLOAT_EQ(value, 30);
  t.Restart();
  EXPECT_FLOAT_EQ(value, 20) << "rewound at once";
  Frames(2);
  EXPECT_FLOAT_EQ(value, 20) << "the delay counts again";
  // Seven of eight frames after the delay give 20 + 20 * 0.875 = 37.5, so one more is needed.
  Frames(7);
  EXPECT_LT(value, 40);
  Frames(1);
  EXPECT_FLOAT_EQ(value, 40);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutCompleting) {
  bool completed = false;
  Tween t = Fill(8, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  Frames(4);
  t.Kill();
  float at = value;
  Frames(10);
  EXPECT_EQ(value, at);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
  t.Restart();  // calls on an ended handle do nothing
  Frames(2);
  EXPECT_EQ(value, at);
  EXPECT_EQ(tweens->ActiveCount(), 0u);
}

// A loop is eight frames, so 12 frames are one and a half loops. Incremental starts its second
// loop from 10 and reaches 15, then 20. Restart and Yoyo both pass 5 there and differ only at the
// end, 10 against 0.
TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  struct Case {
    LoopType type;
    float after1_5Loops;
    float end;
  } cases[] = {{LoopType::Restart, 5, 10}, {LoopType::Yoyo, 5, 0}, {LoopType::Incremental, 15, 20}};
  for (const auto& c : cases) {
    // The next tween reads its start from here, so the previous case's end value must be cleared.
    value = 0;
    Tween t = Fill(10, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type);
    Frames(12);
    EXPECT_FLOAT_EQ(value, c.after1_5Loops) << int(c.type);
    Frames(4);
    EXPECT_FLOAT_EQ(value, c.end) << int(c.type);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, TweenOfARemovedObjectEndsQuietly) {
  // The setter writes through the object: after removal it must never run.
  SceneObject* box = engine.CreateObject("Box");
  // Removal is not completion, so this must stay false.
  bool completed = false;
  Tween t = Tween::To([box] { return box->LocalPosition(); }, [box](Vec3 p) { box->SetLocalPosition(p); },
                      Vec3(0, 4, 0), 1.0f)
                .SetLink(*box)
                .OnComplete([&] { completed = true; });
  Frames(2);
  engine.Remove(box);
  Frames(10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens->ActiveCount(), 0u);
}

// Uses no fixture, because the fixture would add the tween system that has to be absent here.
TEST(TweenWithoutSystem, ToGivesAnEmptyHandleAndSaysWhy) {
  Log::SetEcho(false);
  Log::Clear();
  Engine engine;
  float v = 0;
  Tween t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
  EXPECT_FALSE(t.IsActive());
  // Chained calls on the empty handle are harmless and add no log entry of their own.
  t.SetEase(Ease::InQuad).Restart();
  EXPECT_EQ(Log::Entries().size(), 1u);
}

}  // namespace
}  // namespace hc
