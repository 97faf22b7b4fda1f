/*
 * Turns a stream of input events into the held, edge and axis readings of a frame. SettleEvents
 * rounds and thins a batch, Apply folds events into the stored state, and Update then ramps the
 * keyboard axes from the held keys. NewFrame has to come before a frame's events, since it drops
 * the accumulated motion and the click, and Update after them. Axis and Button read keys, mouse
 * and pad; TouchAxis and TouchButton add the on-screen controls. A touch gets its role when it
 * lands, and that role decides what its later moves do.
 */
#include "platform/core/Math.h"
#include "platform/input/InputState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>

namespace hc {
namespace {

// Picks the stronger source with its sign kept, rather than adding the two, so stick and keys
// together cannot exceed either one. A tie goes to the first.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }
ButtonState Either(ButtonState a, const ButtonState& b) {
  // Held by either; an edge only when the combined state actually changed.
  ButtonState r;
  r.held = a.held || b.held;
  r.down = (a.down || b.down) && r.held;
  // Letting go of the pad's button while the key is still down gives no up edge, because the
  // combined state is still held.
  r.up = (a.up || b.up) && !r.held;
  return r;
}
constexpr float kPadDeadZone = 0.2f;
constexpr float kMouseSensitivity = 0.1f;  // axis units per pixel

}  // namespace

// Entries are found by action index, in the same order as the names in KeyActionName. Reordering
// one list without the other ties keys to the wrong actions.
KeyBindings DefaultKeyBindings() {
  return {Key::W, Key::S, Key::A, Key::D, Key::Space, Key::LeftShift, Key::F, Key::Escape, Key::MouseLeft};
}

std::string_view KeyActionName(KeyAction action) {
  static constexpr std::string_view kNames[] = {"Forward", "Back", "Left", "Right", "Jump",
                                                "Run",     "Meow", "Pause", "Attack"};
  // Catches a missing or extra name at compile time, but not names in the wrong order.
  static_assert(std::size(kNames) == kKeyActionCount);
  const auto i = static_cast<size_t>(action);
  return i < kKeyActionCount ? kNames[i] : std::string_view("?");
}

// Returns the reason a key may not serve an action, or an empty string when it may. Reserved keys
// are tested first, then clashes with the other actions.
std::string BindingRefusal(const KeyBindings& keys, KeyAction action, Key key) {
  const std::string name(KeyName(key));
  switch (key) {
    case Key::None: case Key::Count: return "That key cannot be bound";
    case Key::Escape:
      if (action == KeyAction::Pause) break;
      return "Escape is kept for pause and back";
    case Key::MouseLeft:
      if (action == KeyAction::Attack) break;
      return "The left button is kept for attack and the camera";
    case Key::Return: return "Enter is kept for pressing buttons";
    case Key::LeftArrow: case Key::RightArrow: case Key::UpArrow: case Key::DownArrow:
      return "The arrows always move the cat";
    case Key::F11: return "F11 is kept for fullscreen";
    default: break;
  }
  // The action's own slot is skipped, so binding it again to its present key is accepted. With the
  // defaults, asking for Space as Meow is refused because it is already Jump.
  for (size_t i = 0; i < kKeyActionCount; ++i)
    if (i != static_cast<size_t>(action) && keys[i] == key)
      return name + " is already " + std::string(KeyActionName(static_cast<KeyAction>(i)));
  return {};
}

// Moves the value toward the target by at most one step per call. A reversal first snaps to zero,
// so going from 0.8 to a target of -1 with a step of 0.06 gives -0.06, not 0.74. With no target it
// falls back at the gravity rate and stops exactly at zero.
void RampedAxis::Update(float target, float dt) {
  if (target != 0) {
    if (value != 0 && (value > 0) != (target > 0)) value = 0;
    float step = sensitivity * dt;
    value = target > value ? std::min(target, value + step) : std::max(target, value - step);
  } else {
    float step = gravity * dt;
    value = value > 0 ? std::max(0.0f, value - step) : std::min(0.0f, value + step);
  }
}

float SettleAxis(float v) {
  if (!std::isfinite(v)) return v;  // NaN clears a scripted axis
  return std::round(v * kAxisSteps) / kAxisSteps + 0.0f;  // no -0
}

Vec2 SettlePlace(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return p;
  // Adding zero turns -0 into +0, as in SettleAxis, so equal places also have equal bits.
  return glm::round(p * kPlaceSteps) / kPlaceSteps + Vec2(0.0f);
}

void SettleEvents(std::vector<InputEvent>& events) {
  using K = InputEvent::Kind;
  // From the last event back, so a stick axis's move is known to be
  // superseded; what is kept closes up toward the end, in its order.
  std::array<bool, static_cast<size_t>(PadAxis::Count)> movedLater{};
  // Index of the first kept event. For stick 0.2, key down, stick 0.5 on one axis, the walk keeps
  // the last two at 1 and 2, skips the first, and the erase below removes slot 0.
  size_t kept = events.size();
  for (size_t i = events.size(); i-- > 0;) {
    InputEvent& e = events[i];
    switch (e.kind) {
      case K::PointerDown: case K::PointerUp: case K::PointerMove:
      case K::TouchDown: case K::TouchUp: case K::TouchMove: e.position = SettlePlace(e.position); break;
      case K::PadAxisMoved:
        if (e.padAxis < PadAxis::Count) {
          bool& later = movedLater[static_cast<size_t>(e.padAxis)];
          // A later event already sets this axis, so this one is dropped. An axis index out of
          // range skips this test and is kept.
          if (later) continue;
          later = true;
        }
        e.value = SettleAxis(e.value);
        break;
      case K::AxisSet: e.value = SettleAxis(e.value); break;
      default: break;
    }
    // The counter drops for each kept event; the comparison avoids moving an event onto itself.
    if (--kept != i) events[kept] = std::move(e);
  }
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kept));
}

