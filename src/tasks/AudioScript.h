#pragma once
// The scene's sound-effect player: every effect plays once as a one-shot on
// the sound source of this object, so overlapping effects mix instead of
// cutting each other off, and all of them follow the master volume.
// Published in `instance` when created; the latest one wins.
//
// Beyond the six named clips it plays the house's other sounds where they
// happen (panned and softened by their place before the camera): a thing
// breaking or landing by its material, the gate, the resident's grumble and
// the squeaks of mice near the cat. Those come from the banks of takes in
// assets/sounds/ by name ("Sounds/break_glass"); a bank that is missing
// falls back to `brokenNoise`, or plays nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/core/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class AudioScript : public Behaviour, public SoundEffectPlayer {
  HC_COMPONENT(AudioScript)
 public:
  std::shared_ptr<const AudioClip> clickClip;
  std::shared_ptr<const AudioClip> levelCompleteClip;
  std::shared_ptr<const AudioClip> brokenNoise;
  std::shared_ptr<const AudioClip> coinSound;
  std::shared_ptr<const AudioClip> mouseDie;
  std::shared_ptr<const AudioClip> levelfailed;
  static inline Ref<AudioScript> instance;
  // Seconds between two squeaks of the mice near the cat, at least and at most.
  float squeakEvery = 4;
  float squeakEveryMost = 9;
  float squeakDistance = 7;  // metres from the cat within which a mouse squeaks
  static constexpr float kNoiseVolume = 0.7f;  // a break or landing at full strength

  void PlayClickSound() override { PlayOneShot(clickClip); }
  void PlayNoiseSound() { PlayOneShot(brokenNoise); }
  void PlayLevelCompleteSound() override { PlayOneShot(levelCompleteClip); }
  void PlayCoinSound() { PlayOneShot(coinSound); }
  void PlayLevelFailedSound() override { PlayOneShot(levelfailed); }
  void PlayMouseSound() { PlayOneShot(mouseDie); }

  // The noise of `thing` breaking (or landing whole), by its material, where
  // it is; `strength` 0..1 scales it (a gentle landing is quieter). China,
  // the house's usual breakable, breaks with `brokenNoise` itself.
  void PlayNoiseSound(const SceneObject& thing, bool broke, float strength = 1);
  // A bank ("gate", "grumble", "squeak") at a world position.
  void PlayAt(std::string_view bank, Vec3 position, float volume = 1);

  // The material a thing sounds like: glass, china, wood, paper, metal or
  // plastic; its BrokenThings' `material` when set, otherwise told by its tag.
  static std::string MaterialOf(const SceneObject& thing);

  void OnCreate() override { instance = this; }
  void OnStart() override;
  void OnFrame() override;

  static void Describe(TypeBuilder<AudioScript>& b);

 private:
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip);
  void Squeak();
  float NextSqueakWait();
  uint64_t squeakRng_ = 0x5eed;
  float nextSqueak_ = -1;  // seconds of game time until the next squeak; <0 before the first frame
};

// A bank of takes by its name under Sounds/, loaded once; nullptr when there
// is no such bank.
std::shared_ptr<const AudioClip> SoundBank(std::string_view name);

}  // namespace hc
