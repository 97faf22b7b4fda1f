#pragma once
// The shared fixture for tests that run the engine headless: every type
// registered through the app's one entry point, a fresh engine, and the
// process-wide state a test may leave behind put back before and after it.
#include <gtest/gtest.h>

#include "app/Install.h"
#include "platform/core/Engine.h"

namespace hc::test {

// Puts back what outlives an engine in this process: the log (cleared, echo
// off), the stored settings (a fresh in-memory store), the save owner's
// instance, the time scale (1) and the master volume (1).
void ResetProcessState();

class HeadlessEngine : public ::testing::Test {
 protected:
  HeadlessEngine() {
    ResetProcessState();
    RegisterAllTypes();
  }
  ~HeadlessEngine() override { ResetProcessState(); }

  // Every system, the way the headless game installs them (twins throughout).
  void InstallAllSystems(SystemsConfig config = {}) { InstallSystems(engine, config); }

  Engine engine;
};

}  // namespace hc::test
