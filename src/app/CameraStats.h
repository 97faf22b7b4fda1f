#pragma once
// `housecat camera-stats SCENARIO...`: how the camera and the drawn cat fare
// over scripted play (CameraStats.cpp).
#include <string>
#include <vector>

#include "app/App.h"

namespace hc {

int RunCameraStats(const AppOptions& options, const std::vector<std::string>& args);

}  // namespace hc
