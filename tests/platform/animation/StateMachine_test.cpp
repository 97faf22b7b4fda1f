/*
 * Tests the state machine, the blend trees and the JSON parsers without an engine or scene
 * objects. Controllers are written inline and resolved through ClipLibrary; a StateMachine is
 * built from one, its parameters are set, and each Update fills a StateMachineStep with clip
 * samples, root motion and events. Parameters are addressed by their index in the JSON
 * "parameters" list, states by name through FindState. Time passes only through Update, so each
 * expected value follows from the durations in the JSON.
 */
#include "platform/animation/StateMachine.h"
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/ClipLibrary.h"

namespace hc {
namespace {

using test::ClipLibrary;

// Steps `seconds` in `dt` slices; returns the summed root motion.
struct Played {
  Vec3 distance{0};
  float yaw = 0;
  int events = 0;
};
// The step count is rounded, not truncated, because a quotient such as 0.7 / 0.01 can fall just
// below the whole number and lose a step. One step object is reused throughout, so Update has to
// replace its contents; if it appended, events would be counted again.
Played Advance(StateMachine& m, float seconds, float dt = 0.01f) {
  Played r;
  StateMachineStep step;
  for (int i = 0, n = int(std::lround(seconds / dt)); i < n; ++i) {
    m.Update(dt, step);
    r.distance += step.rootDisplacement;
    r.yaw += step.rootYaw;
    r.events += int(step.clipEvents.size());
  }
  return r;
}

TEST(StateMachineParameters, DampedFloatFollowsACriticallyDampedSpring) {
  ClipLibrary lib;
  lib.Add("idle", 1, true);
  auto ctl = lib.Controller(R"({"parameters":[{"name":"Forward"}],"states":[{"name":"A","clip":"idle"}]})");
  // From rest at 0 towards 1: x(t) = 1 - (1 + w t) e^(-w t), w = 2 / dampTime.
  for (float damp : {0.1f, 0.5f}) {
    // Two step sizes against the same curve show that the damping does not depend on the frame
    // rate.
    for (float dt : {0.005f, 0.02f}) {
      StateMachine m(ctl);
      float t = 0;
      // Runs for twice the damp time, where w t is 4 in all four combinations, so the expected
      // value is 1 - 5 e^-4, about 0.908.
      for (int i = 0; i < int(std::lround(damp * 2 / dt)); ++i, t += dt) m.SetFloat(0, 1, damp, dt);
      // Worked out from the number of steps, free of the rounding error that adding dt in the loop
      // builds up.
      t = std::lround(damp * 2 / dt) * dt;
      float w = 2 / damp;
      float want = 1 - (1 + w * t) * std::exp(-w * t);
      EXPECT_NEAR(m.GetFloat(0), want, 0.01f) << "damp " << damp << " dt " << dt;
      EXPECT_LT(m.GetFloat(0), 1.0f) << "critically damped: no overshoot";
    }
  }
  // A step far longer than the damp time (the cat's 0.01 s at 0.02 s steps)
  // stays stable and lands close to the target.
  StateMachine m(ctl);
  for (int i = 0; i < 3; ++i) m.SetFloat(0, 0.8f, 0.01f, 0.02f);
  EXPECT_NEAR(m.GetFloat(0), 0.8f, 0.01f);
  EXPECT_LE(m.GetFloat(0), 0.8f);
  // A damp time of 0 would divide by zero in w = 2 / dampTime, so it has to bypass the spring.
  m.SetFloat(0, -2, 0, 0.02f);
  EXPECT_EQ(m.GetFloat(0), -2) << "no damp time sets at once";
}

// Supplies three clips. The walk moves at 2 m/s and turns at 90 degrees per second, its single
// turn key holding for the whole clip; the attack lasts half a second and does not loop.
class StateMachineTest : public ::testing::Test {
 protected:
  StateMachineTest() {
    lib.Add("idle", 1, true);
    lib.Add("walk", 1, true, R"("rootMotion":{"forward":[[0,2],[1,2]],"turn":[[0,90]]},
                                "events":[{"time":0.5,"call":"Feet.Step"}])");
    lib.Add("attack", 0.5f, false);
  }
  int State(const StateMachine& m, const char* name) const { return m.Controller()->FindState(name); }
  ClipLibrary lib;
};

TEST_F(StateMachineTest, ATriggerIsConsumedByTheTransitionItFires) {
  auto ctl = lib.Controller(R"({
    "parameters":[{"name":"Attack","type":"trigger"}],
    "states":[
      {"name":"Idle","clip":"idle","transitions":[{"to":"Hit","conditions":[{"parameter":"Attack"}]}]},
      {"name":"Hit","clip":"attack","transitions":[{"to":"Idle","exitTime":1}]}]})");
  StateMachine m(ctl);
  Advance(m, 0.1f);
  m.SetTrigger(0);
  EXPECT_TRUE(m.GetBool(0));
  // One update is enough: the transition has no duration, so it completes in the step that finds
  // the trigger set, and that same step clears it.
  Advance(m, 0.01f);
  EXPECT_EQ(m.CurrentState(), State(m, "Hit"));
  EXPECT_FALSE(m.GetBool(0)) << "consumed";
  // Longer than the 0.5 s attack, so its exit time of 1 is reached. The extra second afterwards
  // would show a trigger that had survived.
  Advance(m, 0.6f);
  EXPECT_EQ(m.CurrentState(), State(m, "Idle"));
  Advance(m, 1.0f);
  EXPECT_EQ(m.CurrentState(), State(m, "Idle")) << "fired once only";
  m.SetTrigger(0);
  // A trigger withdrawn before the next update must leave no trace.
  m.ResetTrigger(0);
  Advance(m, 0.1f);
  EXPECT_EQ(m.CurrentState(), State(m, "Idle"));
}

TEST_F(StateMachineTest, ExitTimeOfALoopingStateComesOncePerLoop) {
  auto ctl = lib.Controller(R"({
    "parameters":[{"name":"Stop","type":"bool"}],
    "states":[
      {"name":"Walk","clip":"walk","transitions":[{"to":"Idle","exitTime":0.5,"conditions":[{"parameter":"Stop"}]}]},
      {"name":"Idle","clip":"idle"}]})");
  StateMachine m(ctl);
  m.SetBool(0, true);
  Advance(m, 0.45f);
  EXPECT_EQ(m.CurrentState(), State(m, "Walk")) << "before the exit time";
  Advance(m, 0.1f);
  EXPECT_EQ(m.CurrentState(), State(m, "Idle"));

