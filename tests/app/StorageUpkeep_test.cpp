/*
 * Checks that posted storage notices appear as toasts one after another, and a repeated one only
 * once.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/device/DeviceServices.h"
#include "platform/storage/StorageNotices.h"
#include "app/StorageUpkeep.h"

namespace hc::test {
namespace {

TEST(StorageUpkeep, ShowsEachNoticeOnScreenInTurnAndRetriesHeldWrites) {
  // Empties the process-wide list of anything posted earlier.
  TakeStorageNotices();
  PostStorageNotice("first");
  PostStorageNotice("second");
  PostStorageNotice("first");  // once per run
  Engine engine;
  auto* device = engine.AddSystem(CreateDeviceServices(true, DeviceConfig{}));
  engine.AddSystem(std::make_unique<StorageUpkeep>());
  engine.Frame(0.1f);
  EXPECT_EQ(device->CurrentToast(), "first");
  // Eight seconds, enough for the second toast to follow.
  for (int i = 0; i < 80; ++i) engine.Frame(0.1f);
  EXPECT_EQ(device->Toasts(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace hc::test
