#pragma once
// Frame time as behaviours see it, read from the running engine. Behaviours get
// time only from here (never the wall clock), so a run replays exactly.
#include <cstdint>

namespace hc {

struct TimeState {
  float timeScale = 1;
  float deltaTime = 0;          // seconds of scaled game time this frame
  float unscaledDeltaTime = 0;  // seconds of real frame time this frame
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;
  double fixedAccumulator = 0;  // scaled seconds not yet stepped
  int64_t frameCount = 0;
  // How far game time has gone past the last physics step, in steps (0..1):
  // what the drawn poses interpolate by.
  float stepFraction = 0;
  bool inPhysicsStep = false;
  bool backgrounded = false;  // the app is covered (a full-screen ad): game time stands still
};

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;  // seconds per physics step
  // Scaled frame time; inside a physics step, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return kFixedDeltaTime; }
  static float TimeScale();
  // 0 pauses game time: no physics steps, delayed sequences stand still.
  static void SetTimeScale(float scale);
  // While the app is covered by something that is not the game (a full-screen
  // ad with the pause-on-background option), game time stands still as if the
  // time scale were 0, without touching the time scale the game set. Taken
  // into account from the frame's input phase on.
  static void SetBackgrounded(bool backgrounded);
  static bool Backgrounded();
  static double Now();
  static double UnscaledNow();
  static int64_t FrameCount();
};

}  // namespace hc
