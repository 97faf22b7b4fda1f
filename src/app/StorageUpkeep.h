#pragma once

// The app's storage upkeep, once a frame after everything else: writes of the
// stored settings and the save file that another program's lock or a full
// disk held back are tried again every half second (without waiting), and
// the storage notices (see platform/storage/StorageNotices.h) are shown to
// the player as toasts, one after another, each once.

#include <deque>
#include <string>

#include "platform/core/System.h"

namespace hc {

class StorageUpkeep : public System {
 public:
  void OnFrameEnd() override;

 private:
  static constexpr long kRetryFrames = 30;
  std::deque<std::string> waiting_;
  long frames_ = 0;
};

}  // namespace hc
