#pragma once
// The replay's scenario commands (RunReplay, the `housecat replay` tool, is
// declared in App.h beside the other tools).
namespace hc {
// expect replay-played          the last replay watched played to its end on
//                               the recorded outcome, score and coins
// storage-snapshot              remembers the bytes of the save file and the
//                               stored settings' files
// expect storage-unchanged      they are byte for byte as remembered
void RegisterReplayCommands();
}  // namespace hc
