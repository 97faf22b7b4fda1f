/*
 * Both calls share one map, built on first use, so either may come first.
 */
#include "ads/AdsStoredSettings.h"

#include <map>
#include <string>

namespace hc::adsprefs {
namespace {
std::map<std::string, std::int32_t, std::less<>>& Values() {
  static std::map<std::string, std::int32_t, std::less<>> values;
  return values;
}
}  // namespace

std::int32_t GetInt(std::string_view key) {
  // find never inserts, so reading an unknown key leaves the map unchanged.
  auto it = Values().find(key);
  return it == Values().end() ? 0 : it->second;
}

void SetInt(std::string_view key, std::int32_t value) { Values()[std::string(key)] = value; }

}  // namespace hc::adsprefs
