/*
 * Adds the scenario commands that check and drive the device services and the ad service. Each
 * handler looks up its service when the command runs, fails if none is installed, and otherwise
 * returns Ok or a failure pairing what was expected with what was found. The expect commands only
 * read state; the other two act on the service.
 */
#include "app/AdsCommands.h"

#include <algorithm>

#include "app/Scenario.h"
#include "platform/ads/AdsSystem.h"
#include "platform/device/DeviceServices.h"

namespace hc {

void RegisterDeviceAndAdCommands() {
  auto& cmds = ScenarioCommands::Global();
  using R = StepResult;
  // The two counts leave out the command's own words, so words[2] is there to read, while words[3]
  // is optional and becomes an empty string.
  cmds.Register("expect device", 1, 2, [](const ScenarioCommand& c, bool) {
    DeviceServices* d = DeviceServices::Current();
    if (!d) return R::Failed("device services", "none installed");
    const std::string& what = c.words[2];
    std::string arg = c.words.size() > 3 ? c.words[3] : "";
    // Entries a and b come out as "a", "b", and an empty list as none, so the failure message is
    // not left blank.
    auto list = [](const std::vector<std::string>& v) {
      std::string s;
      for (auto& e : v) s += (s.empty() ? "\"" : ", \"") + e + "\"";
      return s.empty() ? std::string("none") : s;
    };
    if (what == "vibrations") {
      // Counts are compared as text: 2 matches "2" but not "02", and a missing number matches
      // nothing.
      std::string got = std::to_string(d->Vibrations());
      return got == arg ? R::Ok() : R::Failed(arg + " vibrations", got);
    }
    if (what == "url") {
      auto& u = d->OpenedUrls();
      // Passes if the exact text occurs anywhere in the list, whatever its position or repeats.
      return std::find(u.begin(), u.end(), arg) != u.end() ? R::Ok() : R::Failed("\"" + arg + "\" opened", list(u));
    }
    if (what == "toast") {
      auto& t = d->Toasts();
      return std::find(t.begin(), t.end(), arg) != t.end() ? R::Ok() : R::Failed("toast \"" + arg + "\"", list(t));
    }
    if (what == "toast-count") {
      std::string got = std::to_string(d->Toasts().size());
      return got == arg ? R::Ok() : R::Failed(arg + " toasts", got);
    }
    if (what == "quit") return d->QuitAsked() ? R::Ok() : R::Failed("a quit", "none asked for");
    if (what == "sleep-never") return d->SleepNever() ? R::Ok() : R::Failed("the screen kept awake", "its sleep timeout untouched");
    // An unknown word ends up here, and the failure lists the accepted forms.
    return R::Failed("vibrations N, url URL, toast TEXT, toast-count N, quit or sleep-never", what);
  });
  cmds.Register("device", 1, 1, [](const ScenarioCommand& c, bool) {
    DeviceServices* d = DeviceServices::Current();
    if (!d) return R::Failed("device services", "none installed");
    if (c.words[1] != "back") return R::Failed("device back", c.words[1]);
    d->PressBack();
    return R::Ok();
  });
  // What the ad service has on screen, as a player would see it.
  cmds.Register("expect ad", 2, 2, [](const ScenarioCommand& c, bool) {
    AdsSystem* ads = AdsSystem::Current();
    if (!ads) return R::Failed("the ad service", "none installed");
    const std::string& what = c.words[2];
    const std::string& arg = c.words[3];
    if (what == "banners") {
      std::string got = std::to_string(ads->BannersShown());
      return got == arg ? R::Ok() : R::Failed(arg + " banner views on screen", got);
    }
    if (what == "fullscreen") {
      const auto f = ads->FullscreenShown();
      // Emptiness is tested before f is dereferenced; a kind that is neither rewarded nor second
      // reads as interstitial.
      std::string got = !f                                   ? "none"
                        : *f == AdKind::Rewarded           ? "rewarded"
                        : *f == AdKind::SecondInterstitial ? "second"
                                                           : "interstitial";
      return got == arg ? R::Ok() : R::Failed("full-screen ad " + arg, got);
    }
    return R::Failed("banners N or fullscreen none|interstitial|rewarded|second", what);
  });
  cmds.Register("ad", 2, -1, [](const ScenarioCommand& c, bool) {
    AdsSystem* ads = AdsSystem::Current();
    if (!ads) return R::Failed("the ad service", "none installed");
    // The leading word is dropped, so "ad fill never" reaches Report as fill and never. An empty
    // answer means success; any other text becomes the failure.
    std::string err = ads->Report({c.words.begin() + 1, c.words.end()});
    return err.empty() ? R::Ok() : R::Failed(c.Text(), err);
  });
}

}  // namespace hc
