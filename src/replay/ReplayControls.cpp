/*
 * Turns the viewer's key, pad and pointer input into changes on the ReplayDirector, then draws
 * that same state as a bar with a time track. Answer and OnGui both take their rectangles from
 * Layout, so what is drawn and what is hit stay together. The pause, speed and camera choices live
 * in the director, not here; the one thing kept here is a handle to the free camera's object. The
 * director calls Answer from its input tap, then PlaceFreeCamera itself when paused, while
 * OnLateFrame places the camera on running frames.
 */
#include "replay/ReplayControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/LevelManager.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/recording/ReplayPlayback.h"
#include "platform/render/Camera.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"
#include "replay/ReplayDirector.h"

namespace hc {
namespace {

// The scene's sound-effect player clicks, as on the HUD; none: no sound.
void Click() {
  if (SoundEffectPlayer* player = SoundEffectPlayer::Current()) player->PlayClickSound();
}

// The bar's unit: the UI's reference height, narrowed so that the whole bar
// (1248 units with its margins) fits an upright window too.
float Unit(Vec2 screen) { return std::min(screen.y / 1080.0f, screen.x / 1300.0f); }

// Minutes and whole seconds, fraction dropped: 75.9 gives 1:15. Minutes run on past the hour, so
// 3600 gives 60:00, and a negative time shows as 0:00.
std::string Clock(double seconds) {
  const int s = static_cast<int>(std::max(0.0, seconds));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

}  // namespace

void ReplayControls::WatchReplayButton() {
  Click();
  ReplayDirector* director = ReplayDirector::Current();
  LevelManager* lm = LevelManager::instance.Get();
  // A second press while a replay plays ends here, before any file is read.
  if (!director || !lm || director->Playing()) return;
  // levelno counts from 0, while replays and their file names count levels from 1.
  const std::string level = std::to_string(lm->levelno + 1);
  ReplayFile run;
  std::string error;
  // The run still in memory is preferred; the level's "last" file is read only when there is none
  // or it belongs to another level.
  if (const ReplayFile* last = director->LastRun(); last && last->Info("level") == level) {
    // Copied, because Play consumes its replay and the director's last run must stay for another
    // watch.
    run = *last;
  } else if (!ReplayDirector::Read(ReplayDirector::FileOf(lm->levelno + 1, false), run, error)) {
    Log::Warning("no replay to watch: " + error);
    return;
  }
  // Checked as it plays: a run that no longer plays the same says so in the log.
  if (!director->Play(std::move(run), true, error)) Log::Warning("the replay cannot be watched: it " + error);
}

std::vector<ReplayControls::Control> ReplayControls::Layout(Vec2 screen, const ReplayDirector& d) {
  const float u = Unit(screen);
  const float h = 84 * u, gap = 16 * u, y = screen.y - h - 28 * u;
  struct Want {
    Control::Id id;
    float width;
    std::string label;
  };
  const Want wants[] = {
      {Control::Pause, 200, d.paused ? "PLAY" : "PAUSE"},
      {Control::Half, 120, "0.5x"},
      {Control::Normal, 120, "1x"},
      {Control::Double, 120, "2x"},
      {Control::Camera, 260, d.freeCamera ? "CAT VIEW" : "FREE VIEW"},
      {Control::Leave, 220, "LEAVE"},
  };
  // Starts one gap short to cancel the gap added after the last control. On a 1920 x 1080 screen u
  // is 1, the widths sum to 1040 and the five gaps to 80, so total is 1120 and the row starts at x
  // = 400.
  float total = -gap;
  for (const Want& w : wants) total += w.width * u + gap;
  float x = (screen.x - total) / 2;
  std::vector<Control> out;
  for (const Want& w : wants) {
    out.push_back({w.id, Rect2D{x, y, w.width * u, h}, w.label});
    x += w.width * u + gap;
  }
  return out;
}

void ReplayControls::Answer(const InputState& viewer, ReplayDirector& d) {
  auto pressed = [&](Key k) { return viewer.KeyState(k).down; };
  auto act = [&](Control::Id id) {
    switch (id) {
      case Control::Pause: d.paused = !d.paused; break;
      case Control::Half: d.speed = 0.5f; break;
      case Control::Normal: d.speed = 1; break;
      case Control::Double: d.speed = 2; break;
      case Control::Camera: d.freeCamera = !d.freeCamera; break;
      // Leaving does not cut the replay off: the director runs the remaining frames undrawn in
      // large batches, so the outcome panel still comes up.
      case Control::Leave: d.toTheEnd = true; d.paused = false; break;
    }
  };
  if (pressed(Key::Space)) act(Control::Pause);
  if (pressed(Key::Alpha1)) act(Control::Half);
  if (pressed(Key::Alpha2)) act(Control::Normal);
  if (pressed(Key::Alpha3)) act(Control::Double);
  if (pressed(Key::C)) act(Control::Camera);
  if (pressed(Key::Escape) || viewer.PadButtonState(PadButton::East).down) act(Control::Leave);
  if (viewer.PadButtonState(PadButton::South).down) act(Control::Pause);
  // Clicks act on release. The layout is built once for the loop, and a toggle changes only a
  // label, not the rectangles being tested.
  if (viewer.PointerButton(0).up) {
    for (const Control& c : Layout(viewer.ScreenSize(), d))
      if (c.rect.Contains(viewer.PointerPosition())) act(c.id);
  }
  // A drag turns the free camera; Z and X bring it nearer and farther.
  if (d.freeCamera) {
    if (viewer.PointerButton(0).held || viewer.PointerButton(1).held) {
      const Vec2 drag = viewer.PointerDelta();
      // A drag of 100 pixels turns the camera by one radian.
      d.orbitYaw += drag.x * 0.01f;
      // The upper limit stays below a quarter turn (about 1.57), so the camera never stands
      // straight above the cat, where LookAt would have no clear heading.
      d.orbitPitch = std::clamp(d.orbitPitch + drag.y * 0.01f, -0.2f, 1.4f);
    }
    if (viewer.KeyState(Key::Z).held) d.orbitDistance = std::max(1.0f, d.orbitDistance - 0.1f);
    if (viewer.KeyState(Key::X).held) d.orbitDistance = std::min(12.0f, d.orbitDistance + 0.1f);
  }
}

void ReplayControls::OnGui() {
  ReplayDirector* d = ReplayDirector::Current();
  UiSystem* ui = UiSystem::Current();
  const ReplayFile* run = d ? d->Playback() : nullptr;
  if (!ui || !run || !ReplayPlayback::Active()) return;
  const Vec2 screen = d->Viewer().ScreenSize();
  const float u = Unit(screen);
  // In the viewer's window pixels, over the run's UI however that is fitted in.
  UiPainter painter(ui->WindowLayer());
  auto font = Font::Default();
  const std::vector<Control> controls = Layout(screen, *d);
  // A strip behind the controls, with the run's time and a bar of how far it is.
  const Rect2D first = controls.front().rect, last = controls.back().rect;
  // Reaches 70 units above the buttons for the time text and track, and 24 below, inside the row's
  // 28 unit margin.
  const Rect2D strip{first.x - 24 * u, first.y - 70 * u, last.x + last.w - first.x + 48 * u, first.h + 94 * u};
  painter.RoundedRect(strip, Color{0.11f, 0.08f, 0.16f, 0.82f}, 24 * u);
  // Summed from the recorded steps, so the clock shows the run's own time whatever the playback
  // speed.
  double played = 0;
  for (uint32_t i = 0; i < d->PlayedFrames() && i < run->frames.size(); ++i) played += run->frames[i].dt;
  const double total = run->Seconds();
  const Rect2D track{strip.x + 24 * u, strip.y + 52 * u, strip.w - 48 * u, 8 * u};
  painter.RoundedRect(track, Color{1, 1, 1, 0.25f}, 4 * u);
  painter.RoundedRect(Rect2D{track.x, track.y, track.w * static_cast<float>(total > 0 ? played / total : 0), track.h},
                      Color{0.95f, 0.7f, 0.25f, 1}, 4 * u);
  const float speedNow = d->speed;
  auto chosen = [&](Control::Id id) {
    switch (id) {
      // Exact comparison works because Answer assigns 0.5, 1 and 2, which a float holds exactly.
      case Control::Half: return speedNow == 0.5f;
      case Control::Normal: return speedNow == 1;
      case Control::Double: return speedNow == 2;
      case Control::Pause: return d->paused;
      case Control::Camera: return d->freeCamera;
      case Control::Leave: return false;
    }
    return false;
  };
  // Without a font the strip and track are still drawn, but no buttons.
  if (!font) return;
  TextStyle head;
  head.size = 34 * u;
  head.color = Color{1, 1, 1, 1};
  head.verticalAlign = TextVerticalAlign::Middle;
  char speedText[16];
  std::snprintf(speedText, sizeof speedText, "%gx", static_cast<double>(speedNow));
  painter.Text(*font, "REPLAY   " + Clock(played) + " / " + Clock(total) + "   " + speedText,
               Rect2D{track.x, strip.y + 6 * u, track.w, 40 * u}, head);
  for (const Control& c : controls) {
    const bool on = chosen(c.id);
    const bool hover = c.rect.Contains(d->Viewer().PointerPosition());
    Color fill = c.id == Control::Leave ? Color{0.9f, 0.33f, 0.29f, 1} : Color{0.36f, 0.55f, 0.94f, 1};
    if (on) fill = Color{0.95f, 0.7f, 0.25f, 1};
    if (hover) fill = Color{std::min(1.0f, fill.r + 0.08f), std::min(1.0f, fill.g + 0.08f), std::min(1.0f, fill.b + 0.08f), 1};
    painter.RoundedRect(c.rect, fill, c.rect.h / 2);
    TextStyle ts;
    ts.size = 36 * u;
    ts.color = Color{1, 1, 1, 1};
    ts.align = TextAlign::Center;
    ts.verticalAlign = TextVerticalAlign::Middle;
    ts.wrap = false;
    painter.Text(*font, c.label, c.rect, ts);
  }
}

void ReplayControls::OnLateFrame() { PlaceFreeCamera(); }

void ReplayControls::PlaceFreeCamera() {
  ReplayDirector* d = ReplayDirector::Current();
  const bool free = d && d->Playing() && d->freeCamera;
  SceneObject* cam = camera_.Get();
  if (!free) {
    // Switched off rather than removed, so the next switch to the free view reuses it.
    if (cam && cam->ActiveSelf()) cam->SetActive(false);
    return;
  }
  LevelManager* lm = LevelManager::instance.Get();
  SceneObject* cat = lm ? lm->cat.Get() : nullptr;
  if (!cat) return;
  if (!cam) {
    // Not part of the run: it lives in the persistent scene, which the
    // replay's state hash leaves out, and draws over the run's own camera.
    cam = Engine::Current().CreateObject("ReplayFreeCamera");
    auto* c = cam->AddComponent<Camera>();
    c->depth = 100;
    c->fieldOfView = 55;
    Engine::Current().KeepAcrossScenes(cam);
    camera_ = cam;
  }
  if (!cam->ActiveSelf()) cam->SetActive(true);
  const Vec3 target = cat->Position() + Vec3(0, 0.3f, 0);
  const float cp = std::cos(d->orbitPitch);
  // A vector of length 1, so orbitDistance is the true distance to the target. With yaw and pitch
  // both 0 it is (0, 0, 1).
  const Vec3 offset(std::sin(d->orbitYaw) * cp, std::sin(d->orbitPitch), std::cos(d->orbitYaw) * cp);
  cam->SetPosition(target + offset * d->orbitDistance);
  cam->LookAt(target);
}

void ReplayControls::OnDisable() {
  // The camera is kept across scenes, so it would outlive this component if it were not removed
  // here.
  if (SceneObject* cam = camera_.Get()) Engine::Current().Remove(cam);
  camera_ = nullptr;
}

void ReplayControls::Describe(TypeBuilder<ReplayControls>& b) {
  b.Operation("WatchReplayButton", &ReplayControls::WatchReplayButton);
}

}  // namespace hc
