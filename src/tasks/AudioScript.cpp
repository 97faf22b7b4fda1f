#include "tasks/AudioScript.h"

namespace hc {

std::vector<std::string>& AudioScript::Heard() {
  static std::vector<std::string> heard;
  return heard;
}

void AudioScript::PlayOneShot(const std::string& clip) {
  if (clip.empty()) return;  // a missing clip plays nothing
  Heard().push_back(clip);
}

void AudioScript::Describe(TypeBuilder<AudioScript>& b) {
  b.Field("clickClip", &AudioScript::clickClip)
      .Field("levelCompleteClip", &AudioScript::levelCompleteClip)
      .Field("brokenNoise", &AudioScript::brokenNoise)
      .Field("coinSound", &AudioScript::coinSound)
      .Field("mouseDie", &AudioScript::mouseDie)
      .Field("levelfailed", &AudioScript::levelfailed)
      .Operation("PlayClickSound", &AudioScript::PlayClickSound)
      .Operation("PlayNoiseSound", &AudioScript::PlayNoiseSound)
      .Operation("PlayLevelCompleteSound", &AudioScript::PlayLevelCompleteSound)
      .Operation("PlayCoinSound", &AudioScript::PlayCoinSound)
      .Operation("PlayLevelFailedSound", &AudioScript::PlayLevelFailedSound)
      .Operation("PlayMouseSound", &AudioScript::PlayMouseSound);
}

}  // namespace hc
