/*
 * Keeps a bar's value inside its range and mirrors it into the fill image as a fraction. SetValue
 * does both at once; OnFrame repeats them, so a changed range also takes effect.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiImage.h"

namespace hc {

void ProgressBar::Describe(TypeBuilder<ProgressBar>& b) {
  b.Field("minValue", &ProgressBar::minValue)
      .Field("maxValue", &ProgressBar::maxValue)
      .Field("wholeNumbers", &ProgressBar::wholeNumbers)
      .Field("value", &ProgressBar::value_)
      .Field("fill", &ProgressBar::fill)
      .Operation("SetValue", &ProgressBar::SetValue);
}

float ProgressBar::Conform(float v) const {
  if (!std::isfinite(v)) v = minValue;
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (wholeNumbers) {
    v = std::nearbyint(v);  // the default rounding mode sends halves to even
    lo = std::ceil(lo);
    hi = std::floor(hi);
    // A range such as 0.2..0.8 holds no whole number (lo 1, hi 0), and clamp requires lo <= hi, so
    // the rounded lower end, 0, is returned.
    if (lo > hi) return std::nearbyint(std::min(minValue, maxValue));
  }
  return std::clamp(v, lo, hi);
}

void ProgressBar::SetValue(float v) {
  value_ = Conform(v);
  SyncFill();
}

float ProgressBar::NormalizedValue() const {
  // Avoids dividing by zero. Reversed ranges work below: from 10 to 0, a value of 4 gives -6 / -10
  // = 0.6.
  if (maxValue == minValue) return 0;
  return std::clamp((GetValue() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void ProgressBar::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void ProgressBar::SyncFill() {
  if (UiImage* img = fill.Get()) img->fillAmount = NormalizedValue();
}

void ProgressBar::OnFrame() {
  // Scene data and scenario `set` write the field directly; conform it here.
  value_ = Conform(value_);
  SyncFill();
}

}  // namespace hc
