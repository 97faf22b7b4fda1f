/*
 * Gives progress tests repeatable records, whole-file byte access, the logged error lines, and a
 * fixture that points the persistent data path at a temporary directory. SetUp has to run before a
 * DataManager is made, because File() and the manager must agree on where the save lies.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/TempDir.h"
#include "progress/DataManager.h"

namespace hc::test {

// All values are computed from index and seed, so equal arguments give equal records. With seed 1,
// level 2 is completed (3 % 3 is 0), locked (2 > 1) and has 3 stars, and cat 1 is the one
// unlocked, at price 101.
inline PlayerData Record(int levels, int cats, int seed = 0) {
  PlayerData d;
  for (int i = 0; i < levels; ++i) d.levels.push_back({(i + seed) % 3 == 0, i <= seed, (i + seed) % 4});
  for (int i = 0; i < cats; ++i) d.cats.push_back({i == seed, 100 * i + seed, 0.25f * i, 0.5f + seed});
  return d;
}

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::vector<std::string> Errors() {
  std::vector<std::string> out;
  for (const auto& e : Log::Entries())
    if (e.level == LogLevel::Error) out.push_back(e.line);
  return out;
}

// A data directory of its own and a clean log and instance for every test.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    SetPersistentDataPath(dir.path());
    // The instance is process-wide, so a pointer left from an earlier test's engine must not reach
    // this one.
    DataManager::instance = nullptr;
  }
  void TearDown() override { DataManager::instance = nullptr; }

  // A DataManager in the active scene, created the way a scene load creates it.
  static DataManager* Make(Engine& engine, const PlayerData& defaultRecord) {
    SceneObject* o = engine.CreateUnborn("DataManager", nullptr, nullptr);
    auto* dm = o->AddComponent<DataManager>();
    // The default record is set between CreateUnborn and Birth, so it is in place before the
    // object is born.
    dm->playerData = std::make_shared<const PlayerData>(defaultRecord);
    engine.Birth({o});
    return dm;
  }
  std::string File() const { return (dir.path() / "io.housecat.game.dat").string(); }

  TempDir dir;
};

}  // namespace hc::test
