/*
 * Supplies the ad ids and the test device id from config/adsettings.json. The first accessor
 * called makes Loaded read the file and pass its text to Parse; later calls return the same stored
 * values, so an edited file counts only after a restart. If reading or checking fails, one error
 * is logged and every value is empty.
 */
#include "ads/MedaitionSetting.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace hc {
namespace {

const MedaitionSetting::Values& Loaded() {
  // The initializer of a local static runs once, even if threads call together, and the references
  // handed out stay valid until the program exits.
  static const MedaitionSetting::Values values = [] {
    MedaitionSetting::Values v;
    auto path = Assets::Root() / "config" / "adsettings.json";
    std::string text, why;
    const bool read = ReadRegularFile(path, 1u << 20, text, why);
    std::string error = read ? "" : "cannot be read (" + why + ")";
    // Parse runs only on text that was read, and replaces `error` with its own reason when it
    // fails.
    if (!read || !MedaitionSetting::Parse(text, v, error)) {
      Log::Error("ad settings '" + path.string() + "': " + error + "; ads will not load");
      v = {};
    }
    return v;
  }();
  return values;
}

}  // namespace

// All or nothing: `out` is written only after every check has passed.
bool MedaitionSetting::Parse(const std::string& text, Values& out, std::string& error) {
  // With `false` the parser does not throw; bad JSON comes back as a discarded value.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  Values v;
  std::pair<const char*, std::string*> keys[] = {{"mainAppId", &v.mainAppId},
                                                 {"mainBannerAdId", &v.mainBannerAdId},
                                                 {"mainInterstitialAdId", &v.mainInterstitialAdId},
                                                 {"mainRewardedAdId", &v.mainRewardedAdId},
                                                 {"mainNativeAdId", &v.mainNativeAdId},
                                                 {"testAdDeviceId", &v.testAdDeviceId}};
  for (auto [key, target] : keys) {
    // contains comes first because [] on a missing key would add it.
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
      error = std::string(key) + " must be a non-empty text";
      return false;
    }
    *target = j[key].get<std::string>();
  }
  bool hex = v.testAdDeviceId.size() == 32;
  // The cast matters: isxdigit is undefined for negative char values.
  for (char c : v.testAdDeviceId) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  if (!hex) {
    error = "testAdDeviceId must be 32 hexadecimal characters";
    return false;
  }
  out = std::move(v);
  return true;
}

const std::string& MedaitionSetting::mainAppId() { return Loaded().mainAppId; }
const std::string& MedaitionSetting::mainBannerAdId() { return Loaded().mainBannerAdId; }
const std::string& MedaitionSetting::mainInterstitialAdId() { return Loaded().mainInterstitialAdId; }
const std::string& MedaitionSetting::mainRewardedAdId() { return Loaded().mainRewardedAdId; }
const std::string& MedaitionSetting::mainNativeAdId() { return Loaded().mainNativeAdId; }
const std::string& MedaitionSetting::testAdDeviceId() { return Loaded().testAdDeviceId; }

}  // namespace hc