Vec2 ApplyDeadZone(Vec2 v, float dead) {
  float len = glm::length(v);
  // The zero-length test still matters when the dead zone is negative, since the last line divides
  // by the length.
  if (len <= dead || len == 0) return Vec2(0);
  // Rescales so that output starts from 0 at the edge of the dead zone instead of jumping. With a
  // dead zone of 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5.
  float scaled = std::min(1.0f, (len - dead) / (1.0f - dead));
  return v / len * scaled;
}

InputState::InputState() = default;

// Clears what belongs to a single frame. Pointer position, touches, pad axes and overrides carry
// over, because their events arrive on change and not every frame.
void InputState::NewFrame() {
  for (auto& k : keys_) k.NewFrame();
  for (auto& b : pointerButtons_) b.NewFrame();
  for (auto& b : padButtons_) b.NewFrame();
  for (auto& [name, b] : named_) b.NewFrame();
  jump_.NewFrame();
  pointerDelta_ = Vec2(0);
  orbitDrag_ = Vec2(0);
  focusLost_ = false;
  clicked_ = false;
}

const ButtonState& InputState::PointerButton(int b) const {
  // The function returns a reference, so an unknown button needs an idle state that outlives the
  // call.
  static const ButtonState kNone;
  return b >= 0 && b < static_cast<int>(pointerButtons_.size()) ? pointerButtons_[static_cast<size_t>(b)] : kNone;
}

