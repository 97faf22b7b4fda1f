#pragma once
// Scenario commands of the device services and the simulated ad service:
//   expect device vibrations N | url "URL" | toast "TEXT" | quit
//   device back
//   ad main|second KIND EVENT [ARGS...]
namespace hc {
void RegisterDeviceAndAdCommands();
}
