#pragma once

// Lines the player has to see about where their progress is kept: a settings
// file that was unreadable and kept aside, one that is read-only, a data
// directory progress cannot be saved in. Storage code posts them as it finds
// them (start-up, before anything can draw); the app shows them on screen
// once the game runs. Each distinct line is posted once per run. Main thread.

#include <string>
#include <vector>

namespace hc {

void PostStorageNotice(std::string line);
// The lines posted since the last call, oldest first.
std::vector<std::string> TakeStorageNotices();

}  // namespace hc
