/*
 * Checks how browser profile folders are judged in use, cleared away and prepared, against real
 * folders under the temporary directory. The fixture gives each test an empty root, and its helper
 * fakes a browser's lock as a symlink whose target text is a host name, a dash and a process id.
 * Live and dead ids come from the test process itself and from a reaped child.
 */
#include "shell/fronts/browser/browser_profiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

std::string host() {
  // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// A process id that no process holds any more: a child that has ended and been reaped.
int ended_process_id() {
  const pid_t child = ::fork();
  // `_exit` skips exit handlers and stdio flushing, which would otherwise repeat the parent's
  // buffered output.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class BrowserProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart.
    root_ = fs::temp_directory_path() / ("quorin-profiles-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A profile folder whose browser lock names `lock` (none when empty).
  fs::path profile(const fs::path& folder, const std::string& lock) {
    fs::create_directories(folder);
    // The link dangles: its target is only text to be read, so a check that follows it finds
    // nothing.
    if (!lock.empty()) fs::create_symlink(lock, folder / "SingletonLock");
    return folder;
  }

  fs::path root_;
};

TEST_F(BrowserProfiles, AProfileIsInUseWhileItsLockNamesALiveProcessOrCannotBeRead) {
  const struct {
    std::string lock;
    bool in_use;
  } cases[] = {
      {"", false},
      {host() + "-" + std::to_string(::getpid()), true},
      {host() + "-" + std::to_string(ended_process_id()), false},
      {"another-machine-1", true},
      {"no process id", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A folder per case, since creating a symlink over an existing one throws.
    const fs::path folder = profile(root_ / std::to_string(n++), c.lock);
    EXPECT_EQ(profile_in_use(folder), c.in_use) << c.lock;
  }
}

TEST_F(BrowserProfiles, OnlyEndedEarlierRunsAreRemoved) {
  const fs::path ended = run_profiles_folder(root_, 1);
  profile(ended / "main", host() + "-" + std::to_string(ended_process_id()));
  profile(ended / "settings", "");
  const fs::path running = run_profiles_folder(root_, 2);
  profile(running / "main", "");
  // One live profile is enough to keep the whole run, though `main` beside it has no lock.
  profile(running / "settings", host() + "-" + std::to_string(::getpid()));
  const fs::path current = run_profiles_folder(root_, 3);
  // Without a lock, this run is spared only because it is passed as the current one.
  profile(current / "main", "");
  const fs::path other = profile(root_ / "not-a-run", "");

  remove_ended_runs(root_, current);

  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running / "settings"));
  EXPECT_TRUE(fs::exists(current / "main"));
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(BrowserProfiles, AFreshProfileIsOwnerOnlyWithTranslationOffAndKeepsItsOwnPreferences) {
  const fs::path fresh = run_profiles_folder(root_, 7) / "settings";
  ASSERT_TRUE(prepare_profile(fresh));
  std::ifstream in(fresh / "Default" / "Preferences");
  const std::string preferences((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(preferences, R"({"translate":{"enabled":false}})");
  for (const fs::path& folder : {fresh.parent_path(), fresh, fresh / "Default"}) {
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }

  {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // second call.
    std::ofstream(fresh / "Default" / "Preferences") << R"({"browser":{}})";
  }
  ASSERT_TRUE(prepare_profile(fresh));
  std::ifstream again(fresh / "Default" / "Preferences");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), R"({"browser":{}})");
}

}  // namespace
}  // namespace qd::shell