void InputState::Apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown:
      if (e.key == Key::None) break;
      fingerSeen_ = false;
      // The latch flips only if the key was not already held, so repeated key-down events do not
      // toggle running on and off. This has to be read before Press below.
      if (e.key == BoundKey(KeyAction::Run) && controls_.toggleRun && !keys_[static_cast<size_t>(e.key)].held)
        runLatched_ = !runLatched_;
      keys_[static_cast<size_t>(e.key)].Press();
      break;
    case K::KeyUp: if (e.key != Key::None) keys_[static_cast<size_t>(e.key)].Release(); break;
    case K::PointerDown:
    case K::PointerUp:
      if (e.button >= 0 && e.button < 3) {
        // A press or release away from the last known position also counts as motion, so no
        // movement is lost when no move event came first.
        pointerDelta_ += e.position - pointer_;
        pointer_ = e.position;
        auto& b = pointerButtons_[static_cast<size_t>(e.button)];
        if (e.button == 0) {
          if (e.kind == K::PointerDown && !b.held) {
            clickArmed_ = !(blocker_ && blocker_(e.position));
            // Moves are measured from here: at a window height of 1080 the press stops being a
            // click past 10.8 px, and at 300 past the 4 px minimum.
            clickFrom_ = e.position;
          }
          // A release counts as a click only if the press was held and is still armed. This needs
          // the held state from before Release below.
          if (e.kind == K::PointerUp && b.held && clickArmed_) clicked_ = true;
          if (e.kind == K::PointerUp) clickArmed_ = false;
        }
        // Remembered for each button from the moment of the press, so AttackPressed can ignore a
        // press that began on the UI.
        if (e.kind == K::PointerDown && !b.held)
          pressOffUi_[static_cast<size_t>(e.button)] = !(blocker_ && blocker_(e.position));
        e.kind == K::PointerDown ? b.Press() : b.Release();
        // Buttons 0 to 2 are mirrored onto three consecutive keys starting at MouseLeft, which
        // lets a mouse button serve as a key binding.
        auto& asKey = keys_[static_cast<size_t>(Key::MouseLeft) + static_cast<size_t>(e.button)];
        e.kind == K::PointerDown ? asKey.Press() : asKey.Release();
      }
      break;
    case K::PointerMove:
      pointerDelta_ += e.position - pointer_;
      pointer_ = e.position;
      // Past a click's slack (1 % of the window height, 4 px at least) the
      // press is a drag that turns the camera, and its release no attack.
      if (clickArmed_ && glm::length(pointer_ - clickFrom_) > std::max(4.0f, 0.01f * screen_.y)) clickArmed_ = false;
      break;
    case K::TouchDown: TouchDown(e.touchId, e.position); break;
    case K::TouchMove: TouchMove(e.touchId, e.position); break;
    case K::TouchUp: TouchUp(e.touchId); break;
    case K::PadAxisMoved:
      if (e.padAxis < PadAxis::Count) pad_[static_cast<size_t>(e.padAxis)] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    case K::PadButtonDown: if (e.padButton < PadButton::Count) padButtons_[static_cast<size_t>(e.padButton)].Press(); break;
    case K::PadButtonUp: if (e.padButton < PadButton::Count) padButtons_[static_cast<size_t>(e.padButton)].Release(); break;
    case K::NamedButtonDown: named_[e.name].Press(); break;
    case K::NamedButtonUp: named_[e.name].Release(); break;
    case K::FocusChanged:
      // Stays set until NewFrame, so losing and regaining focus within one frame is still reported
      // even though focused_ ends up true.
      focusLost_ = focusLost_ || (focused_ && e.value == 0);
      focused_ = e.value != 0;
      break;
    case K::MinimizedChanged: minimized_ = e.value != 0; break;
    case K::AxisSet: SetAxisOverride(e.name, e.value); break;
  }
}