  // Conditions false at the exit point: the next chance is the next loop's.
  StateMachine late(ctl);
  // Passes the exit point at 0.5 while Stop is still false. Setting it at 0.7 is too late for this
  // loop: at 1.4 the state is still Walk, and at 1.6, past the point at 1.5, it is Idle and has
  // played for 0.1.
  Advance(late, 0.7f);
  late.SetBool(0, true);
  Advance(late, 0.7f);
  EXPECT_EQ(late.CurrentState(), State(late, "Walk"));
  Advance(late, 0.2f);
  EXPECT_EQ(late.CurrentState(), State(late, "Idle"));
  EXPECT_NEAR(late.CurrentNormalizedTime(), 0.1f, 0.02f) << "the destination started at offset 0";
}

TEST_F(StateMachineTest, CrossFadeBlendsBothStatesAndKeepsTheSourceCurrent) {
  auto ctl = lib.Controller(R"({
    "parameters":[{"name":"Go","type":"bool"}],
    "states":[
      {"name":"Idle","clip":"idle","transitions":[{"to":"Walk","duration":0.2,"conditions":[{"parameter":"Go"}]}]},
      {"name":"Walk","clip":"walk","speed":2}]})");
  StateMachine m(ctl);
  m.SetBool(0, true);
  Advance(m, 0.11f);
  ASSERT_TRUE(m.InTransition());
  EXPECT_EQ(m.CurrentState(), State(m, "Idle"));
  EXPECT_EQ(m.NextState(), State(m, "Walk"));
  StateMachineStep step;
  // The first of twelve steps starts the fade, and the other eleven have advanced it by 0.11 of
  // its 0.2 s, which gives the destination a weight of 0.55. Sample 0 is the source, sample 1 the
  // destination.
  m.Update(0.01f, step);
  ASSERT_EQ(step.samples.size(), 2u);
  EXPECT_NEAR(step.samples[0].weight + step.samples[1].weight, 1, 1e-5f);
  EXPECT_NEAR(step.samples[1].weight, 0.55f, 0.02f);
  Advance(m, 0.2f);
  EXPECT_FALSE(m.InTransition());
  EXPECT_EQ(m.CurrentState(), State(m, "Walk"));
  // The destination's clock runs during the fade too. It has played about 0.31 s at speed 2, or
  // 0.62, which is within the tolerance of 0.6.
  EXPECT_NEAR(m.CurrentNormalizedTime(), 0.2f * 2 + 0.2f, 0.03f) << "state speed 2, cross-fade time included";
}

