// The one place that knows every subsystem: the start-up App.h declares,
// as plain calls in the order they must run.
#include "app/App.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>

#include "app/AdsCommands.h"
#include "app/CatCommands.h"
#include "app/Install.h"
#include "app/ProgressCommands.h"
#include "app/ReplayCommands.h"
#include "app/BuildInfo.h"
#include "app/Scenario.h"
#include "app/TaskCommands.h"
#include "frontend/PlayerSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/DataDirectory.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneData.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "progress/SaveCommands.h"
#include "replay/ReplayDirector.h"
#include "app/StorageUpkeep.h"

namespace hc {
namespace {

// The input twin splits its line on blanks again, so a word with blanks in
// it ("Orbit X") goes back in quotes.
std::string JoinWords(const ScenarioCommand& c) {
  std::string line;
  for (auto& w : c.words) {
    const bool quote = w.find(' ') != std::string::npos;
    line += (line.empty() ? "" : " ") + (quote ? "\"" + w + "\"" : w);
  }
  return line;
}

RenderSystem* CurrentRenderSystem() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetSystem<RenderSystem>() : nullptr;
}

// WxH, both at least 1.
bool ParseSize(const std::string& text, int& w, int& h) {
  char x = 0, rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x' && w > 0 && h > 0;
}

std::string SizeText(Vec2 s) {
  return std::to_string(static_cast<int>(std::lround(s.x))) + "x" + std::to_string(static_cast<int>(std::lround(s.y)));
}

void RegisterRenderCommands() {
  // screenshot FILE: a PNG of the last frame shown (needs --offscreen or a window).
  ScenarioCommands::Global().Register("screenshot", 1, 1, [](const ScenarioCommand& c, bool) {
    std::string why;
    return WriteScreenshot(c.words[1], why) ? StepResult::Ok() : StepResult::Failed("a screenshot in " + c.words[1], why);
  });
  // display desktop WxH: the usable desktop the headless and offscreen twins
  // report from now on (a desktop window asks its display instead).
  ScenarioCommands::Global().Register("display", 2, 2, [](const ScenarioCommand& c, bool) {
    RenderSystem* render = CurrentRenderSystem();
    if (!render) return StepResult::Failed("a render system", "none");
    if (c.words[1] != "desktop") return StepResult::Failed("display desktop WxH", c.words[1]);
    int w = 0, h = 0;
    if (!ParseSize(c.words[2], w, h)) return StepResult::Failed("a desktop size WxH", c.words[2]);
    render->SetDesktopSize(w, h);
    return StepResult::Ok();
  });
  // resize W H: the window dragged to W x H pixels. The input system is told
  // as the window's backend tells it, and the headless twin's screen takes
  // the size; an offscreen picture keeps the size it was given.
  ScenarioCommands::Global().Register("resize", 2, 2, [](const ScenarioCommand& c, bool) {
    int w = 0, h = 0;
    if (!ParseSize(c.words[1] + "x" + c.words[2], w, h) || w > 16384 || h > 16384)
      return StepResult::Failed("a window size W H from 1 to 16384", c.words[1] + " " + c.words[2]);
    InputSystem* input = InputSystem::Current();
    if (!input) return StepResult::Failed("an input system", "none");
    if (auto* twin = dynamic_cast<NullRenderSystem*>(CurrentRenderSystem())) twin->SetScreenSize(w, h);
    input->SetScreenSize(w, h);
    return StepResult::Ok();
  });
  // expect screen WxH [in WxH]: the size the game and its UI are laid out
  // at, and the window that UI is drawn fitted into when that differs (a
  // replay recorded at another size).
  ScenarioCommands::Global().Register("expect screen", 1, 3, [](const ScenarioCommand& c, bool) {
    InputSystem* input = InputSystem::Current();
    UiSystem* ui = UiSystem::Current();
    if (!input || !ui) return StepResult::Failed("an input and a UI system", "none");
    std::string want = c.words[2];
    for (size_t i = 3; i < c.words.size(); ++i) want += " " + c.words[i];
    std::string got = SizeText(input->ScreenSize());
    if (ui->DrawWindow() != Vec2(0)) got += " in " + SizeText(ui->DrawWindow());
    return got == want ? StepResult::Ok() : StepResult::Failed(want, got);
  });
  // expect display window WxH | shadows on|off | scale PERCENT | fullscreen on|off:
  // what the renderer was told; shadows also asks the last gathered frame.
  ScenarioCommands::Global().Register("expect display", 2, 2, [](const ScenarioCommand& c, bool) {
    RenderSystem* render = CurrentRenderSystem();
    if (!render) return StepResult::Failed("a render system", "none");
    const std::string& what = c.words[2];
    const std::string& want = c.words[3];
    auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    std::string got;
    if (what == "window") {
      got = std::to_string(render->WindowSize().first) + "x" + std::to_string(render->WindowSize().second);
    } else if (what == "shadows") {
      got = onOff(render->Shadows());
      if (render->Shadows() != render->LastFrame().light.shadows && render->LastFrame().light.present)
        got += " (the last frame was drawn " + onOff(render->LastFrame().light.shadows) + ")";
    } else if (what == "scale") {
      got = std::to_string(static_cast<int>(std::lround(render->RenderScale() * 100)));
    } else if (what == "fullscreen") {
      got = onOff(render->IsFullscreen());
    } else {
      return StepResult::Failed("window, shadows, scale or fullscreen", what);
    }
    return got == want ? StepResult::Ok() : StepResult::Failed(want, got);
  });
}

// expect volume V: the master volume the game set (what pause and the sound
// switch change), within 1e-4. expect volume music|effects V: what a source
// of full volume of that kind plays at now, the player's mix included.
// expect volume duck V: how far everything is ducked now (1: not at all).
void RegisterAudioCommands() {
  ScenarioCommands::Global().Register("expect volume", 1, 2, [](const ScenarioCommand& c, bool) {
    const bool group = c.words.size() == 4;
    const std::string& want = c.words[group ? 3 : 2];
    if (group && c.words[2] != "music" && c.words[2] != "effects" && c.words[2] != "duck")
      return StepResult::Failed("music, effects or duck", c.words[2]);
    char* end = nullptr;
    const float v = std::strtof(want.c_str(), &end);
    if (end == want.c_str() || *end) return StepResult::Failed("a volume from 0 to 1", want);
    AudioSystem* audio = AudioSystem::Current();
    if (group && !audio) return StepResult::Failed("an audio system", "none");
    const float got = !group                 ? AudioListener::MasterVolume()
                      : c.words[2] == "duck" ? audio->Duck()
                                             : audio->GroupGain(c.words[2] == "music");
    std::ostringstream shown;
    shown << got;
    return std::fabs(got - v) <= 1e-4f ? StepResult::Ok() : StepResult::Failed(want, shown.str());
  });
  // expect heard CLIP: a sound of that name (a bank's, or one take's as
  // "break_glass/2") has started, heard above silence, since the run began.
  ScenarioCommands::Global().Register("expect heard", 1, 1, [](const ScenarioCommand& c, bool) {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return StepResult::Failed("an audio system", "none");
    const std::string& want = c.words[2];
    std::string last;
    for (const auto& p : audio->Played()) {
      if ((p.clip == want || p.take == want) && p.volume > 0) return StepResult::Ok();
      last = p.take;
    }
    return StepResult::Failed("'" + want + "' heard", last.empty() ? "nothing heard" : "last heard '" + last + "'");
  });
  // expect gain TARGET V: the loudest voice of the object's sound sources
  // plays at V now (within 1e-3), everything that scales it included.
  ScenarioCommands::Global().Register("expect gain", 2, 2, [](const ScenarioCommand& c, bool) {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return StepResult::Failed("an audio system", "none");
    std::string why;
    auto t = ResolveTarget(c.words[2], why);
    if (!t || !t->object) return StepResult::Failed(c.words[2], why);
    char* end = nullptr;
    const float want = std::strtof(c.words[3].c_str(), &end);
    if (end == c.words[3].c_str() || *end) return StepResult::Failed("a volume from 0 to 1", c.words[3]);
    float got = 0;
    for (AudioSource* s : t->object->GetComponents<AudioSource>()) got = std::max(got, audio->SourceGain(*s));
    std::ostringstream shown;
    shown << got;
    return std::fabs(got - want) <= 1e-3f ? StepResult::Ok() : StepResult::Failed(c.words[3], shown.str());
  });
  // record-audio FILE | stop: mixes what plays into a WAVE file, as a player
  // would hear it (the headless twin only); written at "stop" or the run's end.
  ScenarioCommands::Global().Register("record-audio", 1, 1, [](const ScenarioCommand& c, bool) {
    auto* twin = dynamic_cast<RecordingAudioSystem*>(AudioSystem::Current());
    if (!twin) return StepResult::Failed("the headless audio twin", "none");
    const std::string why = c.words[1] == "stop" ? twin->StopCapture() : twin->StartCapture(c.words[1]);
    return why.empty() ? StepResult::Ok() : StepResult::Failed("a recording", why);
  });
}

void RegisterInputAndUiCommands() {
  auto& cmds = ScenarioCommands::Global();
  using R = StepResult;
  // Input commands are handed to the scripted twin as written.
  auto toInput = [](const ScenarioCommand& c, bool) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    std::string err = input->Command(JoinWords(c));
    return err.empty() ? R::Ok() : R::Failed(JoinWords(c), err);
  };
  cmds.Register("axis", 2, 2, toInput);
  cmds.Register("key", 2, 2, toInput);
  cmds.Register("button", 2, 2, toInput);
  cmds.Register("pad", 2, 4, toInput);
  cmds.Register("pointer", 1, 4, toInput);
  cmds.Register("window", 1, 2, toInput);
  cmds.Register("press", 1, 1, [](const ScenarioCommand& c, bool) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    std::string why;
    auto t = ResolveTarget(c.words[1], why);
    if (!t) return R::Failed("a button at " + c.words[1], why);
    std::string err = ui->Press(*t->object);
    return err.empty() ? R::Ok() : R::Failed("a press on " + c.words[1], err);
  });
  // Where the keyboard and gamepad focus rests ("none" when its ring is hidden).
  cmds.Register("expect focus", 1, 1, [](const ScenarioCommand& c, bool) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    Component* focused = ui->FocusedControl();
    const std::string at = focused ? focused->Owner().Path() : std::string("none");
    if (c.words[2] == "none") return focused ? R::Failed("no focus", at) : R::Ok();
    std::string why;
    auto t = ResolveTarget(c.words[2], why);
    if (!t) return R::Failed("an object at " + c.words[2], why);
    return focused && &focused->Owner() == t->object ? R::Ok() : R::Failed("focus on " + t->object->Path(), at);
  });
  cmds.Register("press-gui", 1, 1, [](const ScenarioCommand& c, bool) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    std::string err = ui->PressGui(c.words[1]);
    return err.empty() ? R::Ok() : R::Failed("a GUI button " + c.words[1], err);
  });
  // A toggle is switched the way a player does it: by clicking it.
  cmds.Register("toggle", 2, 2, [](const ScenarioCommand& c, bool) {
    if (c.words[2] != "on" && c.words[2] != "off") return R::Failed("on or off", c.words[2]);
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    std::string why;
    auto t = ResolveTarget(c.words[1], why);
    if (!t) return R::Failed("a toggle at " + c.words[1], why);
    auto* toggle = t->object->GetComponent<Toggle>();
    if (!toggle) return R::Failed("a toggle at " + c.words[1], "no Toggle there");
    bool want = c.words[2] == "on";
    if (toggle->IsOn() != want) {
      std::string err = ui->Press(*t->object);
      if (!err.empty()) return R::Failed("a click on " + c.words[1], err);
    }
    return toggle->IsOn() == want ? R::Ok() : R::Failed(c.words[2], toggle->IsOn() ? "on" : "off");
  });
}

}  // namespace

