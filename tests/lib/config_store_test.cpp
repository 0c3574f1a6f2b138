#include "lib/config/config_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

class ConfigStore : public testing::DockTest {
 protected:
  // The names in the data folder other than config.json.
  std::vector<std::string> other_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data_folder())) {
      if (entry.path().filename() != "config.json") names.push_back(entry.path().filename());
    }
    return names;
  }

  static std::string default_text() {
    return read_file(fs::path(QD_LIB_FIXTURES) / "default_config.json");
  }
};

TEST_F(ConfigStore, FirstLoadWritesTheDefaultsInTheirPrettyForm) {
  EXPECT_EQ(load_config(), default_app_config());
  EXPECT_EQ(read_file(config_path()), default_text());
  EXPECT_TRUE(other_files().empty());  // no temporary file is left behind

  EXPECT_EQ(default_app_config().github_username, "quorin");
  EXPECT_EQ(default_app_config().shortcuts, default_shortcut_config());
}

TEST_F(ConfigStore, TheDataFolderFallsBackToTheCurrentDirectory) {
  const fs::path previous = fs::current_path();
  fs::current_path(appdata_);
  for (const char* appdata : {static_cast<const char*>(nullptr), "\xff\xfe"}) {
    SCOPED_TRACE(appdata ? "APPDATA not valid Unicode" : "APPDATA unset");
    if (appdata) {
      ::setenv("APPDATA", appdata, 1);
    } else {
      ::unsetenv("APPDATA");
    }
    EXPECT_EQ(*config_file_path(), fs::path(".") / "quorin-dock" / "config.json");
  }
  load_config();
  fs::current_path(previous);
  EXPECT_EQ(read_file(appdata_ / "quorin-dock" / "config.json"), default_text());
}

TEST_F(ConfigStore, AnUnusableFileIsKeptAsideBeforeTheDefaultsReplaceIt) {
  records::AppConfig config = default_app_config();
  config.theme = "neon";
  const std::string valid = records::to_json_pretty(config);
  const std::string without_workspaces =
      R"({"theme":"glass","auto_hide":false,"bar_position":"top"})";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"empty object", "{}"},
      {"trailing comma", valid.substr(0, valid.size() - 1) + ",}"},
      {"no workspaces", without_workspaces},
      {"byte-order mark", "\xEF\xBB\xBF" + valid},
      {"not UTF-8", R"({"theme":"gl)"
                    "\xC3\x28"
                    R"(ss"})"},
      {"wrong type", R"({"theme":1,"auto_hide":false,"bar_position":"top","workspaces":[]})"},
      {"text after it", valid + " x"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(data_folder());
    write_file(config_path(), text);

    EXPECT_EQ(load_config(), default_app_config());

    EXPECT_EQ(read_file(config_path()), default_text());
    const auto kept = other_files();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].starts_with("config.json.corrupt-")) << kept[0];
    EXPECT_EQ(read_file(data_folder() / kept[0]), text);
  }
}

// A FIFO or a device under the name is not a damaged file: it is not read (which would block or
// never end), moved or replaced. A regular file far too large to be ours is kept aside unread.
TEST_F(ConfigStore, WhatIsNotARegularFileIsNeitherReadMovedNorReplaced) {
  ::alarm(20);  // a read that blocks ends the test program instead of the test run
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(data_folder());
    fs::create_directories(data_folder());
    make(config_path());
    const fs::file_type type = fs::symlink_status(config_path()).type();

    EXPECT_EQ(load_config(), default_app_config());
    const Status written = write_config_file(default_app_config());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(),
              "Falha ao salvar arquivo de configuração: não é um arquivo comum; ele foi deixado "
              "como está");

    EXPECT_EQ(fs::symlink_status(config_path()).type(), type);
    EXPECT_TRUE(other_files().empty());
  }
  ::alarm(0);

  fs::remove_all(data_folder());
  fs::create_directories(data_folder());
  write_file(config_path(), "");
  fs::resize_file(config_path(), platform::kDataFileSizeLimit + 1);
  EXPECT_EQ(load_config(), default_app_config());
  EXPECT_EQ(read_file(config_path()), default_text());
  const auto kept = other_files();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fs::file_size(data_folder() / kept[0]), platform::kDataFileSizeLimit + 1);
}

// A backup, antivirus or sync tool holding config.json open is no damage: the defaults serve in
// memory, nothing is kept aside or written over the user's file, and it is taken back once it
// reads. The defaults show autostart as Windows will act: on while the log-on entry is there.
TEST_F(ConfigStore, AFileHeldByAnotherProgramIsRunOnInMemoryUntilItIsTakenBack) {
  namespace sim = platform::sim;
  sim::set_registry_value("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "QuorinDock",
                          {"REG_SZ", "\"C:\\Programas\\quorin-dock.exe\""});
  records::AppConfig users = default_app_config();
  users.theme = "neon";
  users.autostart = true;
  const std::string text = records::to_json_pretty(users);
  write_file(config_path(), text);
  sim::hold_file(config_path(), true);

  records::AppConfig defaults = default_app_config();
  defaults.autostart = true;
  EXPECT_EQ(load_config(), defaults);
  EXPECT_TRUE(config_file_held());
  const std::uint64_t held_revision = config_revision();
  const Status refused = write_config_file(default_app_config());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kConfigHeldText);
  EXPECT_FALSE(take_back_held_config());
  EXPECT_EQ(read_file(config_path()), text);
  EXPECT_TRUE(other_files().empty());

  sim::hold_file(config_path(), false);
  const auto back = take_back_held_config();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->config, users);
  EXPECT_GT(back->revision, held_revision);
  EXPECT_FALSE(config_file_held());
  EXPECT_EQ(load_config(), users);
  EXPECT_TRUE(write_config_file(users));
}

