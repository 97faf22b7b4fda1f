/*
 * Gives the cat its footsteps, landing thuds and purr, worked out each frame from its body's
 * velocity, its grounded flag and its steering input. The start step loads the banks, sets up two
 * sound sources and notes where the rugs lie; the frame step relies on all three. Steps and thuds
 * are one-shots on the first source, while the purr loops on the second, so its fading volume
 * leaves them alone. Each footstep looks up the floor under the cat at that moment and picks its
 * bank by name.
 */
#include "tasks/CatSounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "tasks/AudioScript.h"

namespace hc {
namespace {

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte in a name
  // can be.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matches substrings, so "mat" is also found inside "doormat"; the words must be lower case, as
// the names are by then.
bool Has(const std::string& s, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return s.find(w) != std::string::npos; });
}

}  // namespace

std::string CatSounds::SurfaceOfName(const std::string& name) {
  // The first group that matches wins: "Bath/Mat" is a rug though "bath" is also a tile word, and
  // "Kitchen/Counter/Top" is tile.
  const std::string n = Lower(name);
  if (Has(n, {"garden", "grass", "lawn", "bush", "flower"})) return "grass";
  if (Has(n, {"rug", "mat", "carpet", "bed", "mattress", "sofa", "couch", "cushion", "pillow", "armchair"}))
    return "rug";
  if (Has(n, {"kitchen", "bath", "sink", "counter", "tile", "toilet", "shower"})) return "tile";
  return "wood";
}

AnimalController* CatSounds::Cat() const { return GetComponent<AnimalController>(); }

void CatSounds::OnStart() {
  // Loaded now, not at the first step on each floor: no hitch in play.
  for (const char* bank : {"step_wood", "step_tile", "step_rug", "step_grass", "thud"}) SoundBank(bank);
  paws_ = GetComponent<AudioSource>();
  if (!paws_) paws_ = Owner().AddComponent<AudioSource>();
  paws_->spatial = true;  // its meow too comes from the cat
  // Added only after the lookup above, which could otherwise return this source as the paws' one.
  AudioSource* purr = Owner().AddComponent<AudioSource>();
  purr->clip = SoundBank("purr");
  purr->loop = true;
  purr->spatial = true;
  purr->volume = 0;
  purr_ = purr;
  // Rugs and mats: flat things on the floor without colliders of their own.
  patches_.clear();
  if (Engine* e = Engine::CurrentOrNull())
    for (SceneObject* o : e->AllObjects()) {
      const std::string n = Lower(o->name);
      if (!Has(n, {"rug", "mat"}) || o == &Owner()) continue;
      const Vec3 p = o->Position(), s = o->LossyScale();
      if (s.y > 0.1f || p.y > 0.2f) continue;  // a mat hung on a wall or a thick pad is no floor
      // The box is taken once, along the world axes: a rug at x 1 with scale 2 covers x from 0 to
      // 2.
      patches_.push_back({p.x - s.x / 2, p.x + s.x / 2, p.z - s.z / 2, p.z + s.z / 2, p.y + s.y / 2, "rug"});
    }
}

std::string CatSounds::Surface() const {
  const Vec3 at = Owner().Position();
  // Rugs go first, since the ray below would pass through them to the floor.
  for (const auto& p : patches_)
    if (at.x >= p.minX && at.x <= p.maxX && at.z >= p.minZ && at.z <= p.maxZ && std::fabs(at.y - p.top) < 0.15f)
      return p.surface;
  RaycastHit hit;
  // Starting 0.3 above the cat, the ray reaches 0.7 below it, and a floor level with its position
  // is still hit.
  if (!Physics::Raycast(at + Vec3(0, 0.3f, 0), Vec3(0, -1, 0), 1.0f, hit) || !hit.object) return "wood";
  // The floor's own name, or the furniture's it belongs to ("Kitchen/Counter/Top").
  return SurfaceOfName(hit.object->Path());
}

