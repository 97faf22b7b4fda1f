/*
 * Turns SDL events into InputEvents for the base class's queue, which is applied at the start of
 * the next frame. Events come in through HandleEvent, called by Poll when this object pumps SDL
 * itself, or by the app when pumpEvents is off. Window size and quit are acted on at once instead
 * of being queued. The State struct holds what must last between events: the open controllers, the
 * numbers given to fingers that are down, and whether SDL started.
 */
#include <SDL.h>

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/backend/SdlInputSystem.h"

namespace hc {

struct SdlInputSystem::State {
  Options options;
  // True once at least SDL's event subsystem is up, with or without gamepads; while false, Poll
  // and WaitForEvents do nothing.
  bool initialized = false;
  // Open handles owned here, keyed by joystick instance id, the id SDL sends when a pad is
  // removed. Closed on removal or in Shutdown.
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  std::vector<std::function<void(const void*)>> listeners;
  // Fingers down, by the device's id, each with the number the game knows
  // it by: the lowest free from 1, so a recorded run names its fingers in
  // a byte however the device numbers them.
  std::map<SDL_FingerID, int64_t> fingers;
  // Gives a finger its number, assigning one on first sight. With 1 and 3 taken a new finger gets
  // 2. The entry stays until the finger lifts, so its down, moves and up carry the same number.
  int64_t FingerNumber(SDL_FingerID id) {
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    auto taken = [&](int64_t n) {
      for (const auto& [device, number] : fingers)
        if (number == n) return true;
      return false;
    };
    int64_t n = 1;
    while (taken(n)) ++n;
    fingers.emplace(id, n);
    return n;
  }

  void Init() {
    // SDL fails the whole request if gamepads cannot start, so the fallback asks for events alone
    // and keeps window, keyboard, mouse and touch working.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Error(std::string("Input: gamepads unavailable: ") + SDL_GetError());
      initialized = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
      return;
    }
    initialized = true;
  }
  void Shutdown() {
    // Controllers are closed before their subsystem quits, while the handles are still valid.
    for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
    controllers.clear();
    if (initialized) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    initialized = false;
  }
};

namespace {

// Maps by keycode, so letters follow the user's keyboard layout; the phone's back key is matched
// by scancode first. Keys without a match give Key::None, which HandleEvent drops.
Key FromSdl(const SDL_Keysym& k) {
  // The device back key of a phone means the same as Escape.
  if (k.scancode == SDL_SCANCODE_AC_BACK) return Key::Escape;
  SDL_Keycode s = k.sym;
  // These ranges need Key to list A to Z, Alpha0 to Alpha9 and F1 to F12 without gaps, in SDL's
  // order: SDLK_c is two past SDLK_a, so it lands on Key::C.
  if (s >= SDLK_a && s <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDLK_a));
  if (s >= SDLK_0 && s <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (s - SDLK_0));
  if (s >= SDLK_F1 && s <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDLK_F1));
  switch (s) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

// The numbering differs from SDL's, where middle is 2 and right is 3. Extra mouse buttons give -1
// and are ignored.
int PointerButtonFromSdl(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Writes `out` only when it returns true. Buttons not listed, such as the shoulders and stick
// clicks, are ignored by the caller.
bool PadButtonFromSdl(uint8_t b, PadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
    default: return false;
  }
}

}  // namespace

SdlInputSystem::SdlInputSystem(Options options) : sdl_(std::make_unique<State>()) {
  sdl_->options = options;
  sdl_->Init();
}

SdlInputSystem::~SdlInputSystem() { sdl_->Shutdown(); }

void SdlInputSystem::AddEventListener(std::function<void(const void*)> listener) {
  // An empty function is refused because calling it in Poll would throw. Listeners cannot be
  // removed, so whatever one captures must stay valid for as long as this object polls.
  if (listener) sdl_->listeners.push_back(std::move(listener));
}

void SdlInputSystem::WaitForEvents(float seconds) {
  // Written as !(seconds > 0) so that NaN returns too. SDL takes whole milliseconds: 0.05 becomes
  // 50, and anything under 0.001 becomes 0, which does not wait.
  if (!sdl_->initialized || !(seconds > 0)) return;
  // Leaves the event in the queue: the next frame's poll takes it.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0f));
}

void SdlInputSystem::Poll() {
  // With pumpEvents off the app drains SDL's queue; polling here as well would take events away
  // from it.
  if (!sdl_->options.pumpEvents || !sdl_->initialized) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HandleEvent(&e);
    // Listeners run after HandleEvent has dealt with the event. The pointer is to a local that the
    // next poll overwrites, so a listener must copy what it wants to keep.
    for (auto& l : sdl_->listeners) l(&e);
  }
}

