#pragma once
// Whether a recorded run is playing back. While it is, the game must leave
// the player's world as it was: no ads, nothing earned (the save file and
// the stored settings are swapped for copies by whoever starts the replay).
namespace hc {

class ReplayPlayback {
 public:
  static bool Active() { return active_; }
  static void SetActive(bool on) { active_ = on; }

 private:
  static inline bool active_ = false;
};

}  // namespace hc