bool WriteScreenshot(const std::string& file, std::string& why) {
  RenderSystem* render = CurrentRenderSystem();
  if (!render || render->IsHeadless()) {
    why = "nothing is drawn in a headless run; add --offscreen";
    return false;
  }
  return render->Screenshot(file, &why);
}

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  ScenarioCommands::Global().RegisterCore();
  RegisterAllTypes();
  RegisterInputAndUiCommands();
  RegisterRenderCommands();
  RegisterAudioCommands();
  RegisterProgressCommands();
  RegisterCatCommands();
  RegisterTaskCommands();
  RegisterDeviceAndAdCommands();
  RegisterReplayCommands();
  RegisterSceneLoaders();
}

bool StartServices(const AppOptions& options, std::string& error) {
  // The data directory and stored settings come first: scenes read both.
  if (!StartStorage(options.dataDir, error)) return false;
  // The whole log goes to a file beside the save, a megabyte at most (and
  // the one before it, moved aside), for a player's bug report.
  const auto& dir = PersistentDataPath();
  if (dir.empty()) return true;
  // A copy that only reads the directory leaves the log to the one that has it.
  if (!DataDirectoryReadOnly().empty()) {
    Log::Warning("Log: not written to " + (dir / "housecat.log").string() + ": " + DataDirectoryReadOnly());
    return true;
  }
  const auto file = PathInside(dir, "housecat.log");
  std::string why;
  if (!file) Log::Warning("Log: " + file.Error());
  else if (!Log::OpenFile(*file, 1u << 20, &why)) Log::Warning("Log: " + why);
  return true;
}

