/*
 * Turns one frame's queued input into the state the game reads, and turns text commands into the
 * same kind of events. Commands only add to the queue, so scripted input passes the same settling,
 * recording tap and state update as everything else queued. A second queue holds the release
 * halves of taps until the following frame. Within a step the order matters: edges are cleared and
 * the on-screen layout is refreshed before events apply, and ramps move after them.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/TouchControls.h"
#include "platform/input/backend/SdlInputSystem.h"

namespace hc {
namespace {

// Splits on blanks; a double-quoted word keeps its blanks ("Mouse X").
std::vector<std::string> Words(std::string_view line, std::string& error) {
  // An empty result can mean a blank line or an unclosed quote, so the caller must look at `error`
  // first.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    // A quote counts only where a word starts: a"b stays one word as typed. The closing quote ends
    // the word even with no blank after it, and "" gives an empty word.
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "unclosed quote";
        return {};
      }
      out.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      out.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

bool ParseFloat(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole word has to be a number: 1.5x stops at the x and fails, though `out` already holds
  // 1.5. Infinity and NaN parse but are refused here, so no command can send the NaN that clears a
  // scripted axis.
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::SetScreenSize(int width, int height) {
  // A size with a zero or negative side is ignored and the last good one stays.
  if (width <= 0 || height <= 0) return;
  window_ = Vec2(width, height);
  state_.SetScreenSize(window_);
}

void InputSystem::OnInput() {
  Engine* e = Engine::CurrentOrNull();
  // Unscaled time keeps the axis ramps in real seconds; with no engine the step runs with a time
  // of 0.
  Step(e ? e->TimeData().unscaledDeltaTime : 0.0f);
}

void InputSystem::Step(float dt) {
  Poll();
  state_.NewFrame();
  if (Engine* e = Engine::CurrentOrNull()) {
    auto* tc = e->FindComponent<TouchControls>();
    if (tc && tc->IsEnabled()) {
      // Scene data may hold anything; keep the controls usable whatever it says.
      auto& l = state_.Layout();
      l.stickRadius = std::clamp(tc->stickRadius, 0.02f, 0.5f);
      const float player = state_.Controls().stickDeadZone;
      // A player's value of 0 is a real choice, only a negative one defers to the scene: -1 with a
      // scene value of 0.15 gives 0.15, while 0 gives 0.
      l.deadZone = std::clamp(player >= 0 ? player : tc->deadZone, 0.0f, 0.9f);
      l.stickZoneRight = std::clamp(tc->stickZoneRight, 0.0f, 1.0f);
      l.jumpCenter = glm::clamp(tc->jumpCenter, Vec2(0), Vec2(1));
      l.jumpRadius = std::clamp(tc->jumpRadius, 0.0f, 0.5f);
      l.orbitSensitivity = std::clamp(tc->orbitSensitivity, 0.0f, 10.0f);
    }
    state_.SetTouchControlsEnabled(tc && tc->IsEnabled());
    // The controls' pictures and buttons (the object's children) show with them.
    if (tc && tc->IsEnabled()) {
      // Read after the enabled flag is set but before this frame's events apply, so a touch that
      // brings the controls up shows their pictures one frame later.
      const bool shown = state_.TouchControlsShown();
      for (SceneObject* child : tc->Owner().Children())
        if (child->ActiveSelf() != shown) child->SetActive(shown);
    }
  }
  // The waiting releases become the start of the next frame's queue, ahead of whatever is queued
  // after this step.
  auto events = std::move(queue_);
  queue_ = std::move(nextFrame_);
  nextFrame_.clear();
  SettleEvents(events);
  // The tap sees settled values before the state does, so what it records is what gets applied.
  if (tap_) tap_(dt, events);
  for (const auto& ev : events) state_.Apply(ev);
  state_.Update(dt);
  // Runs last, on the finished state, so that a key it takes is already gone when the game reads
  // input.
  if (taker_) taker_(state_);
}

void InputSystem::PollOnly() {
  Poll();
  if (!tap_) return;
  // Only what the devices sent: a tap's pending up half waits for a frame,
  // and what the tap leaves applies with the next one.
  auto events = std::move(queue_);
  queue_.clear();
  SettleEvents(events);
  // The -1 stands in for a frame time, as no frame runs here. Events left in the queue reach the
  // tap again in the next step with a real time; settling them twice changes nothing.
  tap_(-1, events);
  queue_ = std::move(events);
}

// Returns an empty string on success, otherwise a message, in which case nothing was queued.
std::string InputSystem::Command(std::string_view line) {
  std::string error;
  auto w = Words(line, error);
  if (!error.empty()) return "input: " + error + " in '" + std::string(line) + "'";
  auto usage = [&] {
    return "input: expected 'axis NAME VALUE', 'key NAME down|up|tap', 'button NAME down|up|tap', 'pad BUTTON down|up|tap', 'pad stick X Y' or "
           "'pointer [right|middle] down|up|tap [X Y]', 'pointer move X Y', 'window focus lost|gained' or "
           "'window minimize|restore', got '" +
           std::string(line) + "'";
  };
  if (w.empty()) return usage();
  using K = InputEvent::Kind;

  // Queues the down half now and, for a tap, the up half for the next frame.
  auto press = [&](const std::string& how, InputEvent down, InputEvent up) -> std::string {
    if (how == "down") Queue(std::move(down));
    else if (how == "up") Queue(std::move(up));
    else if (how == "tap") {
      Queue(std::move(down));
      // With the halves a frame apart, a tap reads as down and held in one frame and as up in the
      // next. Applied together, the key would never be seen held.
      nextFrame_.push_back(std::move(up));
    } else return usage();
    return {};
  };

  if (w[0] == "axis") {
    float v;
    if (w.size() != 3 || !ParseFloat(w[2], v)) return usage();
    // Through the queue like every other input, so a recording sees it.
    InputEvent e{K::AxisSet};
    e.name = w[1];
    e.value = v;
    Queue(std::move(e));
    return {};
  }
  if (w[0] == "key") {
    if (w.size() != 3) return usage();
    Key k = KeyFromName(w[1]);
    if (k == Key::None) return "input: unknown key '" + w[1] + "'";
    InputEvent d{K::KeyDown}, u{K::KeyUp};
    d.key = u.key = k;
    return press(w[2], d, u);
  }
  if (w[0] == "button") {
    if (w.size() != 3 || w[1].empty()) return usage();
    InputEvent d{K::NamedButtonDown}, u{K::NamedButtonUp};
    d.name = u.name = w[1];
    return press(w[2], d, u);
  }
  // The gamepad: "pad BUTTON down|up|tap" and "pad stick X Y" (the left stick, y up).
  if (w[0] == "pad") {
    if (w.size() == 4 && w[1] == "stick") {
      float x, y;
      if (!ParseFloat(w[2], x) || !ParseFloat(w[3], y)) return usage();
      InputEvent ex{K::PadAxisMoved}, ey{K::PadAxisMoved};
      ex.padAxis = PadAxis::LeftX;
      ex.value = x;
      ey.padAxis = PadAxis::LeftY;
      ey.value = -y;  // devices report down as positive
      // One event per axis; if two stick commands land in the same frame, settling keeps the later
      // value of each axis.
      Queue(ex);
      Queue(ey);
      return {};
    }
    PadButton b;
    if (w.size() != 3) return usage();
    if (!PadButtonFromName(w[1], b)) return "input: unknown pad button '" + w[1] + "'";
    InputEvent d{K::PadButtonDown}, u{K::PadButtonUp};
    d.padButton = u.padButton = b;
    return press(w[2], d, u);
  }
  // What the desktop does to the window: the focus goes elsewhere, or it is minimised.
  if (w[0] == "window") {
    InputEvent e;
    if (w.size() == 3 && w[1] == "focus" && (w[2] == "lost" || w[2] == "gained")) {
      e.kind = K::FocusChanged;
      e.value = w[2] == "gained" ? 1.0f : 0.0f;
    } else if (w.size() == 2 && (w[1] == "minimize" || w[1] == "restore")) {
      e.kind = K::MinimizedChanged;
      e.value = w[1] == "minimize" ? 1.0f : 0.0f;
    } else {
      return usage();
    }
    Queue(e);
    return {};
  }
  if (w[0] == "pointer") {
    // The other buttons are a mouse's only: no touch goes with them.
    int button = 0;
    if (w.size() >= 3 && (w[1] == "right" || w[1] == "middle")) {
      button = w[1] == "right" ? 1 : 2;
      // Dropping the button word lets the rest parse as for the left button: 'pointer right down
      // 10 20' becomes 'pointer down 10 20'. The size check above guarantees that a word is left
      // to read.
      w.erase(w.begin() + 1);
      if (w[1] == "move") return usage();
    }
    // Without X Y the press lands where the pointer was after the last applied events; a move
    // still in the queue is not counted.
    Vec2 at = state_.PointerPosition();
    if (w.size() == 4) {
      float x, y;
      if (!ParseFloat(w[2], x) || !ParseFloat(w[3], y)) return usage();
      Vec2 s = state_.ScreenSize();
      // The far edges are included: x = 1920 passes in a window 1920 wide.
      if (x < 0 || y < 0 || x > s.x || y > s.y)
        return "input: pointer position " + w[2] + " " + w[3] + " lies outside the window";
      at = Vec2(x, y);
    } else if (w.size() != 2) {
      return usage();
    }
    if (w[1] == "move") {
      if (w.size() != 4) return usage();
      InputEvent m{K::PointerMove};
      m.position = at;
      InputEvent t{K::TouchMove};
      t.touchId = kPointerTouchId;
      t.position = at;
      Queue(m);
      Queue(t);
      return {};
    }
    InputEvent d{K::PointerDown}, u{K::PointerUp};
    d.position = u.position = at;
    d.button = u.button = button;
    if (button != 0) {
      if (w[1] == "down") Queue(d);
      else if (w[1] == "up") Queue(u);
      else if (w[1] == "tap") { Queue(d); nextFrame_.push_back(u); }
      else return usage();
      return {};
    }
    // The left button also acts as a touch, which is how it reaches the on-screen stick and jump
    // button. Both releases of a tap wait for the same frame, so button and touch end together.
    InputEvent td{K::TouchDown}, tu{K::TouchUp};
    td.touchId = tu.touchId = kPointerTouchId;
    td.position = tu.position = at;
    if (w[1] == "down") { Queue(d); Queue(td); return {}; }
    if (w[1] == "up") { Queue(u); Queue(tu); return {}; }
    if (w[1] == "tap") {
      Queue(d);
      Queue(td);
      nextFrame_.push_back(u);
      nextFrame_.push_back(tu);
      return {};
    }
    return usage();
  }
  return usage();
}

std::unique_ptr<InputSystem> CreateInputSystem(bool headless, InputBackendOptions options) {
  // Headless runs ignore `options`; only the SDL backend takes them.
  if (headless) return std::make_unique<ScriptedInputSystem>();
  return std::make_unique<SdlInputSystem>(options);
}

}  // namespace hc
