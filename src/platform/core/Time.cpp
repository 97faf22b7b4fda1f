/*
 * Reads and writes the TimeState of the current engine, looked up on each call, so no time is kept
 * here.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace hc {

float Time::DeltaTime() {
  auto& t = Engine::Current().TimeData();
  return t.inPhysicsStep ? kFixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Current().TimeData().unscaledDeltaTime; }
float Time::TimeScale() { return Engine::Current().TimeData().timeScale; }
// A negative scale is stored as 0, so -1 pauses game time instead of running it backwards; there
// is no upper limit.
void Time::SetTimeScale(float scale) { Engine::Current().TimeData().timeScale = scale < 0 ? 0 : scale; }
void Time::SetBackgrounded(bool b) { Engine::Current().TimeData().backgrounded = b; }
bool Time::Backgrounded() { return Engine::Current().TimeData().backgrounded; }
double Time::Now() { return Engine::Current().TimeData().time; }
double Time::UnscaledNow() { return Engine::Current().TimeData().unscaledTime; }
int64_t Time::FrameCount() { return Engine::Current().TimeData().frameCount; }

}  // namespace hc
