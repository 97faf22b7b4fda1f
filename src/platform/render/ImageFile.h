#pragma once
// Reading and writing pictures as PNG files (stb), for screenshots and
// texture assets. Pictures are Textures: RGBA8, rows top to bottom.
#include <filesystem>
#include <string>

#include "platform/render/Texture.h"

namespace hc {

// False with `error` set when the picture is empty or the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Texture& image, std::string* error);
// False with `error` set when the file is missing, not an image, or too large.
bool LoadPng(const std::filesystem::path& file, Texture& out, std::string* error);

}  // namespace hc
