/*
 * Runs a table of flag and environment settings through ResolveDataDirectory and checks which
 * directory is chosen, that it exists afterwards, and that failures carry a message. A small scope
 * object changes each variable for one case and puts the old value back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "TempDir.h"
#include "platform/storage/DataDirectory.h"

namespace hc {
namespace {

// Sets or clears an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string at once, because setenv or unsetenv may invalidate the pointer from
    // getenv.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      // No value removes the variable, while an empty string sets it to empty; the cases need
      // both.
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectory, FirstGivenSourceWinsAndTheDirectoryIsCreated) {
  test::TempDir tmp;
  const std::string t = tmp.path().string();
  struct Case {
    const char* name;
    std::string flag;
    std::optional<std::string> env, xdg, home;
    std::string expected;  // empty: fails
  };
  const Case cases[] = {
      {"flag first", t + "/flag", t + "/env", t + "/xdg", t + "/home", t + "/flag"},
      {"then HOUSECAT_DATA_DIR", "", t + "/env", t + "/xdg", t + "/home", t + "/env"},
      {"then XDG_DATA_HOME", "", std::nullopt, t + "/xdg", t + "/home", t + "/xdg/housecat"},
      {"empty variables count as unset", "", "", "", t + "/home", t + "/home/.local/share/housecat"},
      {"relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel", t + "/home", t + "/home/.local/share/housecat"},
      {"nothing at all", "", std::nullopt, std::nullopt, std::nullopt, ""},
      {"cannot be created", t + "/file/sub", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  // A plain file stands where the last case needs a parent directory, so creating file/sub must
  // fail.
  std::ofstream(tmp.path() / "file") << "x";
  for (const Case& c : cases) {
    // All three are set or cleared in each case, so the machine's own environment cannot decide a
    // result.
    EnvVar env("HOUSECAT_DATA_DIR", c.env), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    const auto dir = ResolveDataDirectory(c.flag);
    if (c.expected.empty()) {
      EXPECT_FALSE(dir) << c.name;
      EXPECT_FALSE(dir.Error().empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(dir) << c.name << ": " << dir.Error();
    EXPECT_EQ(*dir, std::filesystem::path(c.expected)) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(*dir)) << c.name;
  }
}

}  // namespace
}  // namespace hc
