/*
 * Checks how the game picks its data directory, which paths inside it may be opened, and that one
 * process at a time can hold it. The tests work on real directories, links, environment variables
 * and a forked child, so they leave the process as they found it: EnvVar restores the variables
 * and the lock test unlocks at its end. Results convert to bool and carry an error text on
 * failure.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Copied into a string before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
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
  // Kept as a pointer, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectory, FirstGivenSourceWinsAndTheDirectoryIsCreated) {
  test::TempDir tmp;
  const std::string t = tmp.path().string();
  struct Case {
    const char* name;
    std::string flag;
    // nullopt removes the variable while "" sets it to an empty text. The table needs both to show
    // that empty counts as unset.
    std::optional<std::string> env, xdg, home;
    std::string expected;  // empty: fails
  };
  // A flag or HOUSECAT_DATA_DIR is used as it stands, while the other two are bases that get a
  // suffix: xdg becomes xdg/housecat and home becomes home/.local/share/housecat.
  const Case cases[] = {
      {"flag first", t + "/flag", t + "/env", t + "/xdg", t + "/home", t + "/flag"},
      {"then HOUSECAT_DATA_DIR", "", t + "/env", t + "/xdg", t + "/home", t + "/env"},
      {"then XDG_DATA_HOME", "", std::nullopt, t + "/xdg", t + "/home", t + "/xdg/housecat"},
      {"empty variables count as unset", "", "", "", t + "/home", t + "/home/.local/share/housecat"},
      {"relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel", t + "/home", t + "/home/.local/share/housecat"},
      {"nothing at all", "", std::nullopt, std::nullopt, std::nullopt, ""},
      {"cannot be created", t + "/file/sub", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  // A regular file stands where the last case needs a parent directory, so creating file/sub fails
  // even for a privileged user.
  std::ofstream(tmp.path() / "file") << "x";
  for (const Case& c : cases) {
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

// A link may lead to another file of the data directory; anywhere else
// (dangling or not, absolute or by "..") the game would read or write
// outside it, so it is refused before anything is opened.
TEST(DataDirectory, PathInsideFollowsLinksOnlyWithinTheDirectory) {
  test::TempDir root;
  // The data directory lies one level below the temporary root, so "../elsewhere.db" names an
  // existing file that is still outside it.
  const auto dir = root.path() / "data";
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "real.db") << "x";
  std::ofstream(root.path() / "elsewhere.db") << "x";
  const auto link = [&](const char* name, const std::filesystem::path& to) {
    std::filesystem::create_symlink(to, dir / name);
  };
  link("in.db", "sub/real.db");
  link("dangling-in.db", "sub/not-yet.db");
  link("chain.db", "in.db");
  link("out.db", root.path() / "elsewhere.db");
  link("up.db", "../elsewhere.db");
  link("dangling-out.db", "/nonexistent-dir/settings.db");
  link("loop.db", "loop.db");
  // The temporary directory may itself be reached through a link, so the expected paths start from
  // the resolved form.
  const auto canonical = std::filesystem::canonical(dir);
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> leadsTo;  // none: refused
  };
  for (const Case& c : {Case{"plain.db", canonical / "plain.db"}, Case{"in.db", canonical / "sub" / "real.db"},
                        Case{"dangling-in.db", canonical / "sub" / "not-yet.db"},
                        Case{"chain.db", canonical / "sub" / "real.db"}, Case{"out.db", std::nullopt},
                        Case{"up.db", std::nullopt}, Case{"dangling-out.db", std::nullopt},
                        Case{"loop.db", std::nullopt}}) {
    const auto got = PathInside(dir, c.name);
    if (c.leadsTo) {
      ASSERT_TRUE(got) << c.name << ": " << got.Error();
      EXPECT_EQ(*got, *c.leadsTo) << c.name;
    } else {
      EXPECT_FALSE(got) << c.name << " leads to " << (got ? got->string() : "");
    }
  }
  EXPECT_NE(PathInside(dir, "out.db").Error().find("leading outside the data directory"), std::string::npos);
}

// One game per data directory: a second taker is refused with the reason,
// the first keeps it until it lets go.
TEST(DataDirectory, OnlyOneTakerAtATime) {
  test::TempDir dir;
  ASSERT_TRUE(LockDataDirectory(dir.path()));
  EXPECT_TRUE(LockDataDirectory(dir.path())) << "taking it again is a no-op";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UnlockDataDirectory();  // the inherited descriptor is the parent's lock
    const auto second = LockDataDirectory(dir.path());
    // The child reports through its exit status, since its assertions would not reach the parent.
    // _exit skips the destructors and so leaves the parent's temporary directory in place. Being
    // refused here also shows that the child's unlock did not release the parent's lock.
    _exit(!second && second.Error().find("another copy of the game is using") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status of its own, so WIFEXITED must hold before the
  // status means anything.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  UnlockDataDirectory();
}

}  // namespace
}  // namespace hc
