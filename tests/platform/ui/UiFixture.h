#pragma once
// A running engine with the scripted input twin and the UI system, and helpers
// to build widget trees in code.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace hc {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    static bool registered = [] {
      RegisterUiTypes(TypeRegistry::Global());
      return true;
    }();
    (void)registered;
    input = engine.AddSystem(std::make_unique<ScriptedInputSystem>());
    input->SetScreenSize(1920, 1080);
    ui = engine.AddSystem(std::make_unique<UiSystem>());
    canvas = engine.CreateObject("Canvas")->AddComponent<Canvas>()->Owner().GetComponent<Canvas>();
  }

  SceneObject& CanvasObject() { return canvas->Owner(); }

  // A child element with a fixed size, centered on `center` in reference units
  // (anchored at the top left of the parent).
  SceneObject* Element(const char* name, SceneObject& parent, Vec2 center, Vec2 size) {
    SceneObject* o = engine.CreateObject(name, &parent);
    auto* r = o->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = Vec2(0);
    r->pivot = Vec2(0.5f);
    r->position = center;
    r->size = size;
    return o;
  }

  void Frame() { engine.Frame(1.0f / 60.0f); }
  void Command(const std::string& line) { ASSERT_EQ(input->Command(line), ""); }

  Engine engine;
  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace hc
