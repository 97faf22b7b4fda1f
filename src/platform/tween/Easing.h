#pragma once
// Easing curves for tweens: each maps progress 0..1 to eased progress, exactly
// 0 at 0 and exactly 1 at 1 (back and elastic overshoot in between).
#include <optional>
#include <string_view>

namespace hc {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The easing a tween gets when none is asked for.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for raw progress `t` (clamped to 0..1).
float Evaluate(Ease ease, float t);
// "OutQuad", "inOutSine", "linear": case-insensitive; nullopt when unknown.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace hc
