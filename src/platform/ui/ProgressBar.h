#pragma once
// A value between a minimum and a maximum, shown by the fill of an image (a
// horizontal bar or a radial ring). With `wholeNumbers` the value snaps to
// whole numbers, halves going to the even neighbour.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class UiImage;

class ProgressBar : public Component {
  HC_COMPONENT(ProgressBar)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Ref<UiImage> fill;  // its fillAmount follows the value

  // Clamped to the range (either order of min and max) and snapped.
  float GetValue() const { return Conform(value_); }
  void SetValue(float v);
  // 0 at minValue, 1 at maxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  void OnFrame() override;
  static void Describe(TypeBuilder<ProgressBar>& b);

 private:
  friend class UiSystem;
  float Conform(float v) const;
  void SyncFill();
  float value_ = 0;
};

}  // namespace hc
