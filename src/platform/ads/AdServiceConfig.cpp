#include "platform/ads/AdServiceConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace hc {

const char* AdKindName(AdKind kind) {
  static const char* names[] = {"banner", "rectangle", "interstitial", "rewarded", "native",
                                "second interstitial", "second rewarded"};
  return names[static_cast<int>(kind)];
}

namespace {

using nlohmann::json;

void DefaultCatalogue(AdServiceConfig& c) {
  c.catalogue = {
      {"Purrfect Naps", "A sunny window seat for every cat.", "Sill & Co.", "Free", 0xff3a8ee6},
      {"Yarn Tycoon", "Build the biggest ball of yarn in town.", "Tangle Games", "Free", 0xff4fb34f},
      {"Mouse Dash", "How many can you catch in a minute?", "Whisker Works", "Free", 0xff2e6bd9},
  };
}

bool Number(const json& j, const char* key, const std::string& where, double& out, double lo, double hi,
            std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number() || j[key].get<double>() < lo || j[key].get<double>() > hi) {
    std::ostringstream s;
    s << where << "." << key << " must be a number from " << lo << " to " << hi;
    error = s.str();
    return false;
  }
  out = j[key].get<double>();
  return true;
}

bool Text(const json& j, const char* key, const std::string& where, std::string& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) {
    error = where + "." + key + " must be a text";
    return false;
  }
  out = j[key].get<std::string>();
  return true;
}

bool ParseKind(const json& j, const std::string& where, AdKindConfig& k, std::string& error) {
  if (!j.is_object()) {
    error = where + " must be an object";
    return false;
  }
  if (j.contains("fill")) {
    const json& f = j["fill"];
    if (f.is_number()) {
      if (f.get<double>() < 0 || f.get<double>() > 1) {
        error = where + ".fill as a probability must lie from 0 to 1";
        return false;
      }
      k.fill = FillMode::Probability;
      k.probability = f.get<double>();
    } else if (f == "always") k.fill = FillMode::Always;
    else if (f == "never") k.fill = FillMode::Never;
    else if (f == "manual") k.fill = FillMode::Manual;
    else {
      error = where + ".fill must be \"always\", \"never\", \"manual\" or a probability from 0 to 1";
      return false;
    }
  }
  if (!Number(j, "latency", where, k.latency, 0, 60, error)) return false;
  if (j.contains("failures")) {
    const json& f = j["failures"];
    if (!f.is_array() || f.empty()) {
      error = where + ".failures must be a non-empty list of texts";
      return false;
    }
    k.failures.clear();
    for (auto& m : f) {
      if (!m.is_string()) {
        error = where + ".failures must be a non-empty list of texts";
        return false;
      }
      k.failures.push_back(m.get<std::string>());
    }
  }
  return true;
}

}  // namespace

bool ParseAdServiceConfig(const std::string& text, AdServiceConfig& out, std::string& error) {
  AdServiceConfig c;
  DefaultCatalogue(c);
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (j.contains("seed")) {
    if (!j["seed"].is_number_unsigned()) {
      error = "seed must be a whole number of 0 or more";
      return false;
    }
    c.seed = j["seed"].get<uint64_t>();
  }
  static const std::pair<const char*, const char*> sections[] = {
      {"main", "banner"}, {"main", "rectangle"}, {"main", "interstitial"}, {"main", "rewarded"},
      {"main", "native"}, {"second", "interstitial"}, {"second", "rewarded"}};
  for (const char* net : {"main", "second"})
    if (j.contains(net) && !j[net].is_object()) {
      error = std::string(net) + " must be an object";
      return false;
    }
  for (int i = 0; i < kAdKindCount; ++i) {
    auto [net, kind] = sections[i];
    if (j.contains(net) && j[net].contains(kind) &&
        !ParseKind(j[net][kind], std::string(net) + "." + kind, c.kinds[i], error))
      return false;
  }
  if (j.contains("main")) {
    const json& m = j["main"];
    if (!Number(m, "closeDelay", "main", c.closeDelay, 0, 60, error)) return false;
    if (m.contains("rewarded")) {
      const json& r = m["rewarded"];
      if (!Number(r, "duration", "main.rewarded", c.rewardedDuration, 0.1, 120, error)) return false;
      if (!Text(r, "rewardType", "main.rewarded", c.rewardType, error)) return false;
      if (!Number(r, "rewardAmount", "main.rewarded", c.rewardAmount, 0, 1e9, error)) return false;
    }
    if (m.contains("catalogue")) {
      const json& cat = m["catalogue"];
      if (!cat.is_array() || cat.empty()) {
        error = "main.catalogue must be a non-empty list";
        return false;
      }
      c.catalogue.clear();
      for (size_t i = 0; i < cat.size(); ++i) {
        std::string where = "main.catalogue[" + std::to_string(i) + "]";
        if (!cat[i].is_object()) {
          error = where + " must be an object";
          return false;
        }
        NativeCreative n;
        if (!Text(cat[i], "headline", where, n.headline, error) || !Text(cat[i], "body", where, n.body, error) ||
            !Text(cat[i], "advertiser", where, n.advertiser, error) || !Text(cat[i], "store", where, n.store, error))
          return false;
        if (cat[i].contains("color")) {
          const json& col = cat[i]["color"];
          if (!col.is_array() || col.size() != 3 || !col[0].is_number() || !col[1].is_number() || !col[2].is_number()) {
            error = where + ".color must be three numbers from 0 to 1";
            return false;
          }
          auto b = [&](int k) { return static_cast<uint32_t>(std::clamp(col[k].get<double>(), 0.0, 1.0) * 255 + 0.5); };
          n.color = b(0) | (b(1) << 8) | (b(2) << 16) | 0xff000000u;
        }
        c.catalogue.push_back(std::move(n));
      }
    }
  }
  if (j.contains("second") && !Number(j["second"], "initializeAfter", "second", c.secondInitializeAfter, -1, 60, error))
    return false;
  out = std::move(c);
  return true;
}

AdServiceConfig LoadAdServiceConfig(const std::string& file) {
  std::filesystem::path path = file.empty() ? Assets::Root() / "config" / "ads.json" : std::filesystem::path(file);
  AdServiceConfig c;
  DefaultCatalogue(c);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("ads config '" + path.string() + "' cannot be read; every ad fills after half a second");
    return c;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  if (!ParseAdServiceConfig(ss.str(), c, error)) {
    Log::Error("ads config '" + path.string() + "': " + error + "; every ad fills after half a second");
    AdServiceConfig fallback;
    DefaultCatalogue(fallback);
    return fallback;
  }
  return c;
}

}  // namespace hc
