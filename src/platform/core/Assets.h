#pragma once
// Packaged assets by path. "Prefabs/MainEnviornment" names
// <asset root>/prefabs/MainEnviornment.json: the first segment picks the folder
// (lower case), the rest is the file. Paths come from scene data, so anything
// that could leave the asset root (absolute paths, "..") is refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/TypeRegistry.h"

namespace hc {

class Assets {
 public:
  // HOUSECAT_ASSETS when set; otherwise the installed data folder beside the
  // binary's prefix, or the assets of the build tree the binary sits in.
  static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path root);
  // The file for an asset path with the given extension (".json"); empty with
  // `error` set when the path is unsafe.
  static std::filesystem::path Resolve(std::string_view assetPath, std::string_view extension, std::string* error = nullptr);

  using Loader = std::function<std::shared_ptr<const void>(std::string_view assetPath, std::string& error)>;
  static void RegisterLoader(std::string_view kind, Loader loader);
  // Loads once and caches; nullptr with `error` set on failure.
  static std::shared_ptr<const void> LoadAny(std::string_view kind, std::string_view assetPath, std::string& error);
  template <class T>
  static std::shared_ptr<const T> Load(std::string_view assetPath, std::string* error = nullptr) {
    std::string e;
    auto p = std::static_pointer_cast<const T>(LoadAny(T::kAssetKind, assetPath, e));
    if (error) *error = e;
    return p;
  }
  // The path an asset was loaded from, empty for one made in code.
  static std::string PathOf(const void* asset);
  static void ClearCache();
};

// Asset fields: std::shared_ptr<const T> where T declares kAssetKind.
template <class T>
struct FieldTraits<std::shared_ptr<const T>> {
  static FieldType Type() { return {FieldKind::Asset, std::string(T::kAssetKind)}; }
  static Value ToValue(const std::shared_ptr<const T>& a) {
    if (!a) return Value();
    return Value(AssetPath{Assets::PathOf(a.get())});
  }
  static std::string FromValue(const Value& v, std::shared_ptr<const T>& out) {
    if (v.IsNull()) { out = nullptr; return {}; }
    auto* p = v.As<AssetPath>();
    if (!p) return KindMismatch(Type(), v);
    std::string err;
    out = Assets::Load<T>(p->path, &err);
    return out ? std::string() : err;
  }
};

}  // namespace hc
