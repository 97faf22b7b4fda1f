#pragma once
// A picture: RGBA8 pixels kept on the CPU (so the headless twin and tests can
// read them) and uploaded by the renderer when `version` changes. A render
// target is a texture a camera draws into; its pixels live on the GPU only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hc {

struct Texture {
  static constexpr const char* kAssetKind = "Texture";
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;      // width * height * 4, rows top to bottom
  bool renderTarget = false;      // drawn by a camera, not from `rgba`
  bool smooth = true;             // linear filtering
  uint64_t version = 1;           // bump after changing `rgba`
  mutable uint32_t gpuId = 0;     // owned by the renderer
  mutable uint64_t gpuVersion = 0;
};

}  // namespace hc
