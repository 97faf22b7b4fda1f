// `housecat replay FILE [--check] [--offscreen --record DIR [--size WxH]] [--speed X]`
//
// Plays a recorded run headless in a data directory of its own (the
// player's save and settings are never opened), as fast as it goes or at X
// times real time. With --check the state hash is compared at every
// checkpoint: exit 0 when all match, 1 at the first that differs (naming
// the step, the frames played by then). A file that cannot be played
// (cut short, damaged, not a replay, another format, a level the game does
// not have), or a run from another version that no longer plays the same:
// one line saying so, exit 2.
#include "app/ReplayCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "app/App.h"
#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoredSettings.h"
#include "progress/DataManager.h"
#include "progress/SaveFile.h"
#include "replay/ReplayDirector.h"

namespace hc {
namespace {

// "0.4.0 (commit 1a2b3c4)" -> "0.4.0": the commit is kept for a bug report,
// the version says whether the run should still play the same.
std::string VersionOf(const std::string& build) { return build.substr(0, build.find(" (")); }

std::map<std::string, std::vector<uint8_t>>& Snapshot() {
  static std::map<std::string, std::vector<uint8_t>> files;
  return files;
}

std::vector<std::string> StorageFiles() {
  const auto dir = PersistentDataPath();
  const std::string settings = StoredSettings::FileIn(dir).string();
  return {DataManager::SavePath(), settings, settings + "-wal"};
}

}  // namespace

int RunReplay(const AppOptions& given, const std::vector<std::string>& args) {
  std::string file, record;
  bool check = false;
  float speed = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--record" && i + 1 < args.size()) {
      record = args[++i];
    } else if (a == "--speed" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (!ParseFloat(v, speed) || !(speed >= 0.1f && speed <= 100)) {
        std::cerr << "housecat: replay --speed takes a factor from 0.1 to 100, got '" << v << "'\n";
        return 2;
      }
    } else if (file.empty() && !a.starts_with("--")) {
      file = a;
    } else {
      std::cerr << "housecat: replay takes FILE [--check] [--offscreen --record DIR] [--speed X], got '" << a
                << "'\n";
      return 2;
    }
  }
  if (file.empty()) {
    std::cerr << "housecat: replay needs the FILE of a recorded run\n";
    return 2;
  }
  if (!record.empty() && !given.offscreen) {
    std::cerr << "housecat: replay --record needs --offscreen (something that draws)\n";
    return 2;
  }
  ReplayFile run;
  std::string error;
  if (!ReplayDirector::Read(file, run, error)) {
    std::cerr << "housecat: " << error << "\n";
    return 2;
  }
  if (!record.empty() && !MakeRecordDirectory(record, "replay")) return 2;
  // Never the player's own data: a directory of this run's, always.
  AppOptions options = given;
  options.dataDir.clear();
  ScratchDataDir scratch(options, "replay");
  options.headless = true;
  // The run's UI was laid out for its window, and its clicks and drags are
  // that window's pixels: the pictures are best that size too.
  if (options.offscreen && options.width <= 0) {
    options.width = std::clamp(static_cast<int>(run.screen.x), 16, 8192);
    options.height = std::clamp(static_cast<int>(run.screen.y), 16, 8192);
  }
  RegisterAll();
  Log::SetEchoLevel(options.verbose ? LogLevel::Info : LogLevel::Error);
  if (!StartServices(options, error)) {
    std::cerr << "housecat: " << error << "\n";
    return 1;
  }
  Engine engine;
  if (!SetUpEngine(engine, options, error)) {
    std::cerr << "housecat: " << error << "\n";
    return 1;
  }
  ReplayDirector* director = engine.GetSystem<ReplayDirector>();
  if (!director) {
    std::cerr << "housecat: this build has no replays\n";
    return 1;
  }
  if (speed > 0) director->speed = speed;  // what the controls' bar says in the pictures
  const ReplayFile copy = run;
  if (!director->Play(std::move(run), check, error)) {
    std::cerr << "housecat: replay " << file << " " << error << "\n";
    return 2;
  }
  const auto begin = std::chrono::steady_clock::now();
  double played = 0, nextShot = 0;
  int shot = 0;
  while (director->Playing()) {
    const float dt = director->NextStep();
    engine.Frame(dt > 0 ? dt : 1.0f / 60.0f);  // none yet: the frame the level loads in
    if (dt <= 0) continue;
    played += dt;
    if (!record.empty() && played + 1e-6 >= nextShot) {
      nextShot += 0.1 * (speed > 0 ? speed : 1);
      char name[64];
      std::snprintf(name, sizeof name, "replay-%04d.png", shot++);
      std::string why;
      if (!WriteScreenshot((std::filesystem::path(record) / name).string(), why)) {
        std::cerr << "housecat: replay: no picture recorded: " << why << "\n";
        return 1;
      }
    }
    if (speed > 0)
      std::this_thread::sleep_until(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(played / speed)));
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const ReplayDirector::Result& r = director->LastResult();
  if (!r.failure.empty()) {
    std::cerr << "housecat: replay " << file << " " << r.failure << "\n";
    return 2;
  }
  const bool sameVersion = VersionOf(copy.build) == VersionOf(director->Build());
  if (r.mismatch) {
    double at = 0;
    for (uint32_t i = 0; i < r.step && i < copy.frames.size(); ++i) at += copy.frames[i].dt;
    char where[96];
    std::snprintf(where, sizeof where, "the state differs at step %u (%.2f s into the run)", r.step, at);
    if (!sameVersion) {
      std::cerr << "housecat: replay " << file << " was recorded by version " << copy.build << ", and " << where
                << " in this one (" << director->Build() << ")\n";
      return 2;
    }
    std::cerr << "housecat: replay " << file << ": " << where << ": recorded " << FormatStateHash(r.recorded)
              << ", now " << FormatStateHash(r.now) << "\n";
    return 1;
  }
  const double seconds = copy.Seconds();
  std::printf("replay %s: level %s, %s, score %d, coins %d; %zu frames (%.1f s of play) in %.2f s (%.1fx real time)",
              file.c_str(), copy.Info("level").c_str(), r.outcome.c_str(), r.score, r.coins, copy.frames.size(),
              seconds, wall, wall > 0 ? seconds / wall : 0.0);
  if (check) std::printf("; all %zu checkpoints match", copy.checkpoints.size());
  std::printf("\n");
  if (!r.SameOutcome())
    std::printf("replay %s: the run ended %s, score %d, coins %d when recorded\n", file.c_str(),
                r.recordedOutcome.c_str(), r.recordedScore, r.recordedCoins);
  return 0;
}

