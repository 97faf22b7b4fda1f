#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hc {
namespace {

// Gives an empty string when the file cannot be opened.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("hc-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name, since old text would upset
    // the searches and sizes.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetEcho(true);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(LogFile, EveryLevelGoesToTheFileWhateverTheTerminalShows) {
  Log::SetEchoLevel(LogLevel::Warning);
  EXPECT_FALSE(Log::Echoes(LogLevel::Info));
  EXPECT_TRUE(Log::Echoes(LogLevel::Error));
  ASSERT_TRUE(Log::OpenFile(dir / "housecat.log", 1 << 20));
  Log::Info("19");
  Log::Warning("Audio: no sound device");
  Log::CloseFile();
  Log::Info("after closing");
  const std::string text = Read(dir / "housecat.log");
  // The match runs from the level to the line's end, so anything may stand before the level.
  EXPECT_NE(text.find(" info 19\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" warning Audio: no sound device\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after closing"), std::string::npos);
  // Opened again, it appends.
  ASSERT_TRUE(Log::OpenFile(dir / "housecat.log", 1 << 20));
  Log::Error("again");
  EXPECT_NE(Read(dir / "housecat.log").find(" info 19\n"), std::string::npos);
}

TEST_F(LogFile, StaysUnderItsLimitByMovingTheFullFileAside) {
  const auto file = dir / "housecat.log";
  ASSERT_TRUE(Log::OpenFile(file, 4096));
  // Each line has at least 26 characters, so 500 of them make over 13000 bytes, more than three
  // times the limit.
  for (int i = 0; i < 500; ++i) Log::Info("line " + std::to_string(i) + " of a chatty session");
  Log::Info(std::string(100000, 'x'));  // one huge line is cut, not let through whole
  EXPECT_LE(std::filesystem::file_size(file), 4096u);
  EXPECT_LE(std::filesystem::file_size(dir / "housecat.log.1"), 4096u);
  Log::Info("the newest");
  EXPECT_NE(Read(file).find("the newest"), std::string::npos);
  // A file already past the limit from an earlier run is moved aside on opening.
  Log::CloseFile();
  // Written past the logger while its file is closed, so the file can outgrow 4096 bytes
  // unnoticed.
  std::ofstream(file, std::ios::app) << std::string(5000, 'y');
  ASSERT_TRUE(Log::OpenFile(file, 4096));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(LogFile, AFileThatCannotBeOpenedSaysSo) {
  std::string why;
  EXPECT_FALSE(Log::OpenFile(dir / "no-such-dir" / "housecat.log", 1 << 20, &why));
  EXPECT_NE(why.find("no-such-dir"), std::string::npos);
  Log::Info("still logged");  // in memory, without a file
  // At least one, because the log in memory is not emptied between tests here.
  EXPECT_GE(Log::Count("still logged"), 1);
}

// A FIFO would block the open until a reader came (the game never got to its
// first frame); a directory or a FIFO is refused at once, saying what it is.
TEST_F(LogFile, OnlyARegularFileIsTakenAndNothingBlocks) {
  const auto fifo = dir / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "dir.log");
  for (const auto& [name, kind] : {std::pair{"fifo.log", "a FIFO"}, std::pair{"dir.log", "directory"}}) {
    std::string why;
    EXPECT_FALSE(Log::OpenFile(dir / name, 1 << 20, &why)) << name;
    EXPECT_NE(why.find(kind), std::string::npos) << why;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(LogFile, StartsWithWhatWasSaidBeforeItOpenedAndEscapesControlBytes) {
  Log::Clear();
  Log::Error("stored settings: found before the log file");
  Log::Error("member \"a\x1b[2J\rb\n2027-01-01 00:00:00 error forged\"");
  ASSERT_TRUE(Log::OpenFile(dir / "housecat.log", 1 << 20));
  Log::Info("later");
  const std::string text = Read(dir / "housecat.log");
  EXPECT_LT(text.find("found before the log file"), text.find("later")) << text;
  EXPECT_NE(text.find("member \"a\\x1b[2J\\x0db\\x0a2027-01-01 00:00:00 error forged\"\n"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  // The kept line is the line as written; only what leaves the process is escaped.
  EXPECT_EQ(Log::Count("later"), 1);
}

}  // namespace
}  // namespace hc