TEST_F(StateMachineTest, AnyStateTransitionsReachEveryStateButNotThemselves) {
  auto ctl = lib.Controller(R"({
    "parameters":[{"name":"Go","type":"bool"},{"name":"Hurt","type":"bool"}],
    "states":[
      {"name":"Idle","clip":"idle","transitions":[{"to":"Walk","conditions":[{"parameter":"Go"}]}]},
      {"name":"Walk","clip":"walk"},
      {"name":"Hit","clip":"attack","transitions":[{"to":"Idle","exitTime":1}]}],
    "anyState":[{"to":"Hit","conditions":[{"parameter":"Hurt"}]}]})");
  StateMachine m(ctl);
  m.SetBool(0, true);
  Advance(m, 0.05f);
  EXPECT_EQ(m.CurrentState(), State(m, "Walk"));
  m.SetBool(1, true);
  StateMachineStep step;
  m.Update(0.01f, step);
  EXPECT_EQ(m.CurrentState(), State(m, "Hit"));
  int entries = 0;
  // These 0.2 s stay inside the half-second attack, so its own exit cannot interfere. The real
  // entry belongs to the update before the loop and is not counted.
  for (int i = 0; i < 20; ++i) {
    m.Update(0.01f, step);
    for (auto& e : step.stateEvents) entries += e.kind == StateEventKind::Enter;
  }
  EXPECT_EQ(entries, 0) << "a held condition does not re-enter the state";
}

TEST_F(StateMachineTest, RootMotionIntegratesSpeedAndTurnAndEventsFireOncePerLoop) {
  auto ctl = lib.Controller(R"({"states":[{"name":"Walk","clip":"walk"}]})");
  StateMachine m(ctl);
  Played half = Advance(m, 0.5f);
  // Each step's displacement is relative to the facing at the start of that step, so the sum keeps
  // the path length of 1.0. Displacements turned by the yaw so far would add up to the chord of a
  // 45 degree arc, about 0.97, and fail.
  EXPECT_NEAR(glm::length(half.distance), 1.0f, 1e-3f) << "2 m/s for 0.5 s";
  EXPECT_NEAR(half.yaw, 45, 1e-2f);
  EXPECT_GT(half.distance.x, 0) << "turning right bends the path to +x";
  Played more = Advance(m, 3.1f);
  // Half a second ends right on the first event, and rounding decides which of the two runs
  // reports it, so only their sum is checked: 3.6 s passes 0.5, 1.5, 2.5 and 3.5.
  EXPECT_EQ(half.events + more.events, 4) << "one event at 0.5 of each of four loops";
  // A single long step covering several loops still counts each loop.
  StateMachine coarse(ctl);
  // The step ends exactly on the fourth event, which therefore still belongs to it.
  EXPECT_EQ(Advance(coarse, 3.5f, 3.5f).events, 4);
}

// The children are listed out of order in the JSON and come back sorted by threshold, which is the
// order of the expected weights. An input of 0.125 lies halfway between 0 and 0.25, so idle and
// walk get half each; inputs beyond the ends, such as -1 and 3, give the outermost child full
// weight.
TEST(BlendTree, OneDimensionalWeightsInterpolateNeighbours) {
  ClipLibrary lib;
  for (const char* n : {"idle", "walk", "trot", "run"}) lib.Add(n, 1, true);
  auto ctl = lib.Controller(R"({"parameters":[{"name":"Forward"}],"states":[{"name":"Grounded","blendTree":{
      "type":"1D","parameters":["Forward"],"children":[
        {"clip":"run","threshold":1},{"clip":"idle","threshold":0},{"clip":"walk","threshold":0.25},{"clip":"trot","threshold":0.5}]}}]})");
  // Refers into the controller, which the local shared pointer keeps alive for the rest of the
  // test.
  const BlendTree& tree = *ctl->states[0].blendTree;
  struct Case {
    float x;
    std::vector<float> want;  // idle, walk, trot, run (sorted by threshold)
  } cases[] = {{-1, {1, 0, 0, 0}}, {0, {1, 0, 0, 0}},    {0.125f, {0.5f, 0.5f, 0, 0}}, {0.25f, {0, 1, 0, 0}},
               {0.75f, {0, 0, 0.5f, 0.5f}}, {1, {0, 0, 0, 1}}, {3, {0, 0, 0, 1}}};
  std::vector<float> w;
  for (const auto& c : cases) {
    tree.Weights(c.x, 0, w);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.want[i], 1e-5f) << "x " << c.x << " child " << i;
  }
}

