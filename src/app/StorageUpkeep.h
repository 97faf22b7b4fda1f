#pragma once

// The app's storage upkeep, once a frame after everything else: writes of the stored settings that
// another program's lock held back are tried again (without waiting), and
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
  std::deque<std::string> waiting_;
};

}  // namespace hc
