// `housecat autoplay`: the autopilot plays levels and prints one row a level.
//
//   housecat autoplay [--level N | --level all] [--seed S] [--offscreen --record DIR [--size WxH]]
//
// Headless on a fixed 1/60 s frame, so one seed always gives the same table.
// Each level starts the way the level grid starts it (the chosen level's
// index, then the gameplay scene) with the random numbers seeded from the
// seed and the level, so a level's row is the same alone or among all
// twenty. The bot gets the level's time limit and 15 s more of game time
// (the failed panel comes first) and two minutes of wall time.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Scenario.h"
#include "autoplay/Autopilot.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace hc {
namespace {

using Clock = std::chrono::steady_clock;

struct Row {
  AutoplayResult r;
  double wall = 0;
};

std::string TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "housecat-autoplay-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return buf.data();
}

Row PlayOne(Engine& engine, int level, const AppOptions& options, const std::string& record) {
  Row row;
  row.r.level = level;
  const auto begin = Clock::now();
  Random::Seed(options.seed * 1000003ull + static_cast<uint64_t>(level));
  std::vector<ScenarioCommand> setup;
  std::string error;
  ParseScenario("set-pref sound 0\nad fill never\nset LevelSelectionScript.selectedLevelIndex " +
                    std::to_string(level - 1) + "\nload GamePlay\nwait-scene GamePlay\n",
                "autoplay", setup, error);
  const float dt = 1.0f / 60.0f;
  ScenarioRunner first(std::move(setup));
  while (first.Step()) engine.Frame(dt);
  if (first.Failed()) {
    row.r.why = first.Report();
    return row;
  }
  Autopilot bot(level, options.seed);
  double gameTime = 0, nextShot = 0;
  int shot = 0;
  auto& hooks = AppHooks::Global();
  double nextTrace = 0;
  while (bot.Step(dt)) {
    engine.Frame(dt);
    gameTime += dt;
    if (options.verbose && gameTime >= nextTrace) {
      nextTrace += 1.0;
      std::fprintf(stderr, "level %d: %s\n", level, bot.Trace().c_str());
    }
    if (!record.empty() && gameTime + 1e-6 >= nextShot) {
      nextShot += 0.5;
      char name[64];
      std::snprintf(name, sizeof name, "level-%02d-%03d.png", level, shot++);
      std::string why;
      if (!hooks.screenshot || !hooks.screenshot((std::filesystem::path(record) / name).string(), why)) {
        bot.GiveUp("no picture recorded: " + why);
        break;
      }
    }
    const float limit = bot.Result().timeLimit > 0 ? bot.Result().timeLimit : 300;
    if (gameTime > limit + 15) {
      bot.GiveUp("out of game time");
      break;
    }
    if (std::chrono::duration<double>(Clock::now() - begin).count() > 120) {
      bot.GiveUp("out of wall time");
      break;
    }
  }
  row.r = bot.Result();
  row.wall = std::chrono::duration<double>(Clock::now() - begin).count();
  Log::Clear();
  return row;
}

void PrintRow(const Row& x) {
  const auto& r = x.r;
  std::printf("%5d  %-8s  %6.1f  %6.1f  %5d  %5d  %5d  %6.1f  %s\n", r.level, r.finished ? "finished" : "NOT",
              static_cast<double>(r.timeLimit - r.timeLeft), static_cast<double>(r.timeLeft), r.coins, r.score,
              r.stars, x.wall, r.finished ? "" : r.why.c_str());
  std::fflush(stdout);
}

}  // namespace

int RunAutoplay(const AppOptions& given, const std::vector<std::string>& args) {
  std::vector<int> levels;
  bool all = false;
  std::string record;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--level" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (v == "all") {
        all = true;
        continue;
      }
      long long n = 0;
      if (!ReadScenarioWholeNumber(v, 1, 1000, n)) {
        std::cerr << "housecat: autoplay --level takes a level number or 'all', got '" << v << "'\n";
        return 2;
      }
      levels.push_back(static_cast<int>(n));
    } else if (args[i] == "--record" && i + 1 < args.size()) {
      record = args[++i];
    } else {
      std::cerr << "housecat: autoplay takes --level N or all, --seed S, --offscreen --record DIR, got '" << args[i]
                << "'\n";
      return 2;
    }
  }
  if (!record.empty() && !given.offscreen) {
    std::cerr << "housecat: autoplay --record needs --offscreen (something that draws)\n";
    return 2;
  }
  if (!record.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(record, ec);
    if (ec || !std::filesystem::is_directory(record)) {
      std::cerr << "housecat: autoplay cannot write pictures to '" << record << "'\n";
      return 2;
    }
  }
  AppOptions options = given;
  std::string tempDir;
  if (options.dataDir.empty()) options.dataDir = tempDir = TempDir();
  options.headless = true;
  options.frameTime = 1.0f / 60.0f;
  options.frameTimeSet = true;
  if (options.offscreen && options.width <= 0) {
    options.width = 640;
    options.height = 360;
  }
  RegisterAll();
  Log::SetEcho(false);
  int status = 0;
  {
    std::string error;
    if (!StartServices(options, error)) {
      std::cerr << "housecat: " << error << "\n";
      return 1;
    }
    Engine engine;
    if (!SetUpEngine(engine, options, error)) {
      std::cerr << "housecat: " << error << "\n";
      return 1;
    }
    if (all || levels.empty()) {
      // How many levels the gameplay scene lists: the first run tells.
      levels = {1};
    }
    std::printf("level  outcome   used s  left s  coins  score  stars  wall s  why not\n");
    std::vector<Row> rows;
    for (size_t i = 0; i < levels.size(); ++i) {
      rows.push_back(PlayOne(engine, levels[i], options, record));
      PrintRow(rows.back());
      if (all && i == 0 && LevelManager::instance) {
        const int count = static_cast<int>(LevelManager::instance->Levels.size());
        for (int l = 2; l <= count; ++l) levels.push_back(l);
      }
    }
    int done = 0, coins = 0, score = 0, stars = 0;
    double used = 0, wall = 0;
    for (const Row& r : rows) {
      done += r.r.finished;
      coins += r.r.coins;
      score += r.r.score;
      stars += r.r.stars;
      used += r.r.timeLimit - r.r.timeLeft;
      wall += r.wall;
    }
    std::printf("total  %d of %zu finished, %.1f s of play, %d coins, score %d, %d stars, %.1f s wall time (seed %llu)\n",
                done, rows.size(), used, coins, score, stars, wall, static_cast<unsigned long long>(options.seed));
    status = done == static_cast<int>(rows.size()) ? 0 : 1;
  }
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return status;
}

}  // namespace hc
