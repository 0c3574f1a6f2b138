#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "lib/config/config_store.h"
#include "lib/dock_window.h"
#include "lib/tray.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/sim/control.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using testing::RunningDock;
using testing::write_file;
using namespace std::chrono_literals;
namespace sim = platform::sim;

class Startup : public testing::DockTest {
 protected:
  static std::optional<sim::WindowInfo> desktop_window(std::u16string_view title) {
    for (const auto& w : sim::list_windows()) {
      if (w.title == title) return w;
    }
    return std::nullopt;
  }

  // Waits until the condition holds (work of a task on the asynchronous run time).
  static bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return condition();
  }

  static void choose(const RunningDock& dock, const char* item) {
    ASSERT_TRUE(dock.app().activate_tray_menu_item(item));
    ASSERT_TRUE(dock.app().run_on_main_thread([] {}));  // the handler has run
  }
};

TEST_F(Startup, SetupBuildsTheTrayThenPlacesTheDockAndMakesItClickThrough) {
  write_file(config_path(),
             R"({"theme":"glass","auto_hide":false,"bar_position":"top","workspaces":[]})");
  sim::set_application_icon(platform::RgbaImage{1, 1, {1, 2, 3, 4}});
  RunningDock dock({.run_setup = true});

  const auto trays = dock.app().tray_icons();
  ASSERT_EQ(trays.size(), 1u);
  const shell::TrayIcon& tray = trays[0];
  EXPECT_EQ(tray.tooltip, "Quorin Dock");
  EXPECT_TRUE(tray.show_menu_on_left_click);
  ASSERT_TRUE(tray.icon.has_value());
  EXPECT_EQ(tray.icon->rgba, dock.app().default_window_icon()->rgba);
  const std::vector<std::pair<std::string, std::string>> menu{
      {"show", "Exibir / Ocultar Dock"},
      {"quick-paste", "Quick Paste Anywhere (Ctrl+Alt+V)"},
      {"clipboard-library", "Biblioteca de Clipboard & OCR (Ctrl+Alt+L)"},
      {"settings", "Ajustes do Quorin Dock..."},
      {"quit", "Sair do Quorin Dock"}};
  ASSERT_EQ(tray.menu.size(), menu.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(tray.menu[i].id, menu[i].first);
    EXPECT_EQ(tray.menu[i].text, menu[i].second);
    EXPECT_TRUE(tray.menu[i].enabled);
  }

  const auto bar = desktop_window(u"Quorin Dock");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->rect, (platform::Rect{280, 6, 1640, 486}));  // the configured top edge
  EXPECT_TRUE(bar->ignore_cursor);
  EXPECT_TRUE(CLICK_THROUGH);
  // The configuration is not written back when it was readable.
  EXPECT_EQ(testing::read_file(config_path()),
            R"({"theme":"glass","auto_hide":false,"bar_position":"top","workspaces":[]})");
}

TEST_F(Startup, SetupWithoutTheDockWindowStillSucceeds) {
  RunningDock dock({.run_setup = true, .without_dock_window = true});
  EXPECT_EQ(dock.app().tray_icons().size(), 1u);
  EXPECT_FALSE(CLICK_THROUGH);
  EXPECT_TRUE(std::filesystem::exists(config_path()));  // the configuration was loaded
  dock.app().exit(0);
  EXPECT_EQ(dock.wait_for_exit(), 0);
}

// The names follow the saves' own pattern; the process ids are one above the system's limit (no
// such process runs) and this test program's (whose saves may be under way).
TEST_F(Startup, SetupRemovesTheTemporaryFilesOfInterruptedSavesOnly) {
  std::uint32_t pid_max = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
  const std::string dead = std::to_string(pid_max + 1);
  const std::string own = std::to_string(::getpid());
  for (const std::string& name :
       {".config.json.tmp-" + dead + "-3", ".clipboard_library.json.tmp-" + dead + "-9",
        ".clipboard_library.json.tmp-" + own + "-1", std::string("notes.txt")}) {
    write_file(data_folder() / name, "x");
  }

  RunningDock dock({.run_setup = true});

  EXPECT_FALSE(std::filesystem::exists(data_folder() / (".config.json.tmp-" + dead + "-3")));
  EXPECT_FALSE(
      std::filesystem::exists(data_folder() / (".clipboard_library.json.tmp-" + dead + "-9")));
  EXPECT_TRUE(
      std::filesystem::exists(data_folder() / (".clipboard_library.json.tmp-" + own + "-1")));
  EXPECT_TRUE(std::filesystem::exists(data_folder() / "notes.txt"));
}