// Describes the present state as events that Apply understands. Edges, accumulated motion and the
// run latch are left out; only what is held, placed or overridden is written.
std::vector<InputEvent> InputState::HeldAsEvents() const {
  using K = InputEvent::Kind;
  std::vector<InputEvent> out;
  InputEvent move{K::PointerMove};
  move.position = pointer_;
  // The move goes first so that the pointer is already in place when the button presses follow,
  // and those then add no motion of their own.
  out.push_back(move);
  // Mouse buttons also read as keys; their press comes with the pointer's.
  for (size_t k = 1; k < keys_.size(); ++k) {
    const Key key = static_cast<Key>(k);
    if (!keys_[k].held || key == Key::MouseLeft || key == Key::MouseRight || key == Key::MouseMiddle) continue;
    InputEvent e{K::KeyDown};
    e.key = key;
    out.push_back(e);
  }
  for (int b = 0; b < 3; ++b)
    if (pointerButtons_[static_cast<size_t>(b)].held) {
      InputEvent e{K::PointerDown};
      e.button = b;
      e.position = pointer_;
      out.push_back(e);
    }
  for (const auto& [id, t] : touches_) {
    InputEvent e{K::TouchDown};
    e.touchId = id;
    // The current position is sent, not where the touch landed, so TouchDown picks the role again
    // from here and a stick would be centered here.
    e.position = t.position;
    out.push_back(e);
  }
  for (size_t a = 0; a < pad_.size(); ++a)
    if (pad_[a] != 0) {
      InputEvent e{K::PadAxisMoved};
      e.padAxis = static_cast<PadAxis>(a);
      e.value = pad_[a];
      out.push_back(e);
    }
  for (size_t b = 0; b < padButtons_.size(); ++b)
    if (padButtons_[b].held) {
      InputEvent e{K::PadButtonDown};
      e.padButton = static_cast<PadButton>(b);
      out.push_back(e);
    }
  for (const auto& [name, state] : named_)
    if (state.held) {
      InputEvent e{K::NamedButtonDown};
      e.name = name;
      out.push_back(e);
    }
  for (const auto& [name, value] : overrides_) {
    InputEvent e{K::AxisSet};
    e.name = name;
    e.value = value;
    out.push_back(e);
  }
  if (!focused_) out.push_back(InputEvent{K::FocusChanged});
  if (minimized_) {
    InputEvent e{K::MinimizedChanged};
    e.value = 1;
    out.push_back(e);
  }
  return out;
}

// Returns to a new state but keeps the window size, UI blocker, touch layout and player settings.
// Held keys, touches, overrides and the run latch are dropped.
void InputState::Reset() {
  InputState fresh;
  fresh.screen_ = screen_;
  fresh.blocker_ = std::move(blocker_);
  fresh.touchEnabled_ = touchEnabled_;
  fresh.layout_ = layout_;
  fresh.controls_ = controls_;
  *this = std::move(fresh);
}



// Opposite keys cancel to 0 and the axis then decays. An arrow and its bound key together sum to
// 2, which the sign cuts back to 1.
void InputState::Update(float dt) {
  auto held = [this](Key k) { return KeyState(k).held ? 1.0f : 0.0f; };
  auto sign = [](float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; };
  const auto bound = [this, &held](KeyAction a) { return held(BoundKey(a)); };
  horizontal_.Update(
      sign(held(Key::RightArrow) + bound(KeyAction::Right) - held(Key::LeftArrow) - bound(KeyAction::Left)), dt);
  vertical_.Update(sign(held(Key::UpArrow) + bound(KeyAction::Forward) - held(Key::DownArrow) - bound(KeyAction::Back)),
                   dt);
}

bool InputState::RunHeld() const {
  return controls_.toggleRun ? runLatched_ : KeyState(BoundKey(KeyAction::Run)).held;
}

bool InputState::AttackPressed() const {
  const Key k = BoundKey(KeyAction::Attack);
  // The left button attacks on release, through the click that Apply recorded, because its press
  // may yet become a camera drag.
  if (k == Key::MouseLeft) return clicked_;
  // Another mouse button attacks on its press, but not on a panel or button.
  if (k == Key::MouseRight || k == Key::MouseMiddle)
    return KeyState(k).down && pressOffUi_[static_cast<size_t>(k) - static_cast<size_t>(Key::MouseLeft)];
  return KeyState(k).down;
}

// Translates a default key into the key now bound to the same action. With Forward moved off W,
// asking for W reads the new key; a key that is no action's default comes back unchanged.
Key InputState::Remap(Key key) const {
  const KeyBindings defaults = DefaultKeyBindings();
  for (size_t i = 0; i < kKeyActionCount; ++i)
    if (defaults[i] == key) return controls_.keys[i];
  return key;
}

