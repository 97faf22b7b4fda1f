/*
 * Finds the running engine's sound-effect player, or nullptr without an engine or player.
 */
#include "platform/audio/SoundEffectPlayer.h"

#include "platform/core/Engine.h"

namespace hc {

SoundEffectPlayer* SoundEffectPlayer::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->FindComponent<SoundEffectPlayer>() : nullptr;
}

}  // namespace hc
