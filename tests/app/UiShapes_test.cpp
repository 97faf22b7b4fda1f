// The real scenes laid out headless at window shapes from 4:3 to ultrawide
// and portrait: every visible widget of the HUD in play, the pause panel, the
// settings dialog and its display and keys pages, the outcome, rating and
// loading panels, and the main menu, the cat shop and adoption views and the
// level grid with the menu's banner showing, stays inside the window, and no
// two of them overlap, the banner included (a widget over its own parts is
// fine: a pill over its text). The full-screen ad keeps its texts and buttons
// apart and inside it in every shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/AdsPluginScript.h"
#include "frontend/PlayerSettings.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/backend/AdPresenter.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneData.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/HeadlessEngine.h"

namespace hc {
namespace {

struct Widget {
  std::string name;
  Rect2D rect;
  const SceneObject* object = nullptr;  // null for the drawn jump button
};

bool Inside(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

bool Under(const SceneObject& o, const SceneObject* top, bool (*what)(const SceneObject&)) {
  for (const SceneObject* up = o.Parent(); up && up != top; up = up->Parent())
    if (what(*up)) return true;
  return false;
}

bool IsControl(const SceneObject& o) { return o.GetComponent<Button>() || o.GetComponent<Toggle>(); }

// What a player reads or presses under `root`: every control, and every text
// that is not a control's own label.
void Collect(const SceneObject& root, std::vector<Widget>& out, const SceneObject* top = nullptr) {
  if (!root.ActiveInHierarchy()) return;
  if (!top) top = &root;
  for (const SceneObject* o : root.Children()) {
    if (!o->ActiveInHierarchy()) continue;
    const UiRect* r = o->GetComponent<UiRect>();
    const bool text = o->GetComponent<UiText>() && !Under(*o, top, IsControl);
    if (r && (IsControl(*o) || text)) out.push_back({o->Path(), r->ScreenRect(), o});
    Collect(*o, out, top);
  }
}

void Add(Engine& engine, const char* path, std::vector<Widget>& out) {
  SceneObject* o = engine.FindByPath(path);
  ASSERT_NE(o, nullptr) << path;
  if (o->ActiveInHierarchy()) out.push_back({path, o->GetComponent<UiRect>()->ScreenRect(), o});
}

// Inside the window, and pairwise apart unless one holds the other.
void ExpectFitsApart(const std::vector<Widget>& widgets, Vec2 screen, const std::string& where) {
  constexpr float kSlack = 0.5f;  // rounding at touching edges
  for (const Widget& w : widgets) {
    EXPECT_TRUE(w.rect.w > 0 && w.rect.h > 0) << where << ": " << w.name << " has no size";
    EXPECT_TRUE(w.rect.x >= -kSlack && w.rect.y >= -kSlack && w.rect.x + w.rect.w <= screen.x + kSlack &&
                w.rect.y + w.rect.h <= screen.y + kSlack)
        << where << ": " << w.name << " is cut off at " << w.rect.x << "," << w.rect.y << " " << w.rect.w << "x"
        << w.rect.h;
  }
  for (size_t i = 0; i < widgets.size(); ++i)
    for (size_t j = i + 1; j < widgets.size(); ++j) {
      const Widget &a = widgets[i], &b = widgets[j];
      if (a.object && b.object && (Inside(a.object, b.object) || Inside(b.object, a.object))) continue;
      // The very same rectangle is a layer laid on purpose: a won star over its empty slot.
      if (std::fabs(a.rect.x - b.rect.x) < kSlack && std::fabs(a.rect.y - b.rect.y) < kSlack &&
          std::fabs(a.rect.w - b.rect.w) < kSlack && std::fabs(a.rect.h - b.rect.h) < kSlack)
        continue;
      const float ox = std::min(a.rect.x + a.rect.w, b.rect.x + b.rect.w) - std::max(a.rect.x, b.rect.x);
      const float oy = std::min(a.rect.y + a.rect.h, b.rect.y + b.rect.h) - std::max(a.rect.y, b.rect.y);
      EXPECT_FALSE(ox > kSlack && oy > kSlack) << where << ": " << a.name << " overlaps " << b.name;
    }
}

class UiShapes : public test::HeadlessEngine {
 protected:
  void SetUp() override {
    SetPersistentDataPath(dir.path());
    StoredSettings::SetInt("settings.touch_controls", 1);  // the on-screen controls always show
    InstallAllSystems();
    engine.SetSceneSource(MakeJsonSceneSource());
    input = engine.GetSystem<InputSystem>();
    ui = engine.GetSystem<UiSystem>();
  }
  void Load(const char* scene) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(scene, &error)) << error;
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1 / 60.0f);
  }
  void Press(const char* path) {
    ASSERT_EQ(ui->Press(path), "") << path;
    Frames(2);
  }
  // Frames until `done` holds, at most `seconds` of game time.
  template <class F>
  bool FramesUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
    return done();
  }
  SimulatedAdService& Ads() { return engine.GetSystem<AdsSystem>()->Service(); }
  static constexpr Vec2 kShapes[] = {Vec2(800, 600), Vec2(1280, 720), Vec2(1440, 1080), Vec2(2560, 1080),
                                     Vec2(720, 1280)};
  // The widgets under `root` at each shape, plus `extra`, plus the banners shown.
  void CheckAtEveryShape(const char* root, const std::vector<const char*>& extra, bool jump) {
    for (Vec2 size : kShapes) {
      input->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
      Frames(1);
      const std::string where = std::string(root) + " at " + std::to_string(int(size.x)) + "x" +
                                std::to_string(int(size.y));
      std::vector<Widget> widgets;
      Collect(*engine.FindByPath(root), widgets);
      for (const char* e : extra) Add(engine, e, widgets);
      if (jump) {
        const TouchControlsView v = input->State().TouchView();
        ASSERT_TRUE(v.enabled) << where;
        widgets.push_back({"the jump button",
                           {v.jumpCenter.x - v.jumpRadius, v.jumpCenter.y - v.jumpRadius, 2 * v.jumpRadius,
                            2 * v.jumpRadius}});
      }
      for (const auto& b : Ads().Banners()) widgets.push_back({"the banner", PlaceBanner(b.size, b.position, size)});
      ASSERT_GE(widgets.size(), 3u) << where;
      ExpectFitsApart(widgets, size, where);
    }
    input->SetScreenSize(1920, 1080);
    Frames(1);
  }

  test::TempDir dir;
  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
};

