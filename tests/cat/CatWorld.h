#pragma once
// A small world for the cat's tests: scripted input, physics, animation and
// the recording sound twin, a floor, and a cat built the way the templates
// build it (body, capsule, the shipped cat controller, a sound source).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cat/AnimalController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/HeadlessEngine.h"

namespace hc::test {

class CatWorld : public HeadlessEngine {
 protected:
  CatWorld() {
    input = engine.AddSystem(CreateInputSystem(true));
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    audio = engine.AddSystem(std::make_unique<RecordingAudioSystem>());
  }

  SceneObject* Floor(float top = 0) {
    SceneObject* f = engine.CreateObject("Floor");
    f->tag = "Ground";
    f->SetPosition(Vec3(0, top - 0.5f, 0));
    f->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    return f;
  }

  SceneObject* Camera(Vec3 at, Vec3 lookAt) {
    SceneObject* c = engine.CreateObject("Main Camera");
    c->tag = "MainCamera";
    c->SetPosition(at);
    c->LookAt(lookAt);
    return c;
  }

  AnimalController* Cat(Vec3 at = Vec3(0)) {
    SceneObject* o = engine.CreateObject("Cat");
    o->layer = 2;
    o->SetPosition(at);
    o->AddComponent<PhysicsBody>();
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.18f;
    capsule->height = 0.7f;
    capsule->direction = 2;
    capsule->center = Vec3(0, 0.18f, 0);  // resting on its feet
    auto* animator = o->AddComponent<Animator>();
    std::string error;
    animator->controller = Assets::Load<AnimatorController>("Animation/cat", &error);
    EXPECT_TRUE(animator->controller) << error;
    animator->animatePhysics = true;
    o->AddComponent<AudioSource>();
    return o->AddComponent<AnimalController>();
  }

  void Input(const std::string& line) { ASSERT_EQ(input->Command(line), "") << line; }
  // One frame of one physics step.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  void Seconds(float s) { Step(static_cast<int>(s / Time::kFixedDeltaTime + 0.5f)); }
  // Lets a cat placed on the floor settle on it.
  void Settle(AnimalController* cat) {
    for (int i = 0; i < 200 && !cat->isGrounded; ++i) Step();
    for (int i = 0; i < 100 && !(cat->animator->IsName("Grounded") && !cat->animator->IsInTransition()); ++i) Step();
    ASSERT_TRUE(cat->isGrounded);
    ASSERT_EQ(cat->animator->CurrentStateName(), "Grounded");
  }

  InputSystem* input = nullptr;
  AudioSystem* audio = nullptr;
};

}  // namespace hc::test
