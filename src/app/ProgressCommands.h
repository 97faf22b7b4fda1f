#pragma once
// Scenario commands for stored settings and the save file:
//   set-pref KEY VALUE        an int, or a float when VALUE has a point
//   expect pref KEY VALUE     compared as the stored type VALUE suggests
//   expect save POINTER VALUE a JSON pointer into `housecat save dump`'s JSON
namespace hc {
void RegisterProgressCommands();
}
