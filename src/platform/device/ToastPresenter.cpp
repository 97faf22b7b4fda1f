/*
 * Paints the current toast, reading text and remaining time from the device services on each call
 * and keeping nothing itself.
 */
#include "platform/device/ToastPresenter.h"

#include <algorithm>

#include "platform/device/DeviceServices.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"

namespace hc {

void PaintToast(const DeviceServices& device, DrawList2D& layer, Vec2 screen) {
  const std::string& text = device.CurrentToast();
  if (text.empty() || !(screen.y > 0)) return;
  std::shared_ptr<Font> font = Font::Default();
  if (!font) return;
  constexpr float kFade = 0.25f;
  float left = device.ToastRemaining(), shown = DeviceServices::kLongToastSeconds - left;
  // The nearer end of the toast's life sets the fade: 0.1 s after the start or before the end,
  // alpha is 0.1 / 0.25 = 0.4.
  float alpha = std::clamp(std::min(left, shown) / kFade, 0.0f, 1.0f);
  // Sized from the screen height, so it reads the same in any window.
  float size = std::max(12.0f, screen.y * 0.03f);
  float pad = size * 0.8f;
  float maxText = screen.x * 0.8f - 2 * pad;
  Vec2 t = font->Measure(text, size, maxText);
  // The text height cancels out of the bottom edge, so longer text grows upward: at height 1000,
  // pad is 24 and the bottom lies at 880 - 24 + 33.6 = 889.6.
  Rect2D pill{(screen.x - t.x) * 0.5f - pad, screen.y * 0.88f - t.y - pad, t.x + 2 * pad, t.y + pad * 1.4f};
  UiPainter p(layer);
  p.RoundedRect(pill, Color{0.12f, 0.12f, 0.12f, 0.88f * alpha}, std::min(pill.h * 0.5f, size));
  TextStyle s;
  s.size = size;
  s.color = Color{1, 1, 1, alpha};
  s.align = TextAlign::Center;
  s.verticalAlign = TextVerticalAlign::Middle;
  p.Text(*font, text, {pill.x + pad, pill.y, pill.w - 2 * pad, pill.h}, s);
}

}  // namespace hc
