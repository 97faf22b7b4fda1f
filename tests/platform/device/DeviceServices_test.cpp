/*
 * Checks which links may be opened and how the device services' test twin behaves. The twin
 * records vibrations, links and quit requests for the test to read back, while toasts and the back
 * key change as engine frames pass.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {

TEST(UrlPolicy, OnlyWebLinksAndTheStoreSchemeOpen) {
  struct Case {
    const char* url;
    bool open;
  };
  const Case cases[] = {
      {"https://example.org/cats", true}, {"HTTP://example.org", true}, {"appstore:details?id=com.x", true},
      {"javascript:alert(1)", false},     {"file:///etc/passwd", false}, {"https://a b", false},
      {"https:", false},                  {"http:/x", false},            {"", false},
      {"appstore:", false},               {"sh -c 'rm'", false},         {"https://x\n", false},
  };
  // The scheme matches in any letter case, but something must follow it, web links need both
  // slashes, and a space or line break refuses the link.
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url, "appstore"), c.open) << c.url;
}

TEST(DeviceTwin, RecordsCallsRefusesBadLinksAndKeepsToastsOnRealTime) {
  Log::SetEcho(false);
  Engine engine;
  // The back key is read through Input below, so the engine needs an input system too.
  engine.AddSystem(CreateInputSystem(true));
  auto* d = engine.AddSystem(CreateDeviceServices(true, DeviceConfig{}));
  d->Vibrate();
  d->Vibrate();
  EXPECT_TRUE(d->OpenUrl("https://example.org"));
  EXPECT_FALSE(d->OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(d->Vibrations(), 2);
  EXPECT_EQ(d->OpenedUrls(), std::vector<std::string>{"https://example.org"});
  EXPECT_EQ(d->RefusedUrls(), std::vector<std::string>{"file:///etc/passwd"});
  d->ShowToast("hello");
  Time::SetTimeScale(0);  // a paused game still clears its toast
  // 200 frames are about 3.33 s and the toast still shows; 20 more make 3.67 s and it is gone.
  for (int i = 0; i < 200; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(d->CurrentToast(), "hello");
  for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(d->CurrentToast(), "");
  d->PressBack();
  // The press is seen once a frame has run, even with time scale still 0.
  engine.Frame(0.016f);
  // The back key is Escape to everything that reads it, for one frame.
  EXPECT_TRUE(d->BackKeyPressed());
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  engine.Frame(0.016f);
  EXPECT_FALSE(d->BackKeyPressed());
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  d->Quit();
  EXPECT_TRUE(d->QuitAsked());
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace hc