void RegisterReplayCommands() {
  using R = StepResult;
  auto& cmds = ScenarioCommands::Global();
  cmds.Register("expect replay-played", 0, 0, [](const ScenarioCommand&, bool) {
    ReplayDirector* d = ReplayDirector::Current();
    if (!d) return R::Failed("a replay director", "none");
    if (d->Playing()) return R::Failed("a replay played to its end", "one still playing");
    const auto& r = d->LastResult();
    if (!r.failure.empty()) return R::Failed("a replay played to its end", r.failure);
    if (!r.finished) return R::Failed("a replay played to its end", "one stopped early");
    auto text = [](const std::string& o, int s, int c) {
      return o + ", score " + std::to_string(s) + ", coins " + std::to_string(c);
    };
    if (!r.SameOutcome())
      return R::Failed(text(r.recordedOutcome, r.recordedScore, r.recordedCoins), text(r.outcome, r.score, r.coins));
    return R::Ok();
  });
  cmds.Register("storage-snapshot", 0, 0, [](const ScenarioCommand&, bool) {
    Snapshot().clear();
    for (const std::string& f : StorageFiles()) {
      auto bytes = savefile::ReadAll(f, 64u << 20);
      Snapshot()[f] = bytes ? *bytes : std::vector<uint8_t>{};
    }
    return R::Ok();
  });
  cmds.Register("expect storage-unchanged", 0, 0, [](const ScenarioCommand&, bool) {
    if (Snapshot().empty()) return R::Failed("a storage-snapshot before", "none");
    for (const auto& [f, was] : Snapshot()) {
      auto bytes = savefile::ReadAll(f, 64u << 20);
      const std::vector<uint8_t> now = bytes ? *bytes : std::vector<uint8_t>{};
      if (now != was)
        return R::Failed(f + " as it was (" + std::to_string(was.size()) + " bytes)",
                         "changed (" + std::to_string(now.size()) + " bytes)");
    }
    return R::Ok();
  });
}

}  // namespace hc
