// Bodies move once a physics step (50 Hz); frames come at 60 Hz. What is
// drawn runs between the last two steps every frame, while what the game
// simulates stays exactly what it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/StateHash.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderSystem.h"

namespace hc {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A box gliding along +X at 3 m/s without gravity, its mesh on a child as
// the cat's is, and a camera.
struct Glider {
  Engine engine;
  RenderSystem* render = nullptr;
  SceneObject* box = nullptr;
  SceneObject* mesh = nullptr;
  PhysicsBody* body = nullptr;

  Glider() {
    Log::SetEcho(false);
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    render = engine.AddSystem(std::make_unique<NullRenderSystem>());
    engine.CreateObject("camera")->AddComponent<Camera>();
    box = engine.CreateObject("box");
    box->SetPosition({0, 1, 0});
    box->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
    body = box->AddComponent<PhysicsBody>();
    body->useGravity = false;
    body->velocity = {3, 0, 0};
    body->angularVelocity = {0, 2, 0};
    mesh = engine.CreateObject("mesh", box);
    mesh->SetLocalPosition({0, 0.5f, 0});
    mesh->AddComponent<MeshRenderer>();
  }
  Vec3 DrawnMesh() const {
    for (const DrawItem& d : render->LastFrame().items) return Vec3(d.model[3]);
    return Vec3(NAN);
  }
};

TEST(StepInterpolation, EveryFrameIsDrawnBetweenTheLastTwoStepsAndMoves) {
  Glider g;
  g.engine.Frame(kFrame);  // the first step places the body
  float lastDrawn = g.DrawnMesh().x;
  float before = g.box->Position().x, after = before;
  int framesWithoutAStep = 0;
  for (int i = 0; i < 60; ++i) {
    float real = g.box->Position().x;
    g.engine.Frame(kFrame);
    if (g.box->Position().x != real) before = real, after = g.box->Position().x;
    else ++framesWithoutAStep;
    const float a = g.engine.TimeData().stepFraction;
    SCOPED_TRACE(testing::Message() << "frame " << i << " fraction " << a);
    Vec3 drawn = g.DrawnMesh();
    EXPECT_NEAR(drawn.x, before + (after - before) * a, 1e-4f);
    EXPECT_NEAR(drawn.y, 1.5f, 1e-4f) << "the child keeps its place on the drawn body";
    EXPECT_GT(drawn.x, lastDrawn) << "the picture moves every frame";
    EXPECT_LE(drawn.x, g.box->Position().x + 1e-5f) << "never ahead of the simulation";
    lastDrawn = drawn.x;
    // The turn is drawn part way too.
    Quat q = g.box->DrawnRotation();
    EXPECT_NEAR(glm::length(q), 1, 1e-4f);
  }
  EXPECT_GE(framesWithoutAStep, 9) << "60 frames at 60 Hz hold 50 steps: ten frames run no step";
}

TEST(StepInterpolation, ATeleportIsDrawnWhereItLandsNotOnTheWayThere) {
  Glider g;
  for (int i = 0; i < 5; ++i) g.engine.Frame(kFrame);
  ASSERT_TRUE(g.box->HasDrawnPose());
  g.box->SetPosition({10, 1, 0});  // game code moves it between frames
  EXPECT_FALSE(g.box->HasDrawnPose());
  EXPECT_NEAR(g.box->DrawnPosition().x, 10, 1e-6f);
  g.engine.Frame(kFrame);
  EXPECT_GE(g.DrawnMesh().x, 10 - 1e-4f) << "the next step runs on from the new place";
}

// The same frames, drawn interpolated or not, leave the very same world: the
// drawn pose is the renderer's alone.
TEST(StepInterpolation, TheSimulationIsTheSameWithOrWithoutIt) {
  auto run = [](bool interpolate) {
    Glider g;
    if (!interpolate) g.engine.InterpolateSteps(*g.box, false);
    std::vector<Vec3> real;
    for (int i = 0; i < 90; ++i) {
      g.engine.Frame(i % 7 == 0 ? 0.031f : kFrame);
      real.push_back(g.box->Position());
      EXPECT_EQ(g.box->HasDrawnPose(), interpolate);
    }
    return std::make_pair(real, SceneStateHash(g.engine));
  };
  auto with = run(true);
  auto without = run(false);
  EXPECT_EQ(with.first, without.first);
  EXPECT_EQ(with.second, without.second);
}

}  // namespace
}  // namespace hc
