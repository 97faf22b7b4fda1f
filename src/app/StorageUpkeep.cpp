#include "app/StorageUpkeep.h"

#include "platform/device/DeviceServices.h"
#include "platform/storage/StorageNotices.h"
#include "platform/storage/StoredSettings.h"
#include "progress/DataManager.h"

namespace hc {

void StorageUpkeep::OnFrameEnd() {
  // Twice a second is soon enough for a write that waits, and a full disk is
  // not asked again every frame.
  if (frames_++ % kRetryFrames == 0) {
    StoredSettings::RetryPending();
    if (DataManager* files = DataManager::instance.Get()) files->RetryPendingSave();
  }
  for (std::string& line : TakeStorageNotices()) waiting_.push_back(std::move(line));
  DeviceServices* device = DeviceServices::Current();
  if (device == nullptr || waiting_.empty() || !device->CurrentToast().empty()) return;
  device->ShowToast(std::move(waiting_.front()));
  waiting_.pop_front();
}

}  // namespace hc
