/*
 * Turns ads configuration text into an AdServiceConfig, with built-in defaults to fall back on.
 * LoadAdServiceConfig reads the file and passes its text to ParseAdServiceConfig, which has
 * ReadConfig start from the defaults and overwrite just the fields the document names. The field
 * readers report a bad value by throwing BadField with the field's path. ParseAdServiceConfig
 * catches it and turns it into an error string, and LoadAdServiceConfig logs that string and
 * returns defaults, so its caller gets a usable configuration either way.
 */
#include "platform/ads/AdServiceConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace hc {

const char* AdKindName(AdKind kind) {
  // Indexed by the enumerator's value with no range check, so the order must follow AdKind and a
  // new kind needs its name here.
  static const char* names[] = {"banner", "rectangle", "interstitial", "rewarded", "native",
                                "second interstitial", "second rewarded"};
  return names[static_cast<int>(kind)];
}

namespace {

using nlohmann::json;

// Keeps the promise that the catalogue is never empty: it runs before parsing starts and again on
// the fallback path.
void DefaultCatalogue(AdServiceConfig& c) {
  c.catalogue = {
      {"Purrfect Naps", "A sunny window seat for every cat.", "Sill & Co.", "Free", 0xff3a8ee6},
      {"Yarn Tycoon", "Build the biggest ball of yarn in town.", "Tangle Games", "Free", 0xff4fb34f},
      {"Mouse Dash", "How many can you catch in a minute?", "Whisker Works", "Free", 0xff2e6bd9},
  };
}

using jsonread::BadField;
using jsonread::FieldError;
using jsonread::Join;
using jsonread::Index;
using jsonread::NumberIn;
using jsonread::NumberInOr;
using jsonread::String;
using jsonread::StringOr;
using jsonread::Array;
using jsonread::Object;

// Changes only the fields present in `j`. A throw can leave `k` half updated, which does no harm
// because ReadConfig's whole result is then dropped.
void ReadKind(const json& j, const std::string& where, AdKindConfig& k) {
  Object(j, where);
  if (auto f = j.find("fill"); f != j.end()) {
    const std::string field = Join(where, "fill");
    // A number sets both the chance and the mode: 0.3 gives Probability with 0.3, and 1 still
    // gives Probability, not Always.
    if (f->is_number()) {
      k.probability = NumberIn(*f, field, 0, 1);
      k.fill = FillMode::Probability;
    } else if (*f == "always") k.fill = FillMode::Always;
    else if (*f == "never") k.fill = FillMode::Never;
    else if (*f == "manual") k.fill = FillMode::Manual;
    else throw BadField{field, "expected \"always\", \"never\", \"manual\" or a probability from 0 to 1"};
  }
  k.latency = NumberInOr(j, "latency", where, 0, 60, k.latency);
  k.minInterval = NumberInOr(j, "minInterval", where, 0, 3600, k.minInterval);
  if (auto f = j.find("failures"); f != j.end()) {
    const std::string field = Join(where, "failures");
    // Failure messages are used in turn, so an empty list would leave none to report. The list
    // given replaces the default "No fill" instead of adding to it.
    if (Array(*f, field).empty()) throw BadField{field, "expected a non-empty list of strings"};
    k.failures.clear();
    for (size_t i = 0; i < f->size(); ++i) k.failures.push_back(String((*f)[i], Index(field, i)));
  }
}

NativeCreative ReadCreative(const json& j, const std::string& where) {
  Object(j, where);
  NativeCreative n;
  n.headline = StringOr(j, "headline", where, n.headline);
  n.body = StringOr(j, "body", where, n.body);
  n.advertiser = StringOr(j, "advertiser", where, n.advertiser);
  n.store = StringOr(j, "store", where, n.store);
  if (auto col = j.find("color"); col != j.end()) {
    // Out-of-range channels are clamped, as they always have been.
    if (!col->is_array() || col->size() != 3 || !(*col)[0].is_number() || !(*col)[1].is_number() ||
        !(*col)[2].is_number())
      throw BadField{Join(where, "color"), "expected three numbers from 0 to 1"};
    // Scales a channel to 0..255, rounding to nearest. [1, 0.5, 0] gives 255, 128 and 0, packed
    // with red lowest and full alpha as 0xff0080ff.
    auto b = [&](int k) { return static_cast<uint32_t>(std::clamp((*col)[k].get<double>(), 0.0, 1.0) * 255 + 0.5); };
    n.color = b(0) | (b(1) << 8) | (b(2) << 16) | 0xff000000u;
  }
  return n;
}

AdServiceConfig ReadConfig(const json& j) {
  AdServiceConfig c;
  DefaultCatalogue(c);
  if (auto seed = j.find("seed"); seed != j.end()) {
    // Refuses -1, and also 1.0, which JSON parsing stores as a floating-point number.
    if (!seed->is_number_unsigned()) throw BadField{"seed", "expected a whole number of 0 or more"};
    c.seed = seed->get<uint64_t>();
  }
  // Entry i describes kinds[i], so the order must match AdKind.
  static const std::pair<const char*, const char*> sections[] = {
      {"main", "banner"}, {"main", "rectangle"}, {"main", "interstitial"}, {"main", "rewarded"},
      {"main", "native"}, {"second", "interstitial"}, {"second", "rewarded"}};
  // The lookups below treat a non-object as having no keys, so without this check a line such as
  // "main": 5 would be ignored silently.
  for (const char* net : {"main", "second"})
    if (j.contains(net)) Object(j[net], net);
  for (int i = 0; i < kAdKindCount; ++i) {
    auto [net, kind] = sections[i];
    // `j` is const, and the const operator[] requires the key to exist, hence both contains()
    // tests first.
    if (j.contains(net) && j[net].contains(kind)) ReadKind(j[net][kind], Join(net, kind), c.kinds[i]);
  }
  if (auto m = j.find("main"); m != j.end()) {
    c.closeDelay = NumberInOr(*m, "closeDelay", "main", 0, 60, c.closeDelay);
    // These three keys count only under main.rewarded; the same names under second.rewarded are
    // not read.
    if (auto r = m->find("rewarded"); r != m->end()) {
      c.rewardedDuration = NumberInOr(*r, "duration", "main.rewarded", 0.1, 120, c.rewardedDuration);
      c.rewardType = StringOr(*r, "rewardType", "main.rewarded", c.rewardType);
      c.rewardAmount = NumberInOr(*r, "rewardAmount", "main.rewarded", 0, 1e9, c.rewardAmount);
    }
    if (auto cat = m->find("catalogue"); cat != m->end()) {
      if (Array(*cat, "main.catalogue").empty()) throw BadField{"main.catalogue", "expected a non-empty list"};
      c.catalogue.clear();
      for (size_t i = 0; i < cat->size(); ++i) c.catalogue.push_back(ReadCreative((*cat)[i], Index("main.catalogue", i)));
    }
  }
  c.minLatency = NumberInOr(j, "minLatency", "", 0, 60, c.minLatency);
  if (auto s = j.find("second"); s != j.end())
    c.secondInitializeAfter = NumberInOr(*s, "initializeAfter", "second", -1, 60, c.secondInitializeAfter);
  return c;
}

}  // namespace

