/*
 * Fills an image over time and runs the bindings once when it is full; OnEnable rearms it for the
 * next showing.
 */
#include "tasks/DoingIndicator.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/ui/RunBindings.h"

namespace hc {

UiImage* DoingIndicator::Fill() {
  if (UiImage* f = fill.Get()) return f;
  return GetComponent<UiImage>();
}

void DoingIndicator::OnEnable() {
  elapsed = 0;
  fired_ = false;
  if (UiImage* f = Fill()) f->fillAmount = 0;
}

void DoingIndicator::OnFrame() {
  if (fired_) return;
  elapsed += Time::DeltaTime();
  // With a duration of 2, 0.5 seconds gives 0.25. Zero or less fills on the first frame and avoids
  // the division.
  const float t = duration > 0 ? std::min(elapsed / duration, 1.0f) : 1.0f;
  if (UiImage* f = Fill()) f->fillAmount = t;
  if (t < 1) return;
  // Set before the bindings run, so if one of them re-enables this object, OnEnable's reset is
  // kept.
  fired_ = true;
  RunBindings(onFilled, Owner(), "DoingIndicator");
}

void DoingIndicator::Describe(TypeBuilder<DoingIndicator>& b) {
  b.Field("fill", &DoingIndicator::fill)
      .Field("duration", &DoingIndicator::duration)
      .Field("onFilled", &DoingIndicator::onFilled)
      .Field("elapsed", &DoingIndicator::elapsed);
}

}  // namespace hc