TEST_F(ConfigStore, AValidFileIsAnsweredAsStoredAndNotRewritten) {
  // Members may be absent or unknown; nothing is validated beyond the JSON form.
  const std::string text =
      R"({"theme":"qualquer","auto_hide":true,"bar_position":"left","workspaces":[],)"
      R"("extra":{"kept":"no"}})";
  write_file(config_path(), text);

  const records::AppConfig config = load_config();
  EXPECT_EQ(config.theme, "qualquer");
  EXPECT_EQ(config.bar_position, "left");
  EXPECT_FALSE(config.icon_size.has_value());
  EXPECT_FALSE(config.shortcuts.has_value());
  EXPECT_EQ(read_file(config_path()), text);
  EXPECT_TRUE(other_files().empty());
}

// Loads may answer the configuration known from this process's last read or write, but never
// miss another writer's change: a rewrite in place at once with as many bytes, a copy renamed
// over it, or its removal; whether the process last wrote the file or read it.
TEST_F(ConfigStore, AChangeByAnotherWriterIsSeen) {
  records::AppConfig ours = default_app_config();
  ours.theme = "aaaa";
  records::AppConfig theirs = default_app_config();
  theirs.theme = "bbbb";
  const std::string their_text = records::to_json_pretty(theirs);
  const struct {
    const char* name;
    void (*change)(const fs::path&, const std::string&);
    records::AppConfig expected;
  } changes[] = {
      {"rewritten in place",
       [](const fs::path& file, const std::string& text) {
         std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << text;
       },
       theirs},
      {"replaced by a rename",
       [](const fs::path& file, const std::string& text) {
         write_file(file.string() + ".new", text);
         fs::rename(file.string() + ".new", file);
       },
       theirs},
      {"removed", [](const fs::path& file, const std::string&) { fs::remove(file); },
       default_app_config()},
  };
  for (const bool written_here : {true, false}) {
    for (const auto& [name, change, expected] : changes) {
      SCOPED_TRACE(std::string(name) + (written_here ? " after our write" : " after our read"));
      if (written_here) {
        ASSERT_TRUE(write_config_file(ours));
      } else {
        write_file(config_path(), records::to_json_pretty(ours));
      }
      ASSERT_EQ(load_config(), ours);
      ASSERT_EQ(load_config(), ours);
      ASSERT_EQ(fs::file_size(config_path()), their_text.size());

      change(config_path(), their_text);

      EXPECT_EQ(load_config(), expected);
    }
  }
}

TEST_F(ConfigStore, FailuresToStoreAreReportedAndDestroyNothing) {
  // The data folder cannot be created: APPDATA names a file.
  write_file(appdata_ / "plain-file", "x");
  ::setenv("APPDATA", (appdata_ / "plain-file").c_str(), 1);
  EXPECT_EQ(config_file_path().error(),
            "Falha ao criar diretório de configuração: Not a directory (os error 20)");
  EXPECT_EQ(load_config(), default_app_config());
  EXPECT_EQ(write_config_file(default_app_config()).error(),
            "Falha ao criar diretório de configuração: Not a directory (os error 20)");
  EXPECT_EQ(read_file(appdata_ / "plain-file"), "x");

  // The file cannot be replaced: config.json is a folder that holds something.
  ::setenv("APPDATA", appdata_.c_str(), 1);
  write_file(config_path() / "inside", "user data");
  const Status written = write_config_file(default_app_config());
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with("Falha ao salvar arquivo de configuração: "))
      << written.error();
  EXPECT_EQ(read_file(config_path() / "inside"), "user data");
  EXPECT_EQ(other_files().size(), 0u);
}

TEST_F(ConfigStore, LoadsWhileAnotherThreadSavesNeverSeeHalfAFile) {
  records::AppConfig first = default_app_config();
  first.theme = "dark";
  records::AppConfig second = default_app_config();
  second.theme = "neon";
  second.workspaces.resize(1);
  ASSERT_TRUE(write_config_file(first));

  std::thread saver([&] {
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(write_config_file(i % 2 ? first : second));
  });
  for (int i = 0; i < 200; ++i) {
    const records::AppConfig loaded = load_config();
    ASSERT_TRUE(loaded == first || loaded == second) << "load " << i << " gave " << loaded.theme;
  }
  saver.join();
  EXPECT_TRUE(other_files().empty());
}

}  // namespace
}  // namespace qd::lib
