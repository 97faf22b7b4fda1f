#pragma once
// Pictures the simulated service generates for its native ads, so no image
// files are needed: a rounded app icon with a cat face in the creative's
// colour, and the small ad-choices mark.
#include <cstdint>
#include <memory>

namespace hc {
struct Texture;

std::shared_ptr<const Texture> MakeAdIcon(uint32_t rgba, int size = 128);
std::shared_ptr<const Texture> MakeAdChoicesLogo(int size = 32);
}  // namespace hc
