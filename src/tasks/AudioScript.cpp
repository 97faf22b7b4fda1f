#include "tasks/AudioScript.h"

#include <algorithm>
#include <utility>

#include "cat/AnimalController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "tasks/BrokenThings.h"

namespace hc {

std::shared_ptr<const AudioClip> SoundBank(std::string_view name) {
  std::string error;
  return Assets::Load<AudioClip>("Sounds/" + std::string(name), &error);
}

void AudioScript::PlayOneShot(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip) return;  // a missing clip plays nothing
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

std::string AudioScript::MaterialOf(const SceneObject& thing) {
  if (auto* b = thing.GetComponent<BrokenThings>(); b && !b->material.empty()) return b->material;
  // The house's loose things by their tags.
  static const std::pair<const char*, const char*> kByTag[] = {
      {"glass", "glass"}, {"plate", "china"},   {"cup", "china"},    {"vase", "china"}, {"book", "paper"},
      {"trash", "paper"}, {"TV", "plastic"},    {"key", "metal"},    {"milk", "glass"}, {"bowl", "china"},
  };
  for (const auto& [tag, material] : kByTag)
    if (thing.CompareTag(tag)) return material;
  return "wood";
}

void AudioScript::OnStart() {
  // The house's banks are loaded with the scene, not at their first play,
  // so a first crash never stalls a frame.
  for (const char* material : {"glass", "china", "wood", "paper", "metal", "plastic"}) {
    SoundBank(std::string("break_") + material);
    SoundBank(std::string("land_") + material);
  }
  for (const char* bank : {"squeak", "gate", "grumble"}) SoundBank(bank);
}

void AudioScript::PlayNoiseSound(const SceneObject& thing, bool broke, float strength) {
  auto* source = GetComponent<AudioSource>();
  if (!source) return;
  const std::string material = MaterialOf(thing);
  std::shared_ptr<const AudioClip> clip;
  if (broke && material == "china") clip = brokenNoise;
  else clip = SoundBank((broke ? "break_" : "land_") + material);
  if (!clip) clip = brokenNoise;
  if (!clip) return;
  // Some headroom: a crash at full strength over the music must not clip the mix.
  source->PlayOneShotAt(clip, thing.Position(), kNoiseVolume * std::clamp(strength, 0.0f, 1.0f));
}

void AudioScript::PlayAt(std::string_view bank, Vec3 position, float volume) {
  auto* source = GetComponent<AudioSource>();
  auto clip = SoundBank(bank);
  if (source && clip) source->PlayOneShotAt(clip, position, volume);
}

// Mice about the cat give themselves away now and then; only the nearest one
// within reach squeaks, so a room full of mice is no choir.
void AudioScript::Squeak() {
  AnimalController* cat = AnimalController::instance.Get();
  Engine* engine = Engine::CurrentOrNull();
  if (!cat || !engine) return;
  const Vec3 at = cat->Owner().Position();
  SceneObject* nearest = nullptr;
  float best = squeakDistance;
  for (SceneObject* m : engine->FindAllWithTag("mouse")) {
    if (!m->ActiveInHierarchy() || m->IsRemoving()) continue;
    const float d = glm::length(m->Position() - at);
    if (d < best) best = d, nearest = m;
  }
  if (nearest) PlayAt("squeak", nearest->Position(), 0.7f);
}

float AudioScript::NextSqueakWait() {
  // Its own fixed-seed sequence, not the frame loop's generator: what the
  // house sounds like never moves what the game draws from it.
  squeakRng_ = squeakRng_ * 6364136223846793005ull + 1442695040888963407ull;
  const float unit = Random::UnitFloat(squeakRng_);
  return squeakEvery + (squeakEveryMost - squeakEvery) * unit;
}

void AudioScript::OnFrame() {
  if (nextSqueak_ < 0) nextSqueak_ = NextSqueakWait();
  nextSqueak_ -= Time::DeltaTime();
  if (nextSqueak_ > 0) return;
  nextSqueak_ = NextSqueakWait();
  Squeak();
}

void AudioScript::Describe(TypeBuilder<AudioScript>& b) {
  b.Field("clickClip", &AudioScript::clickClip)
      .Field("levelCompleteClip", &AudioScript::levelCompleteClip)
      .Field("brokenNoise", &AudioScript::brokenNoise)
      .Field("coinSound", &AudioScript::coinSound)
      .Field("mouseDie", &AudioScript::mouseDie)
      .Field("levelfailed", &AudioScript::levelfailed)
      .Field("squeakEvery", &AudioScript::squeakEvery)
      .Field("squeakEveryMost", &AudioScript::squeakEveryMost)
      .Field("squeakDistance", &AudioScript::squeakDistance)
      .Operation("PlayClickSound", &AudioScript::PlayClickSound)
      .Operation("PlayNoiseSound", static_cast<void (AudioScript::*)()>(&AudioScript::PlayNoiseSound))
      .Operation("PlayLevelCompleteSound", &AudioScript::PlayLevelCompleteSound)
      .Operation("PlayCoinSound", &AudioScript::PlayCoinSound)
      .Operation("PlayLevelFailedSound", &AudioScript::PlayLevelFailedSound)
      .Operation("PlayMouseSound", &AudioScript::PlayMouseSound);
}

}  // namespace hc