bool SetUpEngine(Engine& engine, const AppOptions& options, std::string& error) {
  Random::Seed(options.seed);
  engine.SetBuildList(LoadBuildList(error));
  if (!error.empty()) return false;
  engine.SetSceneSource(MakeJsonSceneSource());
  SystemsConfig config;
  config.headless = options.headless;
  config.offscreen = options.offscreen;
  // --size picks the offscreen picture; a headless run without drawing keeps
  // the reference screen, so layouts and hit tests read the same everywhere.
  if (options.offscreen && options.width > 0 && options.height > 0) {
    config.width = options.width;
    config.height = options.height;
  }
  // A desktop window opens at the player's size, not at one and then another.
  if (!options.headless && !options.offscreen) {
    const PlayerSettings s = PlayerSettings::Load();
    config.windowWidth = s.windowWidth;
    config.windowHeight = s.windowHeight;
  }
  config.adsConfig = options.adsConfig;
  InstallSystems(engine, config);
  // The player's settings (volumes, controls, display) from the first frame on.
  ApplyPlayerSettings(engine, true);
  // Held-back settings writes and the player's storage notices.
  engine.AddSystem(std::make_unique<StorageUpkeep>());
  // Every level run recorded; a recorded one played back.
  engine.AddSystem(std::make_unique<ReplayDirector>())
      ->SetBuild(std::string(HC_VERSION) + " (commit " + BuildCommit() + ")");
  return true;
}

}  // namespace hc
