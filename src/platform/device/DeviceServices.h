#pragma once
// Device services the game asks of the phone-like host: vibration, keeping the
// screen awake, opening links, quitting, the back key, long toast messages and
// the app's package identifier.
//
// Every call is recorded here, in the base, so the headless twin and the SDL
// backend answer the same questions ("how often did it vibrate?", "which
// links were opened?"); the SDL backend only adds the real effect through the
// protected hooks. The scenario runner and tests read the record.
//
// Links are checked before anything opens them: only http, https and the
// store's own scheme (a setting) pass; anything else is refused and logged,
// so a scene file cannot make the game launch an arbitrary program.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"

namespace hc {

struct DeviceConfig {
  std::string packageId = "io.housecat.game";  // the app's package identifier
  std::string storeScheme = "appstore";          // the app store's own link scheme
};

// Reads assets/config/device.json (or `file` when given); a bad file is one
// logged error and the defaults.
DeviceConfig LoadDeviceConfig(const std::string& file = {});

// Whether `url` may be opened: http, https or `storeScheme`, with something
// after the scheme and no control characters or blanks.
bool IsOpenableUrl(std::string_view url, std::string_view storeScheme);

class DeviceServices : public System {
 public:
  static constexpr float kLongToastSeconds = 3.5f;  // seconds of real time

  explicit DeviceServices(DeviceConfig config);
  ~DeviceServices() override;

  // The device services of the running engine, or nullptr before they are installed.
  static DeviceServices* Current();

  // One short buzz (recorded; a gamepad rumbles when one is attached).
  void Vibrate();
  // Screen sleep timeout "never": the screen saver stays off while the game runs.
  void SetSleepTimeoutNever();
  // Opens a link if IsOpenableUrl allows it; false (and a log line) otherwise.
  bool OpenUrl(std::string_view url);
  // Ends the app at the end of this frame.
  void Quit();
  // The back key went down this frame: a phone's back key, or Escape, which
  // is the same key code (the window's input reports both as Escape). The one
  // question every "back" asks: menus, pause and full-screen ads alike.
  static bool BackKeyPressed();
  // Stands in for the back key (scenarios, tests): an Escape tap through the
  // input system, seen during the next frame by everything that reads Escape.
  void PressBack();
  // A long toast: shown 3.5 s at the bottom of the screen over everything.
  void ShowToast(std::string text);
  // The toast on screen now, or empty.
  const std::string& CurrentToast() const { return toast_; }
  // Seconds the current toast stays on screen.
  float ToastRemaining() const { return toastRemaining_; }
  const std::string& PackageId() const { return config_.packageId; }
  const DeviceConfig& Config() const { return config_; }

  // --- the record ---
  int Vibrations() const { return vibrations_; }
  bool SleepNever() const { return sleepNever_; }
  const std::vector<std::string>& OpenedUrls() const { return opened_; }
  const std::vector<std::string>& RefusedUrls() const { return refused_; }
  const std::vector<std::string>& Toasts() const { return toasts_; }  // every toast ever shown
  bool QuitAsked() const { return quitAsked_; }

  void OnAnimate(float dt) override;

 protected:
  // The real effects; the twin leaves them empty.
  virtual void DoVibrate() {}
  virtual void DoSleepNever() {}
  virtual void DoOpenUrl(const std::string&) {}

 private:
  DeviceConfig config_;
  int vibrations_ = 0;
  bool sleepNever_ = false;
  bool quitAsked_ = false;
  std::vector<std::string> opened_, refused_, toasts_;
  std::string toast_;
  float toastRemaining_ = 0;
};

// The backend for a window (`headless` false: SDL) or its recording twin.
std::unique_ptr<DeviceServices> CreateDeviceServices(bool headless, DeviceConfig config);

}  // namespace hc