bool ParseAdServiceConfig(const std::string& text, AdServiceConfig& out, std::string& error, std::string_view file) {
  json j = json::parse(text, nullptr, false);
  try {
    if (j.is_discarded() || !j.is_object()) throw BadField{"", "expected a JSON object"};
    // Assigned only once ReadConfig has returned, so on failure `out` keeps what it held.
    out = ReadConfig(j);
    return true;
  } catch (const BadField& bad) {
    error = FieldError(file, bad);
    return false;
  }
}

AdServiceConfig LoadAdServiceConfig(const std::string& file) {
  std::filesystem::path path = file.empty() ? Assets::Root() / "config" / "ads.json" : std::filesystem::path(file);
  AdServiceConfig c;
  // Filled before the read, so the early return below already carries a catalogue.
  DefaultCatalogue(c);
  std::string text, why;
  if (!ReadRegularFile(path, 1u << 20, text, why)) {
    Log::Error("ads config '" + path.string() + "' cannot be read (" + why + "); every ad fills after half a second");
    return c;
  }
  std::string error;
  if (!ParseAdServiceConfig(text, c, error, path.string())) {
    Log::Error(error + "; every ad fills after half a second");
    AdServiceConfig fallback;
    DefaultCatalogue(fallback);
    return fallback;
  }
  return c;
}

}  // namespace hc
