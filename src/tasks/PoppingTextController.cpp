#include "tasks/PoppingTextController.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "tasks/FloatingText.h"

namespace hc {

void PoppingTextController::Initialize() {
  canvas = Engine::Current().Find("Canvas");
  if (!pointPoptext) {
    std::string error;
    pointPoptext = Assets::Load<Template>("Prefabs/PopUptextparent", &error);
    if (!pointPoptext) Log::Error(error.empty() ? "Prefabs/PopUptextparent is missing" : error);
  }
}

SceneObject* PoppingTextController::Createfloatingtext(std::string text, const SceneObject& location) {
  SceneObject* root = canvas.Get();
  Camera* camera = Camera::Main();
  if (!pointPoptext || !root || !camera) {
    Log::Error("PoppingTextController: no floating text without the template, the Canvas and a main camera");
    return nullptr;
  }
  SceneObject* copy = Spawn(*pointPoptext);
  if (!copy) return nullptr;
  // Pixels from the bottom-left corner, y up, in window coordinates.
  const Vec3 screen = camera->WorldToScreenPoint(location.Position());
  copy->SetParent(root, false);
  // The HUD lays out in reference units from its top-left corner; a canvas
  // not laid out yet counts as 1:1.
  const Canvas* c = root->GetComponent<Canvas>();
  const float scale = c && c->Scale() > 0 ? c->Scale() : 1.0f;
  UiRect* rect = copy->GetComponent<UiRect>();
  if (!rect) rect = copy->AddComponent<UiRect>();
  rect->anchorMin = rect->anchorMax = {0, 1};
  rect->position = {screen.x / scale, -screen.y / scale};
  if (auto* floating = copy->GetComponent<FloatingText>()) floating->SetText(std::move(text));
  return copy;
}

}  // namespace hc