TEST(BlendTree, TwoDimensionalWeightsPeakAtEachChildAndSumToOne) {
  ClipLibrary lib;
  for (const char* n : {"idle", "walk", "left", "right"}) lib.Add(n, 1, true);
  auto ctl = lib.Controller(R"({"parameters":[{"name":"Turn"},{"name":"Forward"}],"states":[{"name":"G","blendTree":{
      "type":"2D","parameters":["Turn","Forward"],"children":[
        {"clip":"idle","position":[0,0]},{"clip":"walk","position":[0,1]},
        {"clip":"left","position":[-1,1]},{"clip":"right","position":[1,1]}]}}]})");
  const BlendTree& tree = *ctl->states[0].blendTree;
  std::vector<float> w;
  for (size_t i = 0; i < tree.children.size(); ++i) {
    Vec2 p = tree.children[i].position;
    tree.Weights(p.x, p.y, w);
    EXPECT_NEAR(w[i], 1, 1e-5f) << "child " << i;
  }
  // Halfway between idle at (0,0) and walk at (0,1), the two share the weight evenly and nothing
  // is left for left and right.
  tree.Weights(0, 0.5f, w);
  EXPECT_NEAR(w[0], 0.5f, 1e-5f);
  EXPECT_NEAR(w[1], 0.5f, 1e-5f);
  // The first point lies among the children, the other two outside them. Weights must stay
  // non-negative and sum to 1 there as well, so that a parameter out of range cannot distort the
  // pose.
  for (Vec2 p : {Vec2(0.3f, 0.7f), Vec2(-2, 3), Vec2(0.5f, -1)}) {
    tree.Weights(p.x, p.y, w);
    float sum = 0;
    for (float x : w) {
      EXPECT_GE(x, 0);
      sum += x;
    }
    EXPECT_NEAR(sum, 1, 1e-5f);
  }
  tree.Weights(0.5f, 1, w);
  EXPECT_NEAR(w[1], 0.5f, 1e-5f);
  EXPECT_NEAR(w[3], 0.5f, 1e-5f);
}

// Each message has to name both the file and the faulty field. For key times that run backwards
// the later key is named: in 0.5 then 0.2 that is scale[1].
TEST(AnimationData, BadInputNamesTheFileAndTheField) {
  struct Case {
    const char* clip;
    const char* field;
  } clips[] = {
      {"{", "not valid JSON"},
      {R"({"length":0})", "length"},
      {R"({"length":1,"tracks":[{"rotation":[[0,1,2,3]]}]})", "tracks[0].target"},
      {R"({"length":1,"tracks":[{"target":"Leg","rotation":[[0,1,2]]}]})", "tracks[0].rotation[0]"},
      {R"({"length":1,"tracks":[{"target":"Leg","scale":[[0.5,1,1,1],[0.2,1,1,1]]}]})", "tracks[0].scale[1]"},
      {R"({"length":1,"events":[{"time":2,"call":"A.B"}]})", "events[0].time"},
      {R"({"length":1,"events":[{"time":0.5,"call":"NoDot"}]})", "events[0].call"},
      {R"({"length":1,"rootMotion":{"forward":[[3,1]]}})", "rootMotion.forward[0]"},
  };
  for (const auto& c : clips) {
    std::string error;
    EXPECT_FALSE(ParseAnimationClip(c.clip, "clips/bad.json", error)) << c.clip;
    EXPECT_NE(error.find("clips/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  ClipLibrary lib;
  lib.Add("idle", 1, true);
  // The same struct is reused, its first member now holding controller JSON. A transition with
  // neither an exit time nor a condition is refused, and so is a condition on a float parameter
  // that gives no comparison.
  Case controllers[] = {
      {R"({"states":[]})", "states"},
      {R"({"states":[{"name":"A"}]})", "states[0]"},
      {R"({"states":[{"name":"A","clip":"missing"}]})", "states[0].clip"},
      {R"({"states":[{"name":"A","clip":"idle","transitions":[{"to":"B","exitTime":1}]}]})", "states[0].transitions[0].to"},
      {R"({"states":[{"name":"A","clip":"idle","transitions":[{"to":"A"}]}]})", "states[0].transitions[0]"},
      {R"({"parameters":[{"name":"F","type":"int"}],"states":[{"name":"A","clip":"idle"}]})", "parameters[0].type"},
      {R"({"parameters":[{"name":"F"}],"states":[{"name":"A","clip":"idle","transitions":[{"to":"A","conditions":[{"parameter":"F"}]}]}]})",
       "states[0].transitions[0].conditions[0]"},
      {R"({"states":[{"name":"A","blendTree":{"parameters":["Nope"],"children":[{"clip":"idle"}]}}]})",
       "states[0].blendTree.parameters[0]"},
      {R"({"states":[{"name":"A","clip":"idle","hooks":[{"fields":{}}]}]})", "states[0].hooks[0].type"},
      {R"({"states":[{"name":"A","clip":"idle"}],"defaultState":"Z"})", "defaultState"},
  };
  for (const auto& c : controllers) {
    std::string error;
    EXPECT_FALSE(lib.Parse(c.clip, error)) << c.clip;
    // Stricter than for the clips: the path has to follow the file name directly.
    EXPECT_NE(error.find("test.json: " + std::string(c.field)), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace hc
