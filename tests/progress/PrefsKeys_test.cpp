/*
 * Checks the preference keys against an in-memory settings store: what they read when nothing is
 * stored, how the on/off helpers interpret an integer, and which key string a write lands under.
 * The fixture opens the store before a test body and closes it afterwards, and the defaults test
 * relies on finding it without entries.
 */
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
  EXPECT_EQ(PrefsKeys::coin.Get(), 0);
  EXPECT_TRUE(PrefsKeys::SoundOn());
  EXPECT_TRUE(PrefsKeys::VibrationOn());
  EXPECT_EQ(PrefsKeys::index.Get(), 0);
  EXPECT_EQ(PrefsKeys::task.Get(), 0);
  EXPECT_FALSE(PrefsKeys::AdsRemoved());
  EXPECT_EQ(PrefsKeys::RemoveAds.Get(), 0);
  EXPECT_EQ(PrefsKeys::TotalEarning.Get(), 0);
  EXPECT_EQ(PrefsKeys::UnlockedLevel.Get(), 0);
  EXPECT_EQ(PrefsKeys::cash.Get(), 0.0f);
  for (int p = 0; p < PrefsKeys::kCatKeyCount; ++p) EXPECT_EQ(PrefsKeys::GetCat(p), 0) << PrefsKeys::CatKeyName(p);
  EXPECT_EQ(PrefsKeys::CatKeyName(0), "cat1");
  EXPECT_EQ(PrefsKeys::CatKeyName(7), "cat8");
  EXPECT_TRUE(StoredSettings::Current().Entries().empty()) << "reading writes nothing";
}

// Both helpers must compare with 1 exactly: 2 and -1 read as off, so a mere non-zero test would
// fail here.
TEST_F(PrefsKeysTest, OnlyExactlyOneSwitchesSoundAndVibrationOn) {
  for (const auto& [stored, on] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
    PrefsKeys::sound.Set(stored);
    PrefsKeys::vibration.Set(stored);
    EXPECT_EQ(PrefsKeys::SoundOn(), on) << stored;
    EXPECT_EQ(PrefsKeys::VibrationOn(), on) << stored;
  }
}

// Reads back by literal string, so a renamed key fails even if its own Set and Get still agree.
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
