// The fixed physics step of a furnished room: 300 things at rest on the floor
// and 50 moving about, each a body with a box collider.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"

namespace {

void PhysicsStep300Resting50Moving(benchmark::State& state) {
  using hc::BoxCollider;
  using hc::Engine;
  using hc::PhysicsBody;
  using hc::PhysicsSystem;
  using hc::SphereCollider;
  using hc::Time;
  using hc::Vec3;
  Engine engine;
  auto* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  auto* floor = engine.CreateObject("floor");
  // One unit thick and centred at -0.5, so the top face lies at y = 0, the height the starting
  // positions below are measured from.
  floor->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
  for (int i = 0; i < 300; ++i) {
    auto* o = engine.CreateObject("resting");
    // Twenty to a row, 2.5 apart: i = 299 lands at x = 22.5, z = 10. A 0.5 cube centred at 0.25
    // starts out just touching the floor.
    o->SetPosition({-25 + (i % 20) * 2.5f, 0.25f, -25 + (i / 20) * 2.5f});
    o->AddComponent<PhysicsBody>();
    o->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  }
  std::vector<PhysicsBody*> moving;
  for (int i = 0; i < 50; ++i) {
    auto* o = engine.CreateObject("moving");
    // Rows run from z = 22, clear of the last resting row at z = 10, to z = 28, inside the floor's
    // edge at 30.
    o->SetPosition({-24 + (i % 10) * 5.0f, 0.3f, 22 + (i / 10) * 1.5f});
    auto* body = o->AddComponent<PhysicsBody>();
    body->FreezeRotation(true);
    o->AddComponent<SphereCollider>()->radius = 0.3f;
    moving.push_back(body);
  }
  // Let the resting ones settle and fall asleep first.
  for (int i = 0; i < 150; ++i) physics->OnPhysicsStep(Time::kFixedDeltaTime);
  int step = 0;
  for (auto _ : state) {
    ++step;
    for (size_t i = 0; i < moving.size(); ++i) {
      float a = 0.05f * static_cast<float>(step) + static_cast<float>(i);
      // The heading turns 0.05 radian a step, and the offset of i radians sends each body a
      // different way. The vertical part is carried over, so what the physics step did to it
      // survives.
      moving[i]->velocity = {3 * std::cos(a), moving[i]->velocity.y, 3 * std::sin(a)};
    }
    physics->OnPhysicsStep(Time::kFixedDeltaTime);
  }
  state.counters["bodies"] = static_cast<double>(physics->BodyCount());
}
BENCHMARK(PhysicsStep300Resting50Moving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
