#include "platform/render/ImageFile.h"

// Static linkage keeps these copies of stb private to this file, so another
// library compiling its own stb cannot clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/core/SafeFile.h"

namespace hc {

namespace {
// Larger pictures than this are surely a mistake in the data, not a texture.
constexpr int kMaxSide = 8192;
}  // namespace

bool WritePng(const std::filesystem::path& file, const Texture& image, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
    return fail("no picture to write to " + file.string());
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return fail("cannot write " + file.string());
  return true;
}

bool LoadPng(const std::filesystem::path& file, Texture& out, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Only a regular file of sensible size: a FIFO in its place would block the read.
  std::string bytes, why;
  if (!ReadRegularFile(file, 64u << 20, bytes, why)) return fail("cannot read " + file.string() + " (" + why + ")");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) return fail("not a PNG picture: " + file.string());
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return fail(file.string() + " is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than textures may be");
  unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return fail("cannot read " + file.string() + ": " + stbi_failure_reason());
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + size_t(w) * h * 4);
  stbi_image_free(pixels);
  ++out.version;
  return true;
}

}  // namespace hc