bool InputState::TouchControlsShown() const {
  if (!touchEnabled_) return false;
  switch (controls_.touchControls) {
    case TouchControlsMode::Always: return true;
    case TouchControlsMode::Never: return false;
    // Follows the latest device: a finger landing shows the controls, while a key press or a touch
    // made by the pointer hides them.
    case TouchControlsMode::Auto: return fingerSeen_;
  }
  return true;
}

void InputState::SetPlayerControls(const PlayerControls& controls) {
  const bool wasShown = TouchControlsShown();
  controls_ = controls;
  const float sens = controls_.cameraSensitivity;
  // A sensitivity of 9 becomes 5, and 0 becomes 0.1. NaN or infinity becomes 1, since clamping
  // would let NaN through.
  controls_.cameraSensitivity = std::isfinite(sens) ? std::clamp(sens, 0.1f, 5.0f) : 1.0f;
  const float dead = controls_.stickDeadZone;
  controls_.stickDeadZone = std::isfinite(dead) && dead >= 0 ? std::min(dead, 0.6f) : -1.0f;
  // Without this, a latch left over from toggle mode would have the cat running as soon as toggle
  // mode came back.
  if (!controls_.toggleRun) runLatched_ = false;
  // One refused key, duplicates included, brings back the whole default set; restoring a single
  // action could collide with another action's key.
  for (size_t i = 0; i < kKeyActionCount; ++i)
    if (!BindingRefusal(controls_.keys, static_cast<KeyAction>(i), controls_.keys[i]).empty()) {
      controls_.keys = DefaultKeyBindings();
      break;
    }
  if (wasShown && !TouchControlsShown()) LetGoOfControls();
}

// Touches stay in the map, so their later moves and releases still find an entry. Camera drags
// keep their role and carry on.
void InputState::LetGoOfControls() {
  // Controls that vanish mid-press must not leave the cat running or jumping.
  for (auto& [id, t] : touches_)
    if (t.role != Touch::Role::Orbit) t.role = Touch::Role::None;
  stickActive_ = false;
  jump_.Release();
}

// Unlike LetGoOfControls, switching touch off ends camera drags too, and TouchDown gives new
// touches no role until it is switched on again.
void InputState::SetTouchControlsEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  if (!on) {
    // Controls that vanish mid-press must not leave the cat running or jumping.
    for (auto& [id, t] : touches_) t.role = Touch::Role::None;
    stickActive_ = false;
    jump_.Release();
  }
}

void InputState::TouchDown(int64_t id, Vec2 p) {
  const bool wasShown = TouchControlsShown();
  // Updated before the role is chosen, so the touch that makes the controls appear can already use
  // them.
  fingerSeen_ = id != kPointerTouchId;
  if (wasShown && !TouchControlsShown()) LetGoOfControls();
  Touch t;
  t.position = p;
  if (touchEnabled_ && !TouchControlsShown() && !(blocker_ && blocker_(p))) {
    t.role = Touch::Role::Orbit;  // no stick or buttons on screen: every drag turns the camera
  } else if (touchEnabled_ && !(blocker_ && blocker_(p))) {
    float h = screen_.y;
    // The jump button is tested before the stick zone, so it wins where the two overlap. A touch
    // on the UI gets neither and keeps no role.
    if (glm::length(p - JumpCenterPx()) <= layout_.jumpRadius * FrameHeight()) {
      t.role = Touch::Role::Jump;
      jump_.Press();
    } else if (!stickActive_ && p.x < layout_.stickZoneRight * screen_.x && p.y > layout_.stickZoneTop * h) {
      // A floating stick: it is centered where the thumb lands.
      t.role = Touch::Role::Stick;
      stickActive_ = true;
      stickTouch_ = id;
      stickCenter_ = p;
    } else {
      t.role = Touch::Role::Orbit;
    }
  }
  // A mouse press on the stick or the jump button is no click for an attack.
  if (id == kPointerTouchId && (t.role == Touch::Role::Stick || t.role == Touch::Role::Jump)) clickArmed_ = false;
  TouchUp(id);  // a repeated down for a live id replaces it
  touches_[id] = t;
}

