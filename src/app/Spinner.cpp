/*
 * Accumulates a yaw angle from frame time, applies it to the owner's local rotation and logs when
 * the whole-turn count grows.
 */
#include "app/Spinner.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hc {

void Spinner::Describe(TypeBuilder<Spinner>& t) {
  t.Field("degreesPerSecond", &Spinner::degreesPerSecond).Field("turns", &Spinner::turns).Operation("Reverse", &Spinner::Reverse);
}

void Spinner::OnFrame() {
  angle_ += degreesPerSecond * Time::DeltaTime();
  // Only the applied value wraps, because the turn count needs the full angle_: at 765 degrees the
  // object faces 45 and whole is 2.
  Owner().SetLocalEulerAngles({0, std::fmod(angle_, 360.0f), 0});
  int whole = static_cast<int>(std::fabs(angle_) / 360.0f);
  // While a reversed spin unwinds angle_ towards zero, whole drops and turns keeps its higher
  // value.
  if (whole > turns) {
    turns = whole;
    Log::Info(Owner().name + " turned " + std::to_string(turns) + " times");
  }
}

}  // namespace hc