void CatSounds::Step(float volume) {
  AudioSource* paws = paws_.Get();
  auto clip = SoundBank("step_" + Surface());
  if (paws && clip) paws->PlayOneShotAt(clip, Owner().Position(), volume);
}

void CatSounds::OnFrame() {
  AnimalController* cat = Cat();
  const float dt = Time::DeltaTime();
  // With no time passing, timers, distance and purr stay as they are.
  if (!cat || dt <= 0) return;
  PhysicsBody* body = cat->rigidBody.Get();
  const Vec3 v = body ? body->velocity : Vec3(0);
  const float speed = std::hypot(v.x, v.z);
  const bool grounded = cat->isGrounded;
  if (!grounded) {
    // The fastest fall is kept because the landing frame's velocity may already have been stopped
    // by the floor.
    fallSpeed_ = std::max(fallSpeed_, -v.y);
  } else if (!wasGrounded_) {
    // Down again: paws first, then the body, as hard as the fall.
    if (fallSpeed_ > 1) Step(std::min(1.0f, stepVolume * 2));
    if (fallSpeed_ > thudFrom) {
      // Halfway between thudFrom and thudFull gives half of thudVolume; a fall barely over
      // thudFrom still gets 0.15 of it.
      const float k = thudVolume * std::clamp((fallSpeed_ - thudFrom) / (thudFull - thudFrom), 0.15f, 1.0f);
      if (AudioSource* paws = paws_.Get()) paws->PlayOneShotAt(SoundBank("thud"), Owner().Position(), k);
    }
    fallSpeed_ = 0;
    travelled_ = 0;
  }
  wasGrounded_ = grounded;

  if (grounded && speed > 0.2f) {
    // At speed 2.6 the gait is 0.5: the stride is midway between walk and run, and steps are 1.5
    // times stepVolume.
    const float gait = std::clamp((speed - 0.6f) / 4.0f, 0.0f, 1.0f);  // 0 at a walk, 1 at a run
    const float halfStride = 0.5f * (walkStride + (runStride - walkStride) * gait);
    travelled_ += speed * dt;
    if (travelled_ >= halfStride) {
      // The remainder carries over, so the step rhythm does not depend on the frame rate.
      travelled_ -= halfStride;
      Step(stepVolume * (1 + gait));
    }
  }

  const bool resting = grounded && speed < 0.05f && std::fabs(cat->horizontal) < 0.01f && std::fabs(cat->vertical) < 0.01f;
  restFor_ = resting ? restFor_ + dt : 0;
  const float target = restFor_ >= purrAfter ? purrVolume : 0.0f;
  const float stepLevel = purrVolume * dt / std::max(purrFade, 1e-3f);
  // Rises from silence to purrVolume in purrFade seconds and falls four times as fast, never
  // passing the target.
  purrLevel_ = target > purrLevel_ ? std::min(target, purrLevel_ + stepLevel) : std::max(target, purrLevel_ - 4 * stepLevel);
  if (AudioSource* purr = purr_.Get()) {
    purr->volume = purrLevel_;
    if (purrLevel_ > 0 && !purr->IsPlaying()) purr->Play();
    if (purrLevel_ <= 0 && purr->IsPlaying()) purr->Stop();
  }
}

void CatSounds::Describe(TypeBuilder<CatSounds>& b) {
  b.Field("walkStride", &CatSounds::walkStride)
      .Field("runStride", &CatSounds::runStride)
      .Field("stepVolume", &CatSounds::stepVolume)
      .Field("thudFrom", &CatSounds::thudFrom)
      .Field("thudFull", &CatSounds::thudFull)
      .Field("thudVolume", &CatSounds::thudVolume)
      .Field("purrAfter", &CatSounds::purrAfter)
      .Field("purrVolume", &CatSounds::purrVolume)
      .Field("purrFade", &CatSounds::purrFade);
}

}  // namespace hc