void InputState::TouchMove(int64_t id, Vec2 p) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  if (it->second.role == Touch::Role::Orbit) orbitDrag_ += p - it->second.position;
  it->second.position = p;
}

void InputState::TouchUp(int64_t id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  auto role = it->second.role;
  touches_.erase(it);
  if (role == Touch::Role::Stick && stickTouch_ == id) stickActive_ = false;
  if (role == Touch::Role::Jump) {
    // With two fingers on the jump button, lifting one keeps it held; the release comes with the
    // last.
    bool other = std::any_of(touches_.begin(), touches_.end(),
                             [](const auto& kv) { return kv.second.role == Touch::Role::Jump; });
    if (!other) jump_.Release();
  }
}

// Height of the largest 16:9 frame that fits the window: 1080 for 1920x1080, but 562.5 for
// 1000x1080. The floor of 1 keeps sizes positive for an empty window.
float InputState::FrameHeight() const { return std::max(1.0f, std::min(screen_.y, screen_.x * 9.0f / 16.0f)); }

Vec2 InputState::JumpCenterPx() const {
  // The 16:9 frame pinned to the lower right corner: the button keeps its
  // distance from the thumb's corner however wide or tall the window is.
  const float fh = FrameHeight(), fw = fh * 16.0f / 9.0f;
  // In a 2400x1080 window the frame is 1920 wide and starts at x = 480, so a layout center of
  // (0.5, 0.5) lands at (1440, 540).
  return Vec2(screen_.x - fw, screen_.y - fh) + layout_.jumpCenter * Vec2(fw, fh);
}

Vec2 InputState::Stick() const {
  if (!TouchControlsShown() || !stickActive_) return Vec2(0);
  auto it = touches_.find(stickTouch_);
  if (it == touches_.end()) return Vec2(0);
  float radius = std::max(1.0f, layout_.stickRadius * FrameHeight());
  Vec2 d = (it->second.position - stickCenter_) / radius;
  if (glm::length(d) > 1) d = glm::normalize(d);
  d = ApplyDeadZone(d, layout_.deadZone);
  // Pixels grow downward while the axis grows upward, hence the flip. With a radius of 100 and a
  // dead zone of 0.2, a thumb 50 px above center reads (0, 0.375).
  return Vec2(d.x, -d.y);
}

// Returns a pointer so that an override of 0 can be told apart from none at all.
const float* InputState::Override(std::string_view name) const {
  auto it = overrides_.find(name);
  return it == overrides_.end() ? nullptr : &it->second;
}

void InputState::SetAxisOverride(std::string_view name, float value) {
  if (std::isnan(value)) {
    if (auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
    return;
  }
  // NaN has already returned above, so this clamp sees only ordered values; infinity is stored as
  // 1000.
  overrides_[std::string(name)] = std::clamp(value, -1000.0f, 1000.0f);
}

Vec2 InputState::PadLeftStick() const {
  Vec2 left = ApplyDeadZone(Vec2(pad_[0], pad_[1]), kPadDeadZone);
  return Vec2(left.x, -left.y);
}

// Matches without regard to case by lowering the given name; the table itself must stay in lower
// case. On failure the output is left untouched.
bool PadButtonFromName(std::string_view name, PadButton& out) {
  static constexpr std::pair<std::string_view, PadButton> kNames[] = {
      {"south", PadButton::South}, {"east", PadButton::East},   {"west", PadButton::West},
      {"north", PadButton::North}, {"start", PadButton::Start}, {"back", PadButton::Back},
      {"up", PadButton::DpadUp},   {"down", PadButton::DpadDown}, {"left", PadButton::DpadLeft},
      {"right", PadButton::DpadRight}};
  for (auto [n, b] : kNames) {
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < n.size() && same; ++i) same = n[i] == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) {
      out = b;
      return true;
    }
  }
  return false;
}