TEST_F(UiShapes, TheHudInPlayThePausePanelAndTheSettingsDialogFitEveryShape) {
  Load("GamePlay");
  Press("Canvas/MainPanel/Card/PlayButton");
  // The messages and the doing indicator are up as they are mid-task.
  for (const char* p : {"Canvas/GamePanel/MsgDisplay", "Canvas/GamePanel/DotingSomething", "Canvas/GamePanel/ProgressRing"})
    engine.FindByPath(p)->SetActive(true);
  Frames(1);
  // At the normal size and with the player's large HUD text.
  for (int large : {0, 1}) {
    SCOPED_TRACE(large ? "large HUD text" : "normal HUD text");
    StoredSettings::SetInt("settings.large_hud_text", large);
    ApplyPlayerSettings(engine, false);
    CheckAtEveryShape("Canvas/GamePanel",
                      {"Canvas/GamePanel/TimerPill", "Canvas/GamePanel/TaskPill", "Canvas/GamePanel/CoinPill",
                       "Canvas/GamePanel/MsgDisplay", "Canvas/GamePanel/DotingSomething",
                       "Canvas/GamePanel/ProgressRing", "Canvas/LevelBanner", "Canvas/ControlsPanel/Controls/Joystick",
                       "Canvas/ControlsPanel/Controls/Joystick/Hint", "Canvas/ControlsPanel/Controls/AttackButton",
                       "Canvas/ControlsPanel/Controls/MeowButton"},
                      true);
  }
  // Larger really is larger, and back again is the scene's own size.
  const float normalTimer = 300 * engine.FindByPath("Canvas")->GetComponent<Canvas>()->Scale();
  EXPECT_GT(engine.FindByPath("Canvas/GamePanel/TimerPill")->GetComponent<UiRect>()->ScreenRect().w, normalTimer * 1.2f);
  StoredSettings::SetInt("settings.large_hud_text", 0);
  ApplyPlayerSettings(engine, false);
  Frames(1);
  EXPECT_NEAR(engine.FindByPath("Canvas/GamePanel/TimerPill")->GetComponent<UiRect>()->ScreenRect().w, normalTimer, 0.5f);
  for (const char* p : {"Canvas/GamePanel/MsgDisplay", "Canvas/GamePanel/DotingSomething", "Canvas/GamePanel/ProgressRing"})
    engine.FindByPath(p)->SetActive(false);

  Press("Canvas/GamePanel/PauseButton");
  ASSERT_TRUE(engine.FindByPath("Canvas/PausePanel")->ActiveInHierarchy());
  CheckAtEveryShape("Canvas/PausePanel/Card", {"Canvas/PausePanel/Card", "Canvas/PausePanel/Card/Ribbon"}, false);

  Press("Canvas/PausePanel/Card/SettingsButton");
  ASSERT_TRUE(engine.FindByPath("Canvas/SettingsDialog")->ActiveInHierarchy());
  CheckAtEveryShape("Canvas/SettingsDialog/Card", {"Canvas/SettingsDialog/Card", "Canvas/SettingsDialog/Card/Ribbon"},
                    false);

  Press("Canvas/SettingsDialog/Card/Right/Display/Choice");
  ASSERT_TRUE(engine.FindByPath("Canvas/SettingsDialog/DisplayDialog")->ActiveInHierarchy());
  CheckAtEveryShape("Canvas/SettingsDialog/DisplayDialog/Card",
                    {"Canvas/SettingsDialog/DisplayDialog/Card", "Canvas/SettingsDialog/DisplayDialog/Card/Ribbon"}, false);
  Press("Canvas/SettingsDialog/DisplayDialog/Card/BackButton");

  Press("Canvas/SettingsDialog/Card/Right/Keys/Choice");
  ASSERT_TRUE(engine.FindByPath("Canvas/SettingsDialog/KeysDialog")->ActiveInHierarchy());
  CheckAtEveryShape("Canvas/SettingsDialog/KeysDialog/Card",
                    {"Canvas/SettingsDialog/KeysDialog/Card", "Canvas/SettingsDialog/KeysDialog/Card/Ribbon"}, false);
}

