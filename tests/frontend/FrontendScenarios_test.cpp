// The front end's edge cases, each a few scenario lines run by the game
// itself (headless, in the real Home scene) against a fresh data directory;
// cases that share a shape are rows of one table. A case may start from a
// save file written here, so the grid can be shown records no play produces.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "platform/storage/TempDir.h"
#include "progress/PlayerDataCodec.h"

namespace hc {
namespace {

// What one game process left behind. The status starts at -1, so a process that could not be
// started at all fails a check for 0 just as a failed scenario does.
struct Run {
  int status = -1;
  std::string output;
};

// Runs `script` in the Home scene; `save` is written first as the save file.
Run RunHome(const std::string& script, const std::optional<PlayerData>& save = std::nullopt) {
  // The directory must outlive the child process, which reads its script and save from it; pclose
  // below waits for the child before this goes out of scope. A new directory for each run also
  // keeps stored prefs from leaking between cases.
  test::TempDir dir;
  if (save) {
    auto bytes = EncodePlayerData(*save);
    // The unnamed stream is closed, and so flushed, at the end of this statement. A named one
    // would have to be closed before the game starts, or the game could read a half-written file.
    std::ofstream(dir.path() / "io.housecat.game.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const auto file = dir.path() / "case.scenario";
  std::ofstream(file) << script;
  // The quotes let paths with spaces through the shell, and 2>&1 puts the game's error stream into
  // the same captured output.
  const std::string command = std::string("\"") + HC_GAME_BINARY + "\" --headless --scene Home --data-dir \"" +
                              dir.path().string() + "\" --script \"" + file.string() + "\" 2>&1";
  Run r;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // This is the raw wait status, not the exit code: it is 0 only for a normal exit with code 0,
    // so a crash by signal also counts as a failure.
    r.status = pclose(p);
  }
  return r;
}

#define EXPECT_PASSES(run, what) EXPECT_EQ((run).status, 0) << (what) << "\n" << (run).output

// From the menu to the cat panel's adoption view, with `coins` to spend.
std::string ToAdoption(int coins) {
  // The coins are stored before Play is pressed, so the panel opens with the balance already in
  // place. The cat panel opens on its shop view, hence the extra press on the adoption tab.
  return "set-pref coin " + std::to_string(coins) +
         "\nframes 2\npress Canvas/MainMenuPanel/PlayButton\nwait-until Canvas/CatSelectionPanel active 3\nframes 1\n"
         "press Canvas/CatSelectionPanel/AdoptTab\nframes 1\n";
}
std::string Right(int times) {
  std::string s;
  // Each press gets a frame of its own. Browsing starts at position 0, so Right(2) ends on the
  // third cat, whose pref is cat3: positions count from 0, prefs from 1.
  for (int i = 0; i < times; ++i) s += "press Canvas/CatSelectionPanel/RightButton\nframes 1\n";
  return s;
}

// The switches read inverted: a stored 0 shows the switch on and means silence or no vibration.
// The two prefs treat odd values differently. For sound, 2 and -1 mute just as 0 does; for
// vibration, 2 shows the switch off just as 1 does.
TEST(MainMenu, TheStoredSwitchesAreAppliedAtTheStart) {
  struct Case {
    const char* prefs;   // set before the menu scene loads
    const char* expect;  // what the menu shows and what stays stored
  };
  const Case cases[] = {
      {"", "expect field Canvas/MainMenuPanel/Switches/SoundSwitch.isOn false\nexpect volume 1\n"},
      {"set-pref sound 0\n", "expect field Canvas/MainMenuPanel/Switches/SoundSwitch.isOn true\nexpect volume 0\nexpect pref sound 0\n"},
      {"set-pref sound 2\n", "expect field Canvas/MainMenuPanel/Switches/SoundSwitch.isOn true\nexpect volume 0\n"},
      {"set-pref sound -1\n", "expect field Canvas/MainMenuPanel/Switches/SoundSwitch.isOn true\nexpect volume 0\n"},
      {"set-pref sound 1\n", "expect volume 1\nexpect pref sound 1\n"},
      {"set-pref vibration 0\n", "expect field Canvas/MainMenuPanel/Switches/VibrationSwitch.isOn true\nexpect pref vibration 0\n"},
      // Only exactly 0 shows the switch on.
      {"set-pref vibration 2\n", "expect field Canvas/MainMenuPanel/Switches/VibrationSwitch.isOn false\nexpect pref vibration 2\n"},
      {"set-pref vibration 1\n", "expect field Canvas/MainMenuPanel/Switches/VibrationSwitch.isOn false\nexpect pref vibration 1\n"},
  };
  for (const Case& c : cases) {
    // RunHome has already opened Home by the time the prefs are set, so the scene is loaded again
    // to make the menu start with them. The closing line holds for each row: applying a stored
    // vibration setting must not buzz the device.
    const std::string script = std::string(c.prefs) + "load Home\nframes 2\n" + c.expect + "expect device vibrations 0\n";
    EXPECT_PASSES(RunHome(script), c.prefs);
  }
}

TEST(MainMenu, SwitchingSoundAndVibration) {
  // Turning a switch on stores 0 and turning it off stores 1. The sound steps check the pref and
  // the volume together, as one could change without the other.
  EXPECT_PASSES(RunHome("set-pref sound 0\nload Home\nframes 2\n"
                        "toggle Canvas/MainMenuPanel/Switches/SoundSwitch off\nexpect pref sound 1\nexpect volume 1\n"
                        "toggle Canvas/MainMenuPanel/Switches/SoundSwitch on\nexpect pref sound 0\nexpect volume 0\n"
                        // Vibration back on buzzes once; off does not.
                        "toggle Canvas/MainMenuPanel/Switches/VibrationSwitch on\nexpect device vibrations 0\n"
                        "toggle Canvas/MainMenuPanel/Switches/VibrationSwitch off\nexpect device vibrations 1\n"
                        "expect pref vibration 1\n"),
                "switches");
}

TEST(MainMenu, TheBackKeyAsksToQuitWhileHeldAndOnlyOnTheMenu) {
  // The last part releases the key before pressing "no" again. That the dialog now stays closed
  // for two frames shows that the held key was reopening it, not a leftover state of the dialog.
  EXPECT_PASSES(RunHome("frames 2\nkey Escape down\nframes 2\n"
                        "expect active Canvas/MainMenuPanel/ExitDialog true\n"
                        // Held: "no" closes it and the next frame opens it again.
                        "press Canvas/MainMenuPanel/ExitDialog/Card/NoButton\nframes 1\n"
                        "expect active Canvas/MainMenuPanel/ExitDialog true\n"
                        "key Escape up\nframes 1\npress Canvas/MainMenuPanel/ExitDialog/Card/NoButton\nframes 2\n"
                        "expect active Canvas/MainMenuPanel/ExitDialog false\n"),
                "held key");
  // Behind the cat panel the menu does not answer it; the panel's back does.
  EXPECT_PASSES(RunHome(ToAdoption(0) + "key Escape tap\nwait-until Canvas/MainMenuPanel active 3\nframes 3\n"
                        "expect active Canvas/MainMenuPanel/ExitDialog false\nexpect active Canvas/CatSelectionPanel false\n"),
                "back from the cat panel");
  EXPECT_PASSES(RunHome("frames 2\npress Canvas/MainMenuPanel/ExitButton\nframes 1\n"
                        "press Canvas/MainMenuPanel/ExitDialog/Card/YesButton\nexpect device quit\n"),
                "quit");
}

TEST(MainMenu, LinksAndThePlayInterstitialOncePerRun) {
  // From the splash, which asks for the interstitial that the first Play shows.
  EXPECT_PASSES(RunHome("load Splash\nwait-scene Home 2\nframes 2\npress Canvas/MainMenuPanel/Links/RateButton\n"
                        "expect device url \"appstore://details?id=io.housecat.game\"\n"
                        "press Canvas/MainMenuPanel/SettingsButton\nexpect active Canvas/MainMenuPanel/SettingsDialog true\n"
                        "press Canvas/MainMenuPanel/SettingsDialog/Card/CloseButton\n"
                        "expect active Canvas/MainMenuPanel/SettingsDialog false\n"
                        "wait 1.5\nclear-log\npress Canvas/MainMenuPanel/PlayButton\nframes 2\n"
                        "expect ad fullscreen interstitial\nad main interstitial closed\n"
                        "wait-until Canvas/CatSelectionPanel active 3\n"
                        "press Canvas/CatSelectionPanel/ShopView/BackButton\nframes 1\nwait 1.5\n"
                        "press Canvas/MainMenuPanel/PlayButton\nframes 2\nexpect ad fullscreen none\n"
                        "expect log-count \"HandleInterstitialOpened event received\" 1\n"),
                "play twice");
}

TEST(CatSelection, LockedCatsAreBoughtWithAtLeastTheirPrice) {
  // The position counts from 0 and is the number of presses on the right arrow. The prices show
  // through the balances: at position 2, 1000 coins buy and leave 0 while 999 are refused and stay
  // 999; at position 7, 5000 coins buy and leave 0.
  struct Case {
    int position;
    int coins;
    const char* expect;
  };
  const Case cases[] = {
      // Exactly the price is enough here; the balance drops to 0.
      {2, 1000, "expect active Canvas/CatSelectionPanel/AdoptView/UnlockDialog true\n"
                "press Canvas/CatSelectionPanel/AdoptView/UnlockDialog/Card/YesButton\nframes 1\n"
                "expect pref coin 0\nexpect pref cat3 1\nexpect text Canvas/CatSelectionPanel/AdoptView/PricePill/Price \"Unlocked\"\n"
                "expect active Canvas/CatSelectionPanel/AdoptView/Lock false\n"},
      {2, 999, "expect active Canvas/CatSelectionPanel/AdoptView/InsufficientCashDialog true\nexpect pref coin 999\n"
               "expect pref cat3 0\n"},
      {7, 5000, "expect active Canvas/CatSelectionPanel/AdoptView/UnlockDialog true\n"
                "press Canvas/CatSelectionPanel/AdoptView/UnlockDialog/Card/YesButton\nexpect pref cat8 1\nexpect pref coin 0\n"},
  };
  for (const Case& c : cases) {
    // The lock is checked before the next button is pressed, so a cat that was already unlocked
    // cannot pass as a purchase.
    const std::string script = ToAdoption(c.coins) + Right(c.position) +
                               "expect active Canvas/CatSelectionPanel/AdoptView/Lock true\n"
                               "press Canvas/CatSelectionPanel/AdoptView/Buttons/NextButton\nframes 1\n" + c.expect;
    EXPECT_PASSES(RunHome(script), "position " + std::to_string(c.position) + ", coins " + std::to_string(c.coins));
  }
}

TEST(CatSelection, BrowsingShowsPricesLocksAndTheArrowsAtTheEnds) {
  // A fresh start owns the first cat, so its price reads "Unlocked" and the left arrow is hidden.
  // One step right shows 500$, and six more reach index 7, the last of eight, where the right
  // arrow goes. Setting cat8 while that cat is on show needs just one frame to take effect, with
  // no browsing away and back.
  EXPECT_PASSES(RunHome(ToAdoption(0) +
                        "expect pref cat1 1\nexpect active Canvas/CatSelectionPanel/LeftButton false\n"
                        "expect text Canvas/CatSelectionPanel/AdoptView/PricePill/Price \"Unlocked\"\n" + Right(1) +
                        "expect log \"0\"\nexpect text Canvas/CatSelectionPanel/AdoptView/PricePill/Price \"500$\"\n"
                        "expect active Canvas/CatSelectionPanel/AdoptView/Buttons/UnlockButton true\n" + Right(6) +
                        "expect field CatSelection.activeObjectIdx 7\nexpect active Canvas/CatSelectionPanel/RightButton false\n"
                        "expect active Canvas/CatSelectionPanel/LeftButton true\n"
                        // Unlocked everywhere: next goes straight on, and logs its index.
                        "set-pref cat8 1\nframes 1\npress Canvas/CatSelectionPanel/AdoptView/Buttons/NextButton\n"
                        "expect log \"active index7\"\nwait-until Canvas/LevelSelectionPanel active 3\n"
                        "expect text Canvas/LoadingPanel/LoadingPercentage \"Loading ... 100 %\"\n"),
                "browse");
}

// Shop ownership lives in the save file, under indices from 0, while adoption uses the catN prefs;
// only the coin balance is shared. That is why the second cat is /cats/1 here and can be owned in
// the shop yet locked in the adoption view. At a price of 500, 500 coins are refused and 501 leave
// 1, unlike adoption, where the exact price is enough.
TEST(CatShop, BuyingNeedsMoreThanThePriceAndIsSaved) {
  struct Case {
    int coins;
    const char* expect;
  };
  const Case cases[] = {
      {500, "expect active Canvas/CatSelectionPanel/ShopView/NoCoinsDialog true\nexpect save /cats/1/isUnlock false\n"},
      {501, "expect active Canvas/CatSelectionPanel/ShopView/BuyDialog true\n"
            "press Canvas/CatSelectionPanel/ShopView/BuyDialog/Card/YesButton\n"
            "expect pref coin 1\nexpect save /cats/1/isUnlock true\n"
            "expect text Canvas/CatSelectionPanel/ShopView/PricePill/Price \"Owned\"\n"
            "expect text Canvas/CatSelectionPanel/ShopView/CoinPill/Coins \"1\"\n"
            // The adoption view keeps its own lock: still locked there.
            "press Canvas/CatSelectionPanel/AdoptTab\nframes 1\nexpect active Canvas/CatSelectionPanel/AdoptView/Lock true\n"
            // Both tabs write the balance alike; spending leaves the lifetime earnings.
            "expect text Canvas/CatSelectionPanel/AdoptView/CoinPill/Coins \"1\"\nexpect pref TotalEarning 501\n"},
  };
  for (const Case& c : cases) {
    // No tab is pressed here because the panel opens on the shop view. One step right leaves the
    // first cat for the one priced 500$.
    const std::string script = "set-pref coin " + std::to_string(c.coins) +
                               "\nframes 2\npress Canvas/MainMenuPanel/PlayButton\nwait-until Canvas/CatSelectionPanel active 3\n"
                               "frames 1\n" + Right(1) +
                               "expect text Canvas/CatSelectionPanel/ShopView/PricePill/Price \"500$\"\n"
                               "press Canvas/CatSelectionPanel/ShopView/BuyButton\n" + c.expect;
    EXPECT_PASSES(RunHome(script), "coins " + std::to_string(c.coins));
  }
}

TEST(CatShop, TheVideoRewardReachesTheShopOnlyWhileItIsShown) {
  const std::string open = "frames 2\nwait 1.5\npress Canvas/MainMenuPanel/PlayButton\n"
                           "wait-until Canvas/CatSelectionPanel active 3\nframes 1\n";
  // The ad reports 10 coins but the balance goes from 0 to 100, so the amount in the ad's event is
  // not what gets added. The earnings text is matched with its trailing space.
  EXPECT_PASSES(RunHome(open +
                        "press Canvas/CatSelectionPanel/ShopView/VideoButton\nframes 2\nexpect ad fullscreen rewarded\n"
                        "ad main rewarded earned 10 coins\nframes 2\nad main rewarded closed\nframes 2\n"
                        "expect pref coin 100\nexpect text Canvas/CatSelectionPanel/ShopView/CoinPill/Coins \"100\"\n"
                        // Earned coins count in the lifetime earnings the menu shows on return.
                        "expect pref TotalEarning 100\npress Canvas/CatSelectionPanel/ShopView/BackButton\nframes 1\n"
                        "expect text Canvas/MainMenuPanel/EarningsPill/Earnings \"100 \"\n"),
                "shop shown");
  // With the adoption tab up the shop is disabled: the reward goes nowhere.
  EXPECT_PASSES(RunHome(open +
                        "press Canvas/CatSelectionPanel/AdoptTab\nframes 1\ncall AdsPluginScript ShowRewardedAd\nframes 2\n"
                        "ad main rewarded earned 10 coins\nframes 2\n"
                        "expect log \"HandleRewardedAdRewarded event received for 10 coins\"\nexpect pref coin 0\n"),
                "shop hidden");
}

// Builds a save with 20 levels, the first `unlockedUpTo` of them open, and only the first cat
// owned. The stars run 3, 2, 1, 3, 2, 1 and so on, and locked levels get them too, so a grid that
// ignored the lock when showing stars would be caught.
PlayerData Saved(int unlockedUpTo) {
  PlayerData d;
  d.levels.resize(20);
  for (int i = 0; i < 20; ++i) {
    d.levels[i].islevelUnlocked = i < unlockedUpTo;
    d.levels[i].startsCollected = 3 - i % 3;
  }
  d.cats.resize(8);
  d.cats[0].isUnlock = true;
  return d;
}
// Goes through the shop view's select button with the cat shown on opening, which is the first
// one, and leaves the level grid on screen.
std::string ToGrid() {
  return "frames 2\npress Canvas/MainMenuPanel/PlayButton\nwait-until Canvas/CatSelectionPanel active 3\nframes 1\n"
         "press Canvas/CatSelectionPanel/ShopView/SelectButton\nframes 1\n";
}

TEST(LevelSelection, TheGridShowsTheSaveFile) {
  // Level 2 unlocked with 2 stars; level 3 locked though its record holds 1.
  std::string script = ToGrid();
  struct Row {
    int level;
    bool locked;
    int stars;
  };
  // Level 20 is the last record, index 19, and holds 3 - 19 % 3 = 2 stars; being locked it must
  // show 0, as level 3 must despite its 1.
  const Row rows[] = {{1, false, 3}, {2, false, 2}, {3, true, 0}, {20, true, 0}};
  // The checks of all rows go into one script, so the game starts once and the grid is read in a
  // single showing.
  for (const Row& r : rows) {
    const std::string b = "Canvas/LevelSelectionPanel/Grid/Level" + std::to_string(r.level);
    script += "expect active " + b + "/Lock " + (r.locked ? "true" : "false") + "\n";
    script += "expect field " + b + "/Stars.value " + std::to_string(r.stars) + "\n";
    script += "expect text " + b + "/Number \"" + std::to_string(r.level) + "\"\n";
  }
  EXPECT_PASSES(RunHome(script, Saved(2)), "grid");
}

// Saved(4) opens levels 1 to 4, so the two cases sit on either side of the border: level 5 is the
// first locked one and level 4 the last open one. Button names and the banner count from 1,
// selectedLevelIndex from 0, so Level4 gives index 3. The load is counted because the panel is
// shown three times first: handlers added anew at each showing would make one press load several
// times.
TEST(LevelSelection, PressingLevels) {
  // A locked level: the message and nothing else.
  EXPECT_PASSES(RunHome(ToGrid() + "press Canvas/LevelSelectionPanel/Grid/Level5\n"
                        "expect active Canvas/LevelSelectionPanel/LockedMessage true\n"
                        "expect field LevelSelectionScript.selectedLevelIndex 0\nframes 5\nexpect scene Home\n",
                        Saved(4)),
                "locked");
  // Level 4, after the panel was shown three times: one load, level 4 built.
  EXPECT_PASSES(RunHome(ToGrid() + "press Canvas/LevelSelectionPanel/BackButton\nwait-until Canvas/CatSelectionPanel active 3\n"
                        "frames 1\npress Canvas/CatSelectionPanel/ShopView/SelectButton\nframes 1\n"
                        "press Canvas/LevelSelectionPanel/BackButton\nwait-until Canvas/CatSelectionPanel active 3\n"
                        "frames 1\npress Canvas/CatSelectionPanel/ShopView/SelectButton\nframes 1\n"
                        "expect log \"Back\"\nexpect text Canvas/LoadingPanel/LoadingPercentage \"Loading ...  100%\"\n"
                        "press Canvas/LevelSelectionPanel/Grid/Level4\n"
                        "expect field LevelSelectionScript.selectedLevelIndex 3\n"
                        "expect log-count \"Loading level with index = 3\" 1\nwait-scene GamePlay 10\nframes 1\n"
                        "expect text Canvas/LevelBanner/LevelNo \"Level NO 4\"\n",
                        Saved(4)),
                "level 4");
}

// This count is a pref of its own, and no save file is written for the case. A stored 25 is cut to
// 20 when Home is loaded again, hence the load after setting it. The cut does not bind the
// notice's button, which takes the count from 20 to 21. LoadLevel is called directly instead of
// through a grid button, and the second call with 21 passes because 21 is no longer beyond the
// count.
TEST(LevelSelection, TheControllersOwnLockCount) {
  EXPECT_PASSES(RunHome("set-pref UnlockedLevel 25\nload Home\n" + ToGrid() +
                        "expect pref UnlockedLevel 20\nexpect field LevelSelectionMenu.unlockLevelNum 20\n"
                        // Level 21 lies beyond the count: the notice; its UNLOCK raises the
                        // count and closes it, and the same choice then loads.
                        "call LevelSelectionMenu LoadLevel 21\nexpect log \"21\"\nexpect pref Level 21\n"
                        "expect active Canvas/LevelSelectionPanel/LockNotice true\n"
                        "press Canvas/LevelSelectionPanel/LockNotice/Card/UnlockButton\n"
                        "expect pref UnlockedLevel 21\nexpect pref unlockleveladd 1\n"
                        "expect active Canvas/LevelSelectionPanel/LockNotice false\n"
                        "call LevelSelectionMenu LoadLevel 21\nexpect active Canvas/LoadingPanel true\n"
                        "wait-scene GamePlay 10\n"),
                "count");
}

}  // namespace
}  // namespace hc
