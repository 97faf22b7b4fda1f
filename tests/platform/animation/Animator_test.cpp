/*
 * Runs Animator components inside a real Engine with an AnimationSystem, one frame at a time, on a
 * small cat made of three nested objects. The fixture builds the clips, the controller and the
 * objects; each test then adds an Animator, steps frames and reads the pose, the root motion or
 * the log. Mover, Feet and EntryCounter are probes that record what the animator calls on them.
 * The type registries, the log and the time scale are shared by the whole process, so the fixture
 * sets them up or restores them around each test.
 */
#include "platform/animation/Animator.h"
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/RootMotionHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hc {
namespace {

// Takes root motion over, the way the cat turns it into body velocity.
class Mover : public Component, public RootMotionHandler {
  HC_COMPONENT(Mover)
 public:
  void OnRootMotion(Animator& a) override {
    ++calls;
    // Summed over frames, so a test can compare it with the distance the clip should cover; the
    // velocity below is just the latest one.
    seen += a.deltaPosition();
    lastVelocity = a.velocity();
  }
  int calls = 0;
  Vec3 seen{0};
  Vec3 lastVelocity{0};
};

// The target of clip events, as the resident's footstep sound would be.
class Feet : public Component {
  HC_COMPONENT(Feet)
 public:
  // The clip event "Feet.Step" finds this method through the type name and the operation name
  // given here.
  static void Describe(TypeBuilder<Feet>& b) { b.Operation("Step", &Feet::Step); }
  void Step() { ++steps; }
  int steps = 0;
};

// Counts entries to and exits from the state it is attached to. The fixture's controller puts it
// on Meow alone, so being entered for another state is a failure. The weight is filled from the
// "fields" object in the controller JSON.
struct EntryCounter : StateHook {
  static constexpr std::string_view kTypeName = "EntryCounter";
  static void Describe(StateHookBuilder<EntryCounter>& b) { b.Field("weight", &EntryCounter::weight); }
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
    ++entered;
    EXPECT_EQ(s.name, "Meow");
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&) override { ++exited; }
  float weight = 0;
  int entered = 0, exited = 0;
};

// Fifty frames make one second, which is one loop of the walk clip, so 25 frames put it at
// normalized time 0.5.
constexpr float kFrame = 0.02f;

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    Log::SetEcho(false);
    Log::Clear();
    // The constructor runs for every test while the registries live on, so adding the same type
    // again has to be harmless.
    TypeRegistry::Global().Add<Feet>();
    StateHookRegistry::Global().Add<EntryCounter>();
    system = engine.AddSystem(std::make_unique<AnimationSystem>());
    // A steady 1.5 m/s forward, a leg swinging from 30 to -30 degrees at half time and back, a
    // body held 0.1 above rest, and one event at a quarter of the loop.
    lib.Add("walk", 1, true, R"("rootMotion":{"forward":[[0,1.5],[1,1.5]]},
        "tracks":[{"target":"Body/LegFL","rotation":[[0,30,0,0],[0.5,-30,0,0],[1,30,0,0]]},
                  {"target":"Body","position":[[0,0,0.1,0],[1,0,0.1,0]]}],
        "events":[{"time":0.25,"call":"Feet.Step"}])");
    lib.Add("meow", 0.5f, false, R"("tracks":[{"target":"Body","scale":[[0,1,1,1],[0.5,1,2,1]]}])");
    // Walk is the starting state. The trigger leads to Meow, which returns by itself after one
    // full play of its half-second clip.
    controller = lib.Controller(R"({
      "parameters":[{"name":"Meow","type":"trigger"}],
      "states":[
        {"name":"Walk","clip":"walk","transitions":[{"to":"Meow","conditions":[{"parameter":"Meow"}]}]},
        {"name":"Meow","clip":"meow","hooks":[{"type":"EntryCounter","fields":{"weight":3}}],
         "transitions":[{"to":"Walk","exitTime":1}]}]})");
    cat = engine.CreateObject("Cat");
    SceneObject* body = engine.CreateObject("Body", cat);
    // A rest pose other than zero lets the tests tell an offset added to it from a value that
    // replaces it.
    body->SetLocalPosition(Vec3(0, 0.5f, 0));
    leg = engine.CreateObject("LegFL", body);
    leg->SetLocalEulerAngles(Vec3(0, 90, 0));
  }
  // The time scale is global, so a test that left it at 0 would freeze the ones after it. The
  // destructor also runs when an ASSERT ends a test early.
  ~AnimatorTest() override { Time::SetTimeScale(1); }

  Animator* AddAnimator() {
    auto* a = cat->AddComponent<Animator>();
    a->controller = controller;
    return a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  Engine engine;
  AnimationSystem* system;
  test::ClipLibrary lib;
  std::shared_ptr<const AnimatorController> controller;
  SceneObject* cat;
  SceneObject* leg;
};

