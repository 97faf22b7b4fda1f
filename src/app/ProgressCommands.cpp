/*
 * Registers three scenario commands that write a stored setting, check one, or check an entry of
 * the save file. For settings, the spelling of the value picks the type: KindOf sorts it into
 * whole number, float or text, and the range check, the write and the comparison all branch on
 * that result. The save check reads and decodes the file again on each run, then looks up one
 * entry in its JSON form.
 */
#include "app/ProgressCommands.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/Scenario.h"
#include "platform/storage/StoredSettings.h"
#include "progress/DataManager.h"
#include "progress/PrefsKeys.h"
#include "progress/PlayerDataCodec.h"
#include "progress/SaveFile.h"

namespace hc {
namespace {

enum class Kind { Int, Float, String };

// Decimal numbers only: "nan", "inf" and "0x10" read as numbers to strtod,
// but a script that writes them means the words.
Kind KindOf(const std::string& v) {
  const size_t digits = v.find_first_not_of("+-");
  // At most one leading sign is allowed: "-5" gives 1 and goes on, "--5" gives 2 and is text, as
  // are an empty value and a lone sign.
  if (digits > 1 || digits == std::string::npos || v.find_first_not_of("0123456789.eE+-") != std::string::npos)
    return Kind::String;
  char* end = nullptr;
  std::strtod(v.c_str(), &end);
  // The character filter still lets "1-2" through; strtod stops at the second sign, so the
  // leftover makes it text.
  if (end == v.c_str() || *end) return Kind::String;
  // An exponent alone is enough for a float: "1e3" is Float, "1000" is Int.
  return v.find_first_of(".eE") == std::string::npos ? Kind::Int : Kind::Float;
}

// A stored setting is a 32-bit int or a float: a value that does not fit
// would be stored as some other number.
std::string CheckPrefValue(const std::string& v) {
  switch (KindOf(v)) {
    case Kind::Int: {
      long long n = 0;
      if (!ReadScenarioWholeNumber(v, INT_MIN, INT_MAX, n))
        return "'" + v + "' is out of range for a stored whole number";
      return {};
    }
    case Kind::Float: {
      // strtof leaves errno alone on success, so an old ERANGE would otherwise reject a good
      // value.
      errno = 0;
      const float f = std::strtof(v.c_str(), nullptr);
      if (errno == ERANGE || !std::isfinite(f)) return "'" + v + "' is out of range for a stored number";
      return {};
    }
    case Kind::String: return {};
  }
  return {};
}

// On failure the text is empty and error is set, so callers test error before they use the text.
std::string SaveJson(std::string& error) {
  auto bytes = savefile::ReadAll(DataManager::SavePath());
  if (!bytes) {
    error = bytes.Error();
    return {};
  }
  auto data = DecodePlayerData(*bytes);
  if (!data) {
    error = data.Error();
    return {};
  }
  return PlayerDataToJson(*data);
}

// A key reads as its readers read it: absent, it is the default they pass
// (`sound` is 1 on a fresh install), not the store's zero.
std::int32_t IntDefault(const std::string& key) {
  // A setting missing from this list falls through to the cat default, so one with another default
  // has to be added here.
  for (const IntPref* k : {&PrefsKeys::coin, &PrefsKeys::sound, &PrefsKeys::vibration, &PrefsKeys::index,
                           &PrefsKeys::task, &PrefsKeys::UnlockedLevel, &PrefsKeys::TotalEarning, &PrefsKeys::RemoveAds})
    if (k->name == key) return k->defaultValue;
  return PrefsKeys::kCatKeyDefault;  // the cat flags, and keys written but never read
}
float FloatDefault(const std::string& key) { return key == PrefsKeys::cash.name ? PrefsKeys::cash.defaultValue : 0.0f; }

}  // namespace

void RegisterProgressCommands() {
  auto& cmds = ScenarioCommands::Global();
  using R = StepResult;
  cmds.Register("set-pref", 2, 2, [](const ScenarioCommand& c, bool) {
    const std::string& key = c.words[1];
    const std::string& v = c.words[2];
    switch (KindOf(v)) {
      // The narrowing cast relies on CheckPrefValue, registered with this command, to refuse
      // anything outside the int range.
      case Kind::Int: StoredSettings::SetInt(key, static_cast<int>(std::strtol(v.c_str(), nullptr, 10))); break;
      case Kind::Float: StoredSettings::SetFloat(key, std::strtof(v.c_str(), nullptr)); break;
      case Kind::String: StoredSettings::SetString(key, v); break;
    }
    return R::Ok();
  }, [](const ScenarioCommand& c) { return CheckPrefValue(c.words[2]); });
  cmds.Register("expect pref", 2, 2, [](const ScenarioCommand& c, bool) {
    // The command name itself takes words 0 and 1, so the arguments start at 2.
    const std::string& key = c.words[2];
    const std::string& want = c.words[3];
    switch (KindOf(want)) {
      case Kind::Int: {
        int got = StoredSettings::GetInt(key, IntDefault(key));
        return std::to_string(got) == want ? R::Ok() : R::Failed(want, std::to_string(got));
      }
      case Kind::Float: {
        float got = StoredSettings::GetFloat(key, FloatDefault(key));
        return std::fabs(got - std::strtof(want.c_str(), nullptr)) <= 1e-4f ? R::Ok()
                                                                            : R::Failed(want, std::to_string(got));
      }
      case Kind::String: {
        std::string got = StoredSettings::GetString(key);
        return got == want ? R::Ok() : R::Failed("\"" + want + "\"", "\"" + got + "\"");
      }
    }
    return R::Ok();
  }, [](const ScenarioCommand& c) { return CheckPrefValue(c.words[3]); });
  cmds.Register("expect save", 2, 2, [](const ScenarioCommand& c, bool) {
    std::string error;
    std::string text = SaveJson(error);
    // This has to come before the parse, which throws on empty text.
    if (!error.empty()) return R::Failed(c.words[2] + " " + c.words[3], error);
    nlohmann::json doc = nlohmann::json::parse(text);
    nlohmann::json::json_pointer ptr;
    // The constructor throws on a malformed pointer, such as "coin" without its leading slash.
    try {
      ptr = nlohmann::json::json_pointer(c.words[2]);
    } catch (const nlohmann::json::exception&) {
      return R::Failed("a JSON pointer", c.words[2]);
    }
    if (!doc.contains(ptr)) return R::Failed(c.words[2] + " in the save file", "no such entry");
    const auto& got = doc.at(ptr);
    const std::string& want = c.words[3];
    // Only entries stored as floats get the tolerance; a whole number 5 is compared as text, so
    // "5.0" does not match it.
    if (got.is_number_float()) {
      char* end = nullptr;
      double w = std::strtod(want.c_str(), &end);
      if (end != want.c_str() && !*end && std::fabs(got.get<double>() - w) <= 1e-4) return R::Ok();
    }
    // dump() would put quotes around a string, so strings are taken bare; other values compare as
    // compact JSON, such as true or [1,2].
    std::string actual = got.is_string() ? got.get<std::string>() : got.dump();
    return actual == want ? R::Ok() : R::Failed(want, actual);
  });
}

}  // namespace hc
