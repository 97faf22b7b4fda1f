#pragma once
// The scene's sound-effect player as the level, the menus and the replay
// controls reach it. The game's player lives with the tasks, which build on
// those folders, so it implements this interface from above and they find it
// here, typed, through the engine's list of the components that implement it.
namespace hc {

class SoundEffectPlayer {
 public:
  virtual ~SoundEffectPlayer() = default;
  // Each plays its effect once, on top of whatever already plays.
  virtual void PlayClickSound() = 0;
  virtual void PlayLevelCompleteSound() = 0;
  virtual void PlayLevelFailedSound() = 0;

  // The first player on an active object of the running engine; nullptr when
  // there is none (a scene run on its own), and then there is no sound.
  static SoundEffectPlayer* Current();
};

}  // namespace hc