TEST_F(AnimatorTest, PosesPartsRelativeToRestAndAppliesRootMotionWithoutAHandler) {
  Animator* a = AddAnimator();
  cat->SetRotation(EulerDegrees(Vec3(0, 90, 0)));  // facing +x
  Frames(25);  // 0.5 s
  EXPECT_EQ(a->CurrentStateName(), "Walk");
  EXPECT_TRUE(a->IsName("Walk"));
  EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-3f);
  EXPECT_NEAR(cat->Position().x, 0.75f, 1e-3f) << "1.5 m/s along the cat's forward";
  EXPECT_NEAR(cat->Position().z, 0, 1e-3f);
  EXPECT_NEAR(a->velocity().x, 1.5f, 1e-3f);
  EXPECT_NEAR(cat->FindChild("Body")->LocalPosition().y, 0.6f, 1e-5f) << "offset on top of the rest pose";
  // The track's rotation is applied on top of the rest rotation, in that order. The absolute dot
  // product is compared because a quaternion and its negative are the same rotation.
  Quat want = EulerDegrees(Vec3(0, 90, 0)) * EulerDegrees(Vec3(-30, 0, 0));
  EXPECT_NEAR(std::abs(glm::dot(leg->LocalRotation(), want)), 1, 1e-4f);

  a->applyRootMotion = false;
  Vec3 before = cat->Position();
  Frames(5);
  EXPECT_EQ(cat->Position(), before);
  EXPECT_NE(a->deltaPosition(), Vec3(0)) << "still reported";
}

TEST_F(AnimatorTest, ARootMotionHandlerReceivesTheMotionAndNothingMoves) {
  auto* mover = cat->AddComponent<Mover>();
  Animator* a = AddAnimator();
  Frames(50);
  EXPECT_EQ(mover->calls, 50);
  EXPECT_NEAR(mover->seen.z, 1.5f, 1e-3f);
  EXPECT_NEAR(mover->lastVelocity.z, 1.5f, 1e-3f);
  EXPECT_EQ(cat->Position(), Vec3(0));
  // At double speed 25 frames cover a full second of the clip, so the distance is 1.5 again.
  a->speed = 2;
  mover->seen = Vec3(0);
  Frames(25);
  EXPECT_NEAR(mover->seen.z, 1.5f, 1e-3f) << "playback speed scales root motion";
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZero) {
  auto* mover = cat->AddComponent<Mover>();
  Animator* a = AddAnimator();
  Frames(10);
  float t = a->NormalizedTime();
  Quat pose = leg->LocalRotation();
  Time::SetTimeScale(0);
  // Set while time stands still, the trigger has to wait and fire on the first frame that moves.
  // The handler is not called for the frozen frames either, so its count stays at 10.
  a->SetTrigger("Meow");
  Frames(20);
  EXPECT_EQ(a->NormalizedTime(), t);
  EXPECT_EQ(leg->LocalRotation(), pose);
  EXPECT_EQ(mover->calls, 10);
  EXPECT_TRUE(a->IsName("Walk"));
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_TRUE(a->IsName("Meow"));
}

