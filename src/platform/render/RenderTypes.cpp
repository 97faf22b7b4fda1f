/*
 * Registers the render components and the loader that turns an asset path into a Texture. The
 * loader tries a PNG first and otherwise reads a JSON description, which can only define a render
 * target. It returns null when a file or a size cannot be used, with the reason passed back
 * through `error`.
 */
#include "platform/render/RenderTypes.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonRead.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/core/SafeFile.h"

namespace hc {
namespace {

constexpr int kMaxTargetSide = 4096;

std::shared_ptr<const void> LoadTexture(std::string_view assetPath, std::string& error) {
  std::filesystem::path png = Assets::Resolve(assetPath, ".png", &error);
  if (png.empty()) return nullptr;
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as no PNG, and
  // the JSON is tried.
  if (std::filesystem::is_regular_file(png, ec)) {
    auto t = std::make_shared<Texture>();
    if (!LoadPng(png, *t, &error)) return nullptr;
    return t;
  }
  std::filesystem::path desc = Assets::Resolve(assetPath, ".json", &error);
  if (desc.empty()) return nullptr;
  std::string text, why;
  if (!ReadRegularFile(desc, 1u << 20, text, why)) {
    error = "no texture " + png.string() + " (" + desc.string() + ": " + why + ")";
    return nullptr;
  }
  // With exceptions turned off, bad syntax yields a discarded value, caught below before any field
  // is read.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // Reads one side in 1..kMaxTargetSide, turning a BadField exception into `error` and false;
  // `out` then keeps its old value.
  auto side = [&](const char* key, int& out) {
    try {
      out = jsonread::WholeNumber(j.contains(key) ? j[key] : nlohmann::json(), key, 1, kMaxTargetSide, "pixels");
      return true;
    } catch (const jsonread::BadField& bad) {
      error = jsonread::FieldError(desc.string(), bad);
      return false;
    }
  };
  if (j.is_discarded() || !j.is_object()) {
    error = desc.string() + " is not a JSON object";
    return nullptr;
  }
  if (!j.value("renderTarget", false)) {
    error = desc.string() + ": only render textures (\"renderTarget\": true) are described in JSON";
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->renderTarget = true;
  if (!side("width", t->width) || !side("height", t->height)) return nullptr;
  // Optional: a missing or non-boolean value leaves the default, linear filtering.
  if (j.contains("smooth") && j["smooth"].is_boolean()) t->smooth = j["smooth"].get<bool>();
  return t;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.Add<Camera>();
  registry.Add<MeshRenderer>();
  registry.Add<Light>();
  registry.Add<ParticleEmitter>();
  Assets::RegisterLoader(Texture::kAssetKind, &LoadTexture);
}

}  // namespace hc
