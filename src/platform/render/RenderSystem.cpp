/*
 * Turns the scene's enabled components into plain frame data and runs the begin, draw and present
 * steps that a backend fills in. OnRender calls BeginFrame, then Gather and DrawFrame, while a
 * headless backend only notes that a frame passed and LastFrame gathers on demand. OnPresent
 * follows, handing over the 2D list and emptying it for the next frame. Gather keeps frame_.items
 * and modelSources_ the same length, so one index names the same slot in both.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/backend/GlRenderSystem.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/ParticleEmitter.h"

namespace hc {

bool RenderSystem::Screenshot(const std::string& file, std::string* error) {
  Texture image;
  if (!ReadPixels(image)) {
    if (error) *error = IsHeadless() ? "the headless renderer draws no picture" : "no frame has been drawn yet";
    return false;
  }
  return WritePng(file, image, error);
}

void RenderSystem::OnAnimate(float dt) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  for (ParticleEmitter* e : engine->FindComponents<ParticleEmitter>())
    if (e->IsEnabled()) e->Simulate(dt);
}

void RenderSystem::Gather() {
  frame_.views.clear();
  frame_.particles.clear();
  frame_.light = {};
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    frame_.items.clear();
    modelSources_.clear();
    return;
  }

  std::vector<Camera*> cameras;
  for (Camera* c : engine->FindComponents<Camera>())
    if (c->IsEnabled()) cameras.push_back(c);
  // Stable, so cameras of equal depth keep the order FindComponents gave them; lower depths draw
  // first.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras) frame_.views.push_back(c->MakeView());

  // Last frame's items are overwritten in place: most renderers keep their
  // texture from frame to frame, and an unchanged texture costs no reference
  // count traffic this way.
  std::size_t count = 0;
  for (MeshRenderer* m : engine->FindComponents<MeshRenderer>()) {
    if (!m->IsEnabled()) continue;
    if (count == frame_.items.size()) {
      frame_.items.emplace_back();
      modelSources_.resize(count + 1);
      modelSources_[count] = {};
    }
    ModelSource& source = modelSources_[count];
    DrawItem& d = frame_.items[count++];
    d.shape = m->mesh;
    const SceneObject& owner = m->Owner();
    // The stored matrix is reused only if this slot last held the same renderer, its object's
    // stamp is unchanged and it is drawn as placed. When an earlier renderer is disabled, later
    // ones move down a slot, the handles differ and their matrices are fetched again.
    if (source.renderer != m->GetHandle() || source.stamp != owner.TransformStamp() || !owner.DrawnAsPlaced()) {
      d.model = owner.DrawnLocalToWorld();
      source = {m->GetHandle(), owner.TransformStamp()};
    }
    d.color = m->color;
    // Fade scales the alpha: 0.8 at fade 0.5 gives 0.4, and a negative fade counts as 0.
    if (m->fade < 1) d.color.a *= std::max(m->fade, 0.0f);
    if (d.texture != m->texture) d.texture = m->texture;
    d.layer = m->Owner().layer;
    d.castShadows = m->castShadows;
    d.receiveShadows = m->receiveShadows;
  }
  // Drops slots left from a frame with more enabled renderers.
  frame_.items.resize(count);
  modelSources_.resize(count);
  if (Light* l = Light::Main()) frame_.light = l->MakeLight();
  if (!shadows_) frame_.light.shadows = false;
  for (ParticleEmitter* e : engine->FindComponents<ParticleEmitter>())
    if (e->IsEnabled()) e->AppendPoints(frame_.particles);
}

void RenderSystem::OnRender() {
  // Comes before the suspended test because the GL backend takes the window's close request here.
  BeginFrame();
  if (suspended_) return;
  if (IsHeadless()) {
    gatherWhenAsked_ = true;
    return;
  }
  Gather();
  DrawFrame(frame_);
}

const RenderFrame& RenderSystem::LastFrame() {
  if (gatherWhenAsked_) {
    gatherWhenAsked_ = false;
    Gather();
  }
  return frame_;
}

void RenderSystem::OnPresent() {
  if (suspended_) {
    // Emptied even though nothing is shown, or the 2D drawing of suspended frames would pile up.
    frame2D_.Clear();
    return;
  }
  ++presentedFrames_;
  Present(frame2D_, layerSource_ ? layerSource_() : nullptr);
  // The UI fills a fresh layer each frame; the shown one stays for tests.
  std::swap(presented2D_, frame2D_);
  frame2D_.Clear();
}

std::pair<int, int> RenderSystem::FitWindowSize(int width, int height, std::pair<int, int> desktop) {
  auto fit = [](int v, int least, int most) {
    // A desktop smaller than the minimum wins: 1280 on one 600 wide lowers least from 720 to 600
    // and returns 600. With most at 0 only the minimum applies, so 500 becomes 720.
    if (most > 0) least = std::min(least, most);
    v = std::max(v, least);
    return most > 0 ? std::min(v, most) : v;
  };
  return {fit(width, kMinWindowWidth, desktop.first), fit(height, kMinWindowHeight, desktop.second)};
}

std::unique_ptr<RenderSystem> CreateRenderSystem(const RenderConfig& config, std::string* error) {
  if (config.mode != RenderMode::Headless) {
    std::string why;
    if (auto gl = GlRenderSystem::Create(config, &why)) {
      // The qualified call skips the GL override, so the size is remembered without resizing the
      // window just opened.
      gl->RenderSystem::SetWindowSize(config.width, config.height);
      return gl;
    }
    Log::Error("Rendering: " + why + "; running without a picture");
    if (error) *error = why;
  }
  auto null = std::make_unique<NullRenderSystem>(config);
  null->RenderSystem::SetWindowSize(config.width, config.height);
  return null;
}

}  // namespace hc