TEST_F(AnimatorTest, EntryHookFiresOncePerEntryWithItsDataFields) {
  Animator* a = AddAnimator();
  Frames(2);
  auto* hook = a->GetHook<EntryCounter>("Meow");
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook->weight, 3);
  for (int round = 1; round <= 2; ++round) {
    a->SetTrigger("Meow");
    // The clip lasts 25 frames: after 10 Meow is still playing, and after 20 more it has ended and
    // handed back to Walk.
    Frames(10);
    EXPECT_EQ(hook->entered, round);
    EXPECT_TRUE(a->IsName("Meow"));
    Frames(20);
    EXPECT_TRUE(a->IsName("Walk"));
    EXPECT_EQ(hook->exited, round);
    EXPECT_EQ(hook->entered, round);
  }
}

TEST_F(AnimatorTest, ClipEventCallsItsOperationOncePerLoopOnItsOwnObject) {
  auto* feet = cat->AddComponent<Feet>();
  SceneObject* other = engine.CreateObject("Other");
  auto* otherFeet = other->AddComponent<Feet>();
  AddAnimator();
  Frames(10);
  EXPECT_EQ(feet->steps, 0);
  Frames(5);
  EXPECT_EQ(feet->steps, 1);
  // This brings the time to 3.3 s, past events at 0.25, 1.25, 2.25 and 3.25. The second object
  // also has a Feet, which must not hear them.
  Frames(150);  // three more loops
  EXPECT_EQ(feet->steps, 4);
  EXPECT_EQ(otherFeet->steps, 0);
}

TEST_F(AnimatorTest, DataFaultsAreReportedAndPlayGoesOn) {
  auto ctl = lib.Controller(R"({"states":[{"name":"Walk","clip":"walk",
      "hooks":[{"type":"NotRegistered"},{"type":"EntryCounter","fields":{"weight":"heavy"}}]}]})");
  auto* a = cat->AddComponent<Animator>();
  a->controller = ctl;
  a->SetFloat("Nope", 1);
  a->SetFloat("Nope", 2);
  Frames(20);  // the walk's event finds no Feet on the cat
  // Together 70 frames make 1.4 s, so the event at 0.25 is passed twice but may be logged just
  // once.
  Frames(50);
  int hookErrors = 0, paramWarnings = 0, eventWarnings = 0;
  for (const auto& e : Log::Entries()) {
    hookErrors += e.line.find("states[0].hooks[") != std::string::npos;
    paramWarnings += e.line.find("\"Nope\"") != std::string::npos;
    eventWarnings += e.line.find("Feet.Step") != std::string::npos;
  }
  EXPECT_EQ(hookErrors, 2);
  EXPECT_EQ(paramWarnings, 1) << "once per name";
  EXPECT_EQ(eventWarnings, 1) << "once per event";
  EXPECT_TRUE(a->IsName("Walk"));
  EXPECT_GT(cat->Position().z, 1.0f);
}

TEST_F(AnimatorTest, PhysicsAnimatorsStepWithTheFixedStepAndRemovedOnesAreDropped) {
  Animator* a = AddAnimator();
  a->animatePhysics = true;
  // The 0.05 s frame holds two fixed steps of 0.02 s, so the clip stands at 0.04 and 0.01 s is
  // left for later.
  engine.Frame(0.05f);  // two fixed steps, remainder carried over
  EXPECT_NEAR(a->NormalizedTime(), 0.04f, 1e-4f);
  EXPECT_NEAR(a->StepTime(), Time::kFixedDeltaTime, 1e-6f);
  EXPECT_EQ(system->Count(), 1u);
  // The animator is gone from here on, so only the system's count is read afterwards.
  engine.Remove(cat);
  Frames(2);
  EXPECT_EQ(system->Count(), 0u);
}

}  // namespace
}  // namespace hc
