// Autostart through `reg` and the simulated per-user Run key.

#include "desktop/autostart.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/child_process.h"
#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "sim_desktop_test.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;
using Autostart = testing::SimDesktopTest;

constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string quoted_executable() {
  return "\"" + platform::path_to_utf8(*platform::executable_path()) + "\"";
}

TEST_F(Autostart, AddsTheQuotedExecutableOnceAndDeletesIt) {
  ASSERT_TRUE(set_autostart(true));
  ASSERT_TRUE(set_autostart(true));  // overwritten, not added twice
  const auto value = sim::registry_value(kRunKey, "QuorinDock");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, "REG_SZ");
  EXPECT_EQ(value->data, quoted_executable());

  const auto launch = sim::log().launches.front();
  EXPECT_EQ(launch.program, platform::system_program("reg.exe"));
  EXPECT_EQ(launch.arguments,
            (std::vector<std::string>{"add", kRunKey, "/v", "QuorinDock", "/t", "REG_SZ", "/d",
                                      quoted_executable(), "/f"}));
  EXPECT_EQ(launch.creation_flags, platform::CREATE_NO_WINDOW);
  EXPECT_TRUE(launch.waited);

  ASSERT_TRUE(set_autostart(false));
  EXPECT_FALSE(sim::registry_value(kRunKey, "QuorinDock"));
  EXPECT_EQ(sim::log().launches.back().arguments,
            (std::vector<std::string>{"delete", kRunKey, "/v", "QuorinDock", "/f"}));
}

TEST_F(Autostart, SwitchingOffSucceedsWhateverRegAnswers) {
  EXPECT_TRUE(set_autostart(false));  // no value: reg ends with 1
  EXPECT_EQ(sim::log().launches.back().exit_code, 1u);
  sim::fail_launches_of("reg", platform::ERROR_ACCESS_DENIED);
  EXPECT_TRUE(set_autostart(false));
}

TEST_F(Autostart, ReportsEachFailureWithItsText) {
  sim::set_registry_read_only(true);
  auto refused = set_autostart(true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Falha ao adicionar registro de autostart no Windows");

  sim::fail_launches_of("reg", platform::ERROR_FILE_NOT_FOUND);
  auto not_started = set_autostart(true);
  ASSERT_FALSE(not_started);
  EXPECT_EQ(not_started.error(), "Erro ao registrar inicialização: " +
                                     platform::process_error_text(platform::ERROR_FILE_NOT_FOUND));

  sim::clear_log();
  sim::fail_executable_path(platform::ERROR_ACCESS_DENIED);
  for (const bool enable : {true, false}) {
    auto no_path = set_autostart(enable);
    ASSERT_FALSE(no_path);
    EXPECT_EQ(no_path.error(), "Erro ao obter executável: " +
                                   platform::process_error_text(platform::ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(sim::log().launches.empty());
}

// The restore at start-up reads the value with the registry API and writes it only when it is not
// the dock's own and the setting is still on when it comes to writing.
TEST_F(Autostart, TheRestoreWritesOnlyAMissingOrForeignValueWhileTheSettingIsOn) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // none: no value
    bool setting_on;
    bool written;
  };
  const Case cases[] = {
      {"missing", std::nullopt, true, true},
      {"another program", "\"C:\\Old\\quorin-dock.exe\"", true, true},
      {"already the dock's", quoted_executable(), true, false},
      {"switched off meanwhile", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::clear_log();
    ASSERT_TRUE(set_autostart(false));
    if (c.before) sim::set_registry_value(kRunKey, "QuorinDock", {"REG_SZ", *c.before});
    const auto restored = restore_autostart_entry([&] { return c.setting_on; });
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, c.written);
    const auto value = sim::registry_value(kRunKey, "QuorinDock");
    EXPECT_EQ(value ? std::optional(value->data) : std::nullopt,
              c.written ? std::optional(quoted_executable()) : c.before);
  }
}

// The user switching autostart off while the restore runs wins over the restore.
TEST_F(Autostart, TheSwitchUsedDuringTheRestoreWins) {
  const auto restored = restore_autostart_entry([] {
    EXPECT_TRUE(set_autostart(false));  // on the restore's thread: it then asks the setting
    return true;
  });
  ASSERT_TRUE(restored);
  EXPECT_FALSE(*restored);
  EXPECT_FALSE(sim::registry_value(kRunKey, "QuorinDock"));
}

}  // namespace
}  // namespace qd::desktop
