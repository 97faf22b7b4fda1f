#include <gtest/gtest.h>

#include "platform/storage/StoredSettings.h"
#include "platform/storage/backend/SettingsStore.h"
#include "progress/PrefsKeys.h"

namespace hc {
namespace {

class PrefsKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { StoredSettings::UseInMemory(); }
  void TearDown() override { StoredSettings::Close(); }
};

TEST_F(PrefsKeysTest, AFreshInstallReadsEveryDefault) {
  using namespace PrefsKeys;
  EXPECT_EQ(coin.Get(), 0);
  EXPECT_TRUE(SoundOn());
  EXPECT_TRUE(VibrationOn());
  EXPECT_EQ(index.Get(), 0);
  EXPECT_EQ(task.Get(), 0);
  EXPECT_FALSE(AdsRemoved());
  EXPECT_EQ(RemoveAds.Get(), 0);
  EXPECT_EQ(TotalEarning.Get(), 0);
  EXPECT_EQ(UnlockedLevel.Get(), 0);
  EXPECT_EQ(cash.Get(), 0.0f);
  for (int p = 0; p < kCatKeyCount; ++p) EXPECT_EQ(GetCat(p), 0) << CatKeyName(p);
  EXPECT_EQ(CatKeyName(0), "cat1");
  EXPECT_EQ(CatKeyName(7), "cat8");
  EXPECT_TRUE(StoredSettings::Current().Entries().empty()) << "reading writes nothing";
}

TEST_F(PrefsKeysTest, OnlyExactlyOneSwitchesSoundAndVibrationOn) {
  for (const auto& [stored, on] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
    PrefsKeys::sound.Set(stored);
    PrefsKeys::vibration.Set(stored);
    EXPECT_EQ(PrefsKeys::SoundOn(), on) << stored;
    EXPECT_EQ(PrefsKeys::VibrationOn(), on) << stored;
  }
}

TEST_F(PrefsKeysTest, WritesLandUnderTheExactKeyNames) {
  PrefsKeys::coin.Set(15);
  PrefsKeys::catSelected.Set(3);
  PrefsKeys::SetCat(1, 1);
  PrefsKeys::RateUs.Set(1);
  EXPECT_EQ(StoredSettings::GetInt("coin"), 15);
  EXPECT_EQ(StoredSettings::GetInt("catSelected"), 3);
  EXPECT_EQ(StoredSettings::GetInt("cat2"), 1);
  EXPECT_EQ(StoredSettings::GetInt("RateUs"), 1);
  EXPECT_EQ(StoredSettings::GetInt("Coin", -1), -1);
}

}  // namespace
}  // namespace hc