// The switch shows what the next log-on does: with the setting on, a missing entry or one that
// names another program is written again at start; a matching entry, or the setting off, is left.
TEST_F(Startup, SetupRestoresTheLogOnEntryTheSettingPromises) {
  constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string own = "\"" + platform::path_to_utf8(*platform::executable_path()) + "\"";
  struct Case {
    const char* name;
    const char* autostart;               // the stored setting
    std::optional<std::string> entry;    // the Run value before the start
    bool written;
  };
  for (const Case& c : std::vector<Case>{
           {"on, missing", "true", std::nullopt, true},
           {"on, another path", "true", std::string("\"C:\\Old\\quorin-dock.exe\""), true},
           {"on, this program", "true", own, false},
           {"off, missing", "false", std::nullopt, false},
           {"unset, missing", "null", std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    sim::reset();
    if (c.entry) sim::set_registry_value(kRunKey, "QuorinDock", {"REG_SZ", *c.entry});
    write_file(config_path(), std::string(R"({"theme":"glass","auto_hide":false,)") +
                                  R"("bar_position":"bottom","workspaces":[],"autostart":)" +
                                  c.autostart + "}");
    RunningDock dock({.run_setup = true});
    // With the setting on, the entry is read with the registry API (and written with `reg` when
    // needed) by a task: wait for it.
    const bool on = std::string_view(c.autostart) == "true";
    const auto done = [&] {
      const sim::Log log = sim::log();
      const bool read = !log.registry_reads.empty();
      std::size_t adds = 0;
      for (const auto& launch : log.launches) {
        if (launch.program == platform::system_program("reg.exe") && launch.arguments.at(0) == "add") ++adds;
      }
      return read == on && adds == (c.written ? 1u : 0u);
    };
    EXPECT_TRUE(eventually(done));
    if (c.written) {
      EXPECT_EQ(sim::registry_value(kRunKey, "QuorinDock")->data, own);
    } else {
      EXPECT_TRUE(sim::log().registry_writes.empty());
      EXPECT_EQ(sim::registry_value(kRunKey, "QuorinDock").has_value(), c.entry.has_value());
    }
  }
}

TEST_F(Startup, TheTrayIconHasNoImageWhenTheApplicationHasNoIcon) {
  RunningDock dock({.run_setup = true, .adjust_manifest = [](manifest::AppManifest& manifest) {
                      manifest.default_window_icon.reset();
                    }});
  ASSERT_EQ(dock.app().tray_icons().size(), 1u);
  EXPECT_FALSE(dock.app().tray_icons()[0].icon.has_value());
  EXPECT_EQ(dock.app().tray_icons()[0].menu.size(), 5u);
}

TEST_F(Startup, ShowTogglesTheDockAndQuickPasteSurfacesItAndTellsThePages) {
  RunningDock dock({.run_setup = true});
  auto hotkey = dock.listen("global-hotkey");
  const shell::Window bar = *dock.app().get_window("main");

  choose(dock, "show");
  EXPECT_FALSE(*bar.is_visible());
  choose(dock, "show");
  EXPECT_TRUE(*bar.is_visible());
  EXPECT_EQ(sim::foreground_window(), *bar.native_handle());

  ASSERT_TRUE(sim::update_window(*bar.native_handle(), {.visible = false, .minimized = true}));
  choose(dock, "quick-paste");
  const auto shown = desktop_window(u"Quorin Dock");
  EXPECT_TRUE(shown->visible);
  EXPECT_FALSE(shown->minimized);
  auto event = hotkey->next(0ms);
  ASSERT_TRUE(event && *event);
  EXPECT_EQ((*event)->payload, "\"quick-paste\"");

  // Without the dock window only the event remains; an unknown item does nothing.
  ASSERT_TRUE(bar.destroy());
  choose(dock, "show");
  choose(dock, "quick-paste");
  event = hotkey->next(0ms);
  ASSERT_TRUE(event && *event);
  EXPECT_EQ((*event)->payload, "\"quick-paste\"");
  on_tray_menu_event(dock.app(), {"Quit"});
  EXPECT_EQ(dock.app().windows().size(), 2u);
}

TEST_F(Startup, TheWindowItemsOpenTheirWindowsFromATask) {
  RunningDock dock({.run_setup = true});
  auto opened = dock.listen("settings-opened");
  choose(dock, "settings");
  EXPECT_TRUE(eventually([] { return desktop_window(u"Ajustes do Quorin Dock")->visible; }));
  choose(dock, "clipboard-library");
  EXPECT_TRUE(eventually(
      [] { return desktop_window(u"Biblioteca de Clipboard & OCR \u2014 Quorin Dock")->visible; }));
  auto event = opened->next(1s);
  ASSERT_TRUE(event && *event);
  EXPECT_EQ((*event)->payload, "null");
}

TEST_F(Startup, QuitEndsTheEventLoopWithCodeZero) {
  for (const char* stored : {R"({"theme":"g","auto_hide":false,"bar_position":"b","workspaces":[],)"
                             R"("auto_update_on_restart":false})",
                             "not a configuration"}) {
    SCOPED_TRACE(stored);
    write_file(config_path(), stored);
    RunningDock dock({.run_setup = true});
    ASSERT_TRUE(dock.app().activate_tray_menu_item("quit"));
    EXPECT_EQ(dock.wait_for_exit(), 0);
  }
}

TEST_F(Startup, ClosingASecondaryWindowOnlyHidesItButTheDockWindowCloses) {
  RunningDock dock;
  for (const char* label : {"settings", "clipboard-library"}) {
    const shell::Window window = *dock.app().get_window(label);
    ASSERT_TRUE(window.show());
    ASSERT_TRUE(window.close());
    EXPECT_FALSE(*window.is_visible()) << label;
    EXPECT_TRUE(dock.app().get_window(label)) << label;
  }
  ASSERT_TRUE(dock.app().get_window("main")->close());
  EXPECT_FALSE(dock.app().get_window("main"));
}

TEST_F(Startup, OpeningBringsAnExistingWindowForwardOrBuildsItAgain) {
  RunningDock dock;
  auto opened = dock.listen("clipboard-library-opened");
  const shell::Window library = *dock.app().get_window("clipboard-library");
  ASSERT_TRUE(sim::update_window(*library.native_handle(), {.minimized = true}));

  EXPECT_EQ(dock.call("open_clipboard_library_window").body, "null");
  const auto shown = desktop_window(u"Biblioteca de Clipboard & OCR \u2014 Quorin Dock");
  EXPECT_TRUE(shown->visible);
  EXPECT_FALSE(shown->minimized);
  EXPECT_EQ(sim::foreground_window(), shown->hwnd);
  auto event = opened->next(0ms);
  ASSERT_TRUE(event && *event);
  EXPECT_EQ((*event)->payload, "null");

  EXPECT_EQ(dock.call("close_clipboard_library_window").body, "null");
  EXPECT_FALSE(desktop_window(u"Biblioteca de Clipboard & OCR \u2014 Quorin Dock")->visible);
  EXPECT_EQ(dock.call("close_clipboard_library_window").body, "null");

  // A settings window that is gone is built again, shown, with no event; then found again.
  auto settings_opened = dock.listen("settings-opened");
  ASSERT_TRUE(dock.app().get_window("settings")->destroy());
  EXPECT_EQ(dock.call("close_settings_window").body, "null");
  EXPECT_EQ(dock.call("open_settings_window").body, "null");
  const shell::Window rebuilt = *dock.app().get_window("settings");
  EXPECT_EQ(rebuilt.definition().url, "index.html");
  EXPECT_TRUE(*rebuilt.is_visible());
  EXPECT_EQ(*rebuilt.outer_size(), (shell::PhysicalSize{760 + 16, 560 + 39}));  // with its frame
  EXPECT_FALSE(settings_opened->next(0ms)->has_value());
  EXPECT_EQ(dock.call("open_settings_window").body, "null");
  EXPECT_TRUE(settings_opened->next(0ms)->has_value());
}

}  // namespace
}  // namespace qd::lib
