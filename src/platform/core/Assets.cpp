/*
 * Maps asset paths to files under one root and caches what the registered loaders make of them.
 * LoadAny looks in the cache, then calls the loader for the kind, which can use Resolve to get its
 * file. Root is worked out on first use and kept until SetRoot replaces it. All of this lives in
 * one shared state object, so a loader must be registered before the first load of its kind.
 */
#include "platform/core/Assets.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

namespace hc {
namespace {

struct AssetState {
  std::filesystem::path root;
  bool rootSet = false;
  std::map<std::string, Assets::Loader, std::less<>> loaders;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> cache;  // kind + '\n' + path
  // Asset address to the path it was loaded under. The cache keeps those assets alive, so an
  // address cannot be reused while it is listed; the two maps are therefore cleared together.
  std::map<const void*, std::string> paths;
};

AssetState& State() {
  static AssetState s;
  return s;
}

// Where the assets live when nobody says: an installed game keeps them under
// its prefix's data folder, found from the binary's own place so the package
// can be unpacked anywhere; a build tree has a `housecat-assets` link to the
// sources' assets at its top. Neither bakes a build path into the binary.
std::filesystem::path DefaultRoot() {
  namespace fs = std::filesystem;
  // A folder counts only if it holds scenes/build.json, so an unrelated folder of the right name
  // is passed over.
  auto holdsAssets = [](const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "build.json", ec);
  };
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) {
    fs::path dir = exe.parent_path();
#ifdef HC_INSTALLED_ASSETS
    fs::path installed = (dir / HC_INSTALLED_ASSETS).lexically_normal();
    if (holdsAssets(installed)) return installed;
#endif
    for (fs::path d = dir;; d = d.parent_path()) {
      if (holdsAssets(d / "housecat-assets")) return fs::canonical(d / "housecat-assets", ec);
      // The filesystem root is its own parent, which ends the climb.
      if (d == d.parent_path()) break;
    }
  }
  // Last resort, relative to the working directory.
  return "assets";
}

}  // namespace

std::filesystem::path Assets::Root() {
  auto& s = State();
  if (!s.rootSet) {
    const char* env = std::getenv("HOUSECAT_ASSETS");
    // An empty variable counts as unset.
    s.root = env && *env ? std::filesystem::path(env) : DefaultRoot();
    s.rootSet = true;
  }
  return s.root;
}

void Assets::SetRoot(std::filesystem::path root) {
  auto& s = State();
  s.root = std::move(root);
  s.rootSet = true;
  // Cached assets came from the old root and would otherwise still be returned for the same paths.
  // Loaders stay registered.
  ClearCache();
}

std::filesystem::path Assets::Resolve(std::string_view assetPath, std::string_view extension, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::filesystem::path();
  };
  if (assetPath.empty()) return fail("empty asset path");
  if (assetPath.front() == '/' || assetPath.find('\\') != std::string_view::npos ||
      assetPath.find('\0') != std::string_view::npos)
    return fail("asset path '" + std::string(assetPath) + "' must be relative, with '/' between names");
  std::filesystem::path rel;
  size_t start = 0;
  bool first = true;
  // The <= lets a trailing slash be seen: for "Sounds/" start reaches 7, the length, and the empty
  // last part is refused.
  while (start <= assetPath.size()) {
    size_t slash = assetPath.find('/', start);
    std::string part(assetPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (part.empty() || part == "." || part == "..")
      return fail("asset path '" + std::string(assetPath) + "' has an empty, '.' or '..' segment");
    // Only a folder segment is lowered: "Sounds/Click" becomes sounds/Click, while a lone "Click"
    // keeps its case.
    if (first && slash != std::string_view::npos) {
      for (auto& ch : part) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    rel /= part;
    first = false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::filesystem::path file = Root() / rel;
  // Appends instead of replacing: for ".wav", "click" becomes click.wav, "a.b" becomes a.b.wav,
  // and "click.wav" stays as it is.
  if (!extension.empty() && file.extension() != extension) file += std::string(extension);
  if (error) error->clear();
  return file;
}

void Assets::RegisterLoader(std::string_view kind, Loader loader) {
  State().loaders[std::string(kind)] = std::move(loader);
}

std::shared_ptr<const void> Assets::LoadAny(std::string_view kind, std::string_view assetPath, std::string& error) {
  auto& s = State();
  // The kind is part of the key, so one path can be cached separately for two kinds. The path is
  // used as spelled, before Resolve changes its case.
  std::string key = std::string(kind) + '\n' + std::string(assetPath);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto lit = s.loaders.find(kind);
  if (lit == s.loaders.end()) {
    error = "no loader for " + std::string(kind) + " assets (" + std::string(assetPath) + ")";
    return nullptr;
  }
  auto asset = lit->second(assetPath, error);
  // Failures are not cached, so the next request runs the loader again.
  if (!asset) {
    if (error.empty()) error = std::string(kind) + " '" + std::string(assetPath) + "' could not be loaded";
    return nullptr;
  }
  s.cache[key] = asset;
  s.paths[asset.get()] = std::string(assetPath);
  return asset;
}

std::string Assets::PathOf(const void* asset) {
  auto& s = State();
  auto it = s.paths.find(asset);
  return it == s.paths.end() ? std::string() : it->second;
}

void Assets::ClearCache() {
  auto& s = State();
  // Assets held elsewhere live on, but PathOf returns an empty string for them from here on.
  s.cache.clear();
  s.paths.clear();
}

}  // namespace hc
