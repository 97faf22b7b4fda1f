#pragma once
// The one entry point that knows every folder: it registers all component
// types and asset loaders, and installs the engine systems (the real backends
// or their headless twins). The app, the tests and the tools all start here,
// so a new behaviour is registered in its own folder's Register<Folder>Types
// and nowhere else.
#include <optional>
#include <string>

#include "platform/ads/AdServiceConfig.h"
#include "platform/device/DeviceServices.h"

namespace hc {

class Engine;

// Registers every folder's types, the state hooks and the asset loaders.
// Safe to call more than once (a later call re-registers the same types).
void RegisterAllTypes();

struct SystemsConfig {
  bool headless = true;    // twins for window, input, sound and devices
  bool offscreen = false;  // when headless: real drawing on an offscreen surface
  int width = 1920;        // headless screen size in pixels (the UI's reference resolution)
  int height = 1080;
  int windowWidth = 1280;   // a desktop window's size in screen coordinates
  int windowHeight = 720;
  std::string adsConfig;                 // simulated ad service configuration file (empty: the packaged one)
  std::optional<AdServiceConfig> ads;    // when set, used instead of reading adsConfig
  std::optional<DeviceConfig> device;    // when set, used instead of the packaged device configuration
};

// Adds every engine system in frame order: render, input, UI, audio, physics,
// animation, tweens, device services, ads. Systems sign components up in their
// enable hooks, so this runs before the first scene loads.
void InstallSystems(Engine& engine, const SystemsConfig& config);

}  // namespace hc