void SdlInputSystem::HandleEvent(const void* sdlEvent) {
  if (!sdlEvent) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  using K = InputEvent::Kind;
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT:
      // Without a running engine the quit request is dropped.
      if (Engine* engine = Engine::CurrentOrNull()) engine->Quit();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: SetScreenSize(e.window.data1, e.window.data2); return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          ev.kind = K::FocusChanged;
          ev.value = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1.0f : 0.0f;
          Queue(ev);
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          ev.kind = K::MinimizedChanged;
          // A hidden window counts as minimized; restored, shown and maximized all report 0.
          ev.value = e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN ? 1.0f : 0.0f;
          Queue(ev);
          return;
        default: return;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The system's auto-repeat is dropped, so holding a key queues a single KeyDown.
      if (e.key.repeat) return;
      ev.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
      ev.key = FromSdl(e.key.keysym);
      if (ev.key != Key::None) Queue(ev);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = PointerButtonFromSdl(e.button.button);
      if (b < 0) return;
      ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp;
      ev.button = b;
      ev.position = Vec2(e.button.x, e.button.y);
      Queue(ev);
      // Fingers reach the on-screen controls as fingers; only a real mouse is
      // also a touch, or one thumb would count twice.
      if (b == 0 && e.button.which != SDL_TOUCH_MOUSEID) {
        InputEvent t;
        t.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::TouchDown : K::TouchUp;
        t.touchId = kPointerTouchId;
        t.position = ev.position;
        Queue(t);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      // Queued whether or not a button is held, so a TouchMove for kPointerTouchId can arrive with
      // no TouchDown before it.
      ev.kind = K::PointerMove;
      ev.position = Vec2(e.motion.x, e.motion.y);
      Queue(ev);
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        InputEvent t;
        t.kind = K::TouchMove;
        t.touchId = kPointerTouchId;
        t.position = ev.position;
        Queue(t);
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      ev.kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
      // The number is looked up before the entry is erased, so the TouchUp carries the number its
      // TouchDown had. Only then is it free for the next finger.
      ev.touchId = sdl_->FingerNumber(e.tfinger.fingerId);
      if (e.type == SDL_FINGERUP) sdl_->fingers.erase(e.tfinger.fingerId);
      // SDL reports fingers as fractions of the window, unlike the mouse. On a 1920 wide screen an
      // x of 0.5 becomes 960, the same units as the pointer events.
      Vec2 s = ScreenSize();
      ev.position = Vec2(e.tfinger.x * s.x, e.tfinger.y * s.y);
      Queue(ev);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      PadAxis a;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: a = PadAxis::LeftX; break;
        case SDL_CONTROLLER_AXIS_LEFTY: a = PadAxis::LeftY; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: a = PadAxis::RightX; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: a = PadAxis::RightY; break;
        // Triggers end here and are not passed on.
        default: return;
      }
      ev.kind = K::PadAxisMoved;
      ev.padAxis = a;
      // SDL's range is -32768 to 32767, so full positive is exactly 1 and full negative is about
      // -1.00003. The sign is SDL's own: positive Y is stick down.
      ev.value = static_cast<float>(e.caxis.value) / 32767.0f;
      Queue(ev);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Which pad sent the event is not passed on, so several pads act as one.
      if (!PadButtonFromSdl(e.cbutton.button, ev.padButton)) return;
      ev.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? K::PadButtonDown : K::PadButtonUp;
      Queue(ev);
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // In this event `which` is a device index, which can shift as pads come and go; in the
      // removal event it is the instance id. That is why the map key is fetched from the opened
      // pad.
      if (sdl_->initialized && SDL_IsGameController(e.cdevice.which)) {
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          // SDL counts opens of the same pad, so if it is already in the map this close just gives
          // back the extra one.
          if (!sdl_->controllers.emplace(id, c).second) SDL_GameControllerClose(c);
        }
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (auto it = sdl_->controllers.find(e.cdevice.which); it != sdl_->controllers.end()) {
        SDL_GameControllerClose(it->second);
        sdl_->controllers.erase(it);
      }
      // An unplugged pad must not leave the cat running.
      for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) {
        InputEvent z;
        z.kind = K::PadAxisMoved;
        z.padAxis = static_cast<PadAxis>(a);
        Queue(z);
      }
      // Sends an up for each button, held or not, since nothing here tracks which are down. The
      // loop needs PadButton to run from 0 to Count without gaps.
      for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        InputEvent u;
        u.kind = K::PadButtonUp;
        u.padButton = static_cast<PadButton>(b);
        Queue(u);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace hc
