/*
 * Resets, one static at a time, the state that one test could leave to the next; further state of
 * this kind needs its own line here.
 */
#include "support/HeadlessEngine.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/StoredSettings.h"
#include "progress/DataManager.h"

namespace hc::test {

void ResetProcessState() {
  Log::SetEcho(false);
  Log::Clear();
  StoredSettings::UseInMemory();
  DataManager::instance = nullptr;
  Time::SetTimeScale(1);
  AudioListener::SetMasterVolume(1);
}

}  // namespace hc::test
