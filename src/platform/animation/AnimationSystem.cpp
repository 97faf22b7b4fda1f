/*
 * Keeps a list of handles to enabled animators and steps them from two engine callbacks, physics
 * and frame, with each animator's animatePhysics flag choosing which one applies. It also
 * registers the loaders that read clip and controller files for Assets. A controller's loader
 * fetches its clips through Assets as well.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/SafeFile.h"

namespace hc {

void AnimationSystem::Add(Animator& animator) {
  Handle h = animator.GetHandle();
  // Adding twice keeps one entry; a duplicate would advance the animator twice per step.
  if (std::find(animators_.begin(), animators_.end(), h) == animators_.end()) animators_.push_back(h);
}

void AnimationSystem::Remove(Animator& animator) { std::erase(animators_, animator.GetHandle()); }

void AnimationSystem::OnPhysicsStep(float dt) { StepAll(dt, true); }

void AnimationSystem::OnAnimate(float dt) { StepAll(dt, false); }

void AnimationSystem::StepAll(float dt, bool physics) {
  // Animators destroyed without being removed leave dead handles, dropped here before the copy is
  // made.
  std::erase_if(animators_, [](Handle h) { return HandleTable::Resolve(h) == nullptr; });
  // A step may enable or disable animators (hooks, events): walk a copy.
  std::vector<Handle> list = animators_;
  for (Handle h : list) {
    // Resolved anew on each turn, because an earlier animator's step may have destroyed or
    // disabled this one. One added meanwhile waits for the next pass.
    auto* a = dynamic_cast<Animator*>(static_cast<Component*>(HandleTable::Resolve(h)));
    if (!a || a->IsRemoving() || !a->IsActiveAndEnabled() || a->animatePhysics != physics) continue;
    a->Step(dt);
  }
}

namespace {

bool ReadAsset(std::string_view assetPath, std::string& text, std::string& file, std::string& error) {
  std::filesystem::path path = Assets::Resolve(assetPath, ".json", &error);
  if (path.empty()) return false;
  file = path.string();
  std::string why;
  // The limit is 16 * 2^20 bytes, or 16 MiB.
  if (!ReadRegularFile(path, 16u << 20, text, why)) {
    error = file + ": cannot be read (" + why + ")";
    return false;
  }
  return true;
}

}  // namespace

void RegisterAnimationTypes(TypeRegistry& registry) {
  registry.Add<Animator>();
  Assets::RegisterLoader(AnimationClip::kAssetKind, [](std::string_view assetPath, std::string& error) {
    std::string text, file;
    if (!ReadAsset(assetPath, text, file, error)) return std::shared_ptr<const void>();
    return std::shared_ptr<const void>(ParseAnimationClip(text, file, error));
  });
  Assets::RegisterLoader(AnimatorController::kAssetKind, [](std::string_view assetPath, std::string& error) {
    std::string text, file;
    if (!ReadAsset(assetPath, text, file, error)) return std::shared_ptr<const void>();
    ClipResolver clips = [](std::string_view clipPath, std::string& e) {
      return Assets::Load<AnimationClip>(clipPath, &e);
    };
    return std::shared_ptr<const void>(ParseAnimatorController(text, file, clips, error));
  });
}

}  // namespace hc
