#pragma once
// Draws the device's long toast: a dark rounded pill with the text, centered
// near the bottom of the screen, over everything else in the 2D layer. It
// fades in and out over a quarter second at either end of its 3.5 s.
#include "platform/core/MathTypes.h"
#include "platform/render/DrawList2D.h"

namespace hc {
class DeviceServices;

void PaintToast(const DeviceServices& device, DrawList2D& layer, Vec2 screen);
}  // namespace hc
