/*
 * Queues storage notices each frame and releases the oldest once no toast is current.
 */
#include "app/StorageUpkeep.h"

#include "platform/device/DeviceServices.h"
#include "platform/storage/StorageNotices.h"
#include "platform/storage/StoredSettings.h"

namespace hc {

void StorageUpkeep::OnFrameEnd() {
  StoredSettings::Current().RetryPending();
  for (std::string& line : TakeStorageNotices()) waiting_.push_back(std::move(line));
  DeviceServices* device = DeviceServices::Current();
  // Without a device, or while a toast is up, notices stay queued for a later frame.
  if (device == nullptr || waiting_.empty() || !device->CurrentToast().empty()) return;
  device->ShowToast(std::move(waiting_.front()));
  waiting_.pop_front();
}

}  // namespace hc
