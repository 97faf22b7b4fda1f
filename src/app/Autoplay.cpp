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
#include <sys/wait.h>
#include <unistd.h>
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
  // A level past the last would play the first and be reported as this one.
  if (LevelManager::instance && level > static_cast<int>(LevelManager::instance->Levels.size())) {
    row.r.why = "there is no level " + std::to_string(level) + ", the game has " +
                std::to_string(LevelManager::instance->Levels.size());
    return row;
  }
  Autopilot bot(level, options.seed);
  double gameTime = 0, nextShot = 0;
  int shot = 0;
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
      if (!WriteScreenshot((std::filesystem::path(record) / name).string(), why)) {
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

// One level in a process of its own, on a fresh save unless --data-dir names
// one: the physics world, the handles and the save carry nothing from one
// level to the next, so a level's row is the same alone or among all.
Row PlayInChild(const AppOptions& given, int level, const std::string& record, bool freshSave, int& levelCount) {
  Row row;
  row.r.level = level;
  int fds[2];
  if (pipe(fds) != 0) {
    row.r.why = "cannot start the level's run";
    return row;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    row.r.why = "cannot start the level's run";
    return row;
  }
  if (child == 0) {
    close(fds[0]);
    AppOptions options = given;
    if (freshSave) {
      options.dataDir += "/level-" + std::to_string(level);
      std::error_code ec;
      std::filesystem::create_directories(options.dataDir, ec);
    }
    std::string error, out;
    Row r;
    r.r.level = level;
    int count = 0;
    {
      Engine engine;
      if (!StartServices(options, error) || !SetUpEngine(engine, options, error)) {
        r.r.why = error;
      } else {
        r = PlayOne(engine, level, options, record);
        if (LevelManager::instance) count = static_cast<int>(LevelManager::instance->Levels.size());
      }
    }
    char head[256];
    std::snprintf(head, sizeof head, "%d %d %.3f %.3f %d %d %d %.3f %d\n", r.r.finished ? 1 : 0, count,
                  static_cast<double>(r.r.timeLimit), static_cast<double>(r.r.timeLeft), r.r.coins, r.r.score,
                  r.r.stars, r.wall, 0);
    out = head + r.r.why;
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fds[1]);
    std::fflush(stdout);
    std::_Exit(0);
  }
  close(fds[1]);
  std::string in;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) in.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  int finished = 0, unused = 0;
  double limit = 0, left = 0;
  const size_t eol = in.find('\n');
  if (eol == std::string::npos ||
      std::sscanf(in.c_str(), "%d %d %lf %lf %d %d %d %lf %d", &finished, &levelCount, &limit, &left, &row.r.coins,
                  &row.r.score, &row.r.stars, &row.wall, &unused) != 9) {
    row.r.why = "the level's run ended without a result (status " + std::to_string(wstatus) + ")";
    return row;
  }
  row.r.finished = finished != 0;
  row.r.timeLimit = static_cast<float>(limit);
  row.r.timeLeft = static_cast<float>(left);
  row.r.why = in.substr(eol + 1);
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
  if (!record.empty() && !MakeRecordDirectory(record, "autoplay")) return 2;
  AppOptions options = given;
  ScratchDataDir scratch(options, "autoplay");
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
    if (all || levels.empty()) levels = {1};  // the first run tells how many the gameplay scene lists
    std::printf("level  outcome   used s  left s  coins  score  stars  wall s  why not\n");
    std::fflush(stdout);
    std::vector<Row> rows;
    for (size_t i = 0; i < levels.size(); ++i) {
      int count = 0;
      rows.push_back(PlayInChild(options, levels[i], record, scratch.Made(), count));
      PrintRow(rows.back());
      if (all && i == 0)
        for (int l = 2; l <= count; ++l) levels.push_back(l);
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
  return status;
}

}  // namespace hc