// The level's other panels, each shown on its own over the HUD as the game
// shows it: the outcome cards, the rating question and the loading screen.
TEST_F(UiShapes, TheOutcomeRatingAndLoadingPanelsFitEveryShape) {
  Load("GamePlay");
  Press("Canvas/MainPanel/Card/PlayButton");
  struct Case {
    const char* panel;
    const char* root;  // whose widgets are checked
    std::vector<const char*> extra;
  } cases[] = {
      {"Canvas/LevelCompletePanel", "Canvas/LevelCompletePanel/Card",
       {"Canvas/LevelCompletePanel/Card", "Canvas/LevelCompletePanel/Card/Ribbon"}},
      {"Canvas/LevelFailedPanel", "Canvas/LevelFailedPanel/Card",
       {"Canvas/LevelFailedPanel/Card", "Canvas/LevelFailedPanel/Card/Ribbon"}},
      {"Canvas/RateUsPanel", "Canvas/RateUsPanel/Card", {"Canvas/RateUsPanel/Card", "Canvas/RateUsPanel/Card/Ribbon"}},
      {"Canvas/LoadingPanel", "Canvas/LoadingPanel", {"Canvas/LoadingPanel/LoadingBar"}},
  };
  for (const Case& c : cases) {
    SceneObject* panel = engine.FindByPath(c.panel);
    ASSERT_NE(panel, nullptr) << c.panel;
    panel->SetActive(true);
    Frames(1);
    CheckAtEveryShape(c.root, c.extra, false);
    panel->SetActive(false);
    Frames(1);
  }
}

// The front end with the banner the main menu asks for: the menu, both cat
// views and the level grid leave it its strip in every shape.
TEST_F(UiShapes, TheMenuCatViewsAndLevelGridFitEveryShapeBesideTheBanner) {
  Load("Home");
  ASSERT_TRUE(FramesUntil([&] { return Ads().Banners().size() == 1; }, 3)) << "the menu's banner never showed";
  CheckAtEveryShape("Canvas/MainMenuPanel", {}, false);
  struct Case {
    const char* show;
    const char* hide;
    std::vector<const char*> extra;
  } cases[] = {
      {"Canvas/CatSelectionPanel", "Canvas/MainMenuPanel", {}},
      {"Canvas/CatSelectionPanel/AdoptView", "Canvas/CatSelectionPanel/ShopView", {}},
      {"Canvas/LevelSelectionPanel", "Canvas/CatSelectionPanel", {}},
  };
  for (const Case& c : cases) {
    engine.FindByPath(c.show)->SetActive(true);
    engine.FindByPath(c.hide)->SetActive(false);
    Frames(2);
    // A panel's own widgets and the shared ones above it (the cat tabs and arrows).
    const char* root = std::string(c.show).find("AdoptView") != std::string::npos ? "Canvas/CatSelectionPanel" : c.show;
    CheckAtEveryShape(root, c.extra, false);
  }
}

// The full-screen ad the menu's first Play shows, in every shape: card,
// picture, texts and buttons inside the window, the texts and buttons apart
// and on the card, the close box off it.
TEST_F(UiShapes, TheFullscreenAdFitsEveryShape) {
  Load("Home");
  AdsPluginScript* ads = AdsPluginScript::Instance();
  ASSERT_NE(ads, nullptr);
  ads->RequestInterstitial();
  ASSERT_TRUE(FramesUntil([&] { return ads->isinterstitailaAvailable(); }, 3));
  ads->ShowInterstitial();
  ASSERT_TRUE(FramesUntil([&] { return Ads().Fullscreen().active; }, 1));
  for (Vec2 size : kShapes) {
    input->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    Frames(1);
    const std::string where = "the full-screen ad at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    const FullscreenLayout l = PlaceFullscreen(Ads(), size);
    ExpectFitsApart({{"the card", l.card}, {"the close box", l.close}}, size, where);
    ExpectFitsApart({{"the picture", l.picture}, {"the headline", l.headline}, {"the description", l.body},
                     {"the install button", l.action}, {"the advertiser", l.advertiser}},
                    size, where);
    for (const Rect2D& r : {l.picture, l.headline, l.body, l.action, l.advertiser})
      EXPECT_TRUE(r.x >= l.card.x - 0.5f && r.y >= l.card.y - 0.5f && r.x + r.w <= l.card.x + l.card.w + 0.5f &&
                  r.y + r.h <= l.card.y + l.card.h + 0.5f)
          << where << ": a part sticks out of the card";
  }
}

}  // namespace
}  // namespace hc