float InputState::Axis(std::string_view name) const {
  // An override replaces keys, stick and mouse outright, and an unknown name with no override
  // reads 0. A pointer move of 50 px to the right reads 5 on "Mouse X".
  if (auto* o = Override(name)) return *o;
  Vec2 left = ApplyDeadZone(Vec2(pad_[0], pad_[1]), kPadDeadZone);
  if (name == "Horizontal") return Larger(horizontal_.value, left.x);
  if (name == "Vertical") return Larger(vertical_.value, -left.y);
  if (name == "Mouse X") return pointerDelta_.x * kMouseSensitivity;
  if (name == "Mouse Y") return -pointerDelta_.y * kMouseSensitivity;
  return 0;
}

ButtonState InputState::Button(std::string_view name) const {
  ButtonState r;
  // Looked up with find, so asking for a name that was never pressed adds no entry. Names other
  // than "Jump" come from scripted presses alone.
  if (auto it = named_.find(name); it != named_.end()) r = it->second;
  if (name == "Jump") {
    r = Either(r, KeyState(BoundKey(KeyAction::Jump)));
    r = Either(r, padButtons_[static_cast<size_t>(PadButton::South)]);
  }
  return r;
}

float InputState::TouchAxis(std::string_view name) const {
  // Taken before sensitivity and inversion, so a scripted orbit value arrives exactly as it was
  // set.
  if (auto* o = Override(name)) return *o;
  if (name == "Horizontal") return Larger(Stick().x, Axis(name));
  if (name == "Vertical") return Larger(Stick().y, Axis(name));
  // Scales drags by window height: 100 px at a height of 1080 turns the camera as much as 200 px
  // at 2160.
  float orbitScale = layout_.orbitSensitivity * 1080.0f / std::max(1.0f, screen_.y);
  Vec2 right = ApplyDeadZone(Vec2(pad_[2], pad_[3]), kPadDeadZone);
  const float sens = controls_.cameraSensitivity;
  if (name == "Orbit X")
    return Larger(orbitDrag_.x * orbitScale, right.x) * sens * (controls_.invertCameraX ? -1.0f : 1.0f);
  if (name == "Orbit Y")
    return Larger(-orbitDrag_.y * orbitScale, -right.y) * sens * (controls_.invertCameraY ? -1.0f : 1.0f);
  // The drag's part alone: a distance, which the camera turns by a fixed
  // amount, where the stick is a rate.
  if (name == "Orbit Drag X") return orbitDrag_.x * orbitScale * sens * (controls_.invertCameraX ? -1.0f : 1.0f);
  if (name == "Orbit Drag Y") return -orbitDrag_.y * orbitScale * sens * (controls_.invertCameraY ? -1.0f : 1.0f);
  return Axis(name);
}

ButtonState InputState::TouchButton(std::string_view name) const {
  ButtonState r = Button(name);
  if (name == "Jump" && TouchControlsShown()) r = Either(r, jump_);
  return r;
}

TouchControlsView InputState::TouchView() const {
  TouchControlsView v;
  v.enabled = TouchControlsShown();
  // While the controls are hidden, the remaining fields keep their defaults, so a reader should
  // check enabled first.
  if (!v.enabled) return v;
  v.stickRadius = layout_.stickRadius * FrameHeight();
  v.stickActive = stickActive_;
  v.stickCenter = stickCenter_;
  if (auto it = touches_.find(stickTouch_); stickActive_ && it != touches_.end()) {
    Vec2 d = it->second.position - stickCenter_;
    // The drawn knob stops at the rim: with a radius of 100, a thumb 250 px away shows it 100 px
    // out in the same direction.
    if (glm::length(d) > v.stickRadius && glm::length(d) > 0) d = glm::normalize(d) * v.stickRadius;
    v.stickKnob = stickCenter_ + d;
  }
  v.jumpCenter = JumpCenterPx();
  v.jumpRadius = layout_.jumpRadius * FrameHeight();
  v.jumpHeld = jump_.held;
  return v;
}

}  // namespace hc
