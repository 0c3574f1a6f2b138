// What the simulated desktop takes from the real Linux machine, and its small services.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app_icon.h"
#include "platform/clock.h"
#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/monitors.h"
#include "platform/random.h"
#include "platform/sim/curl_library.h"
#include "platform/system_info.h"
#include "platform/user32.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using SimSystem = testing::SimDesktopTest;

TEST_F(SimSystem, SystemInformationReadsTheMachine) {
  SystemInformation info;
  info.refresh_memory();
  info.refresh_cpu();
  info.refresh_cpu();
  EXPECT_GT(info.total_memory(), 0u);
  EXPECT_GT(info.used_memory(), 0u);
  EXPECT_LE(info.used_memory(), info.total_memory());
  EXPECT_GE(info.global_cpu_usage(), 0.0f);
  EXPECT_LE(info.global_cpu_usage(), 100.0f);
}

TEST_F(SimSystem, RandomBytesDiffer) {
  std::array<std::uint8_t, 32> a{}, b{};
  ASSERT_TRUE(fill_random_bytes(a));
  ASSERT_TRUE(fill_random_bytes(b));
  EXPECT_NE(a, b);
}

TEST_F(SimSystem, EnvironmentVariablesThatAreNotUnicodeCountAsUnset) {
  ::setenv("QD_TEST_VARIABLE", "caf\xC3\xA9", 1);
  EXPECT_EQ(get_environment_variable("QD_TEST_VARIABLE"), "café");
  ::setenv("QD_TEST_VARIABLE", "caf\xE9", 1);
  EXPECT_FALSE(get_environment_variable("QD_TEST_VARIABLE"));
  ::unsetenv("QD_TEST_VARIABLE");
  EXPECT_FALSE(get_environment_variable("QD_TEST_VARIABLE"));
}

TEST_F(SimSystem, WslSharesAreServedFromMappedFolders) {
  const auto folder = std::filesystem::temp_directory_path() / "qd-sim-share";
  std::filesystem::create_directories(folder / "home" / "ana");
  sim::map_wsl_share("Ubuntu", folder);
  EXPECT_EQ(map_windows_path("\\\\wsl.localhost\\Ubuntu\\home"), folder / "home");
  EXPECT_TRUE(
      std::filesystem::is_directory(map_windows_path("\\\\WSL.localhost\\ubuntu\\home\\ana")));
  EXPECT_FALSE(std::filesystem::exists(map_windows_path("\\\\wsl.localhost\\Debian\\home")));
  std::filesystem::remove_all(folder);
}

TEST_F(SimSystem, ExecutablePathAndItsFailure) {
  auto path = executable_path();
  ASSERT_TRUE(path);
  EXPECT_TRUE(std::filesystem::exists(*path));
  sim::fail_executable_path(ERROR_ACCESS_DENIED);
  EXPECT_EQ(executable_path().error(), "Access is denied. (os error 5)");
}

TEST_F(SimSystem, ErrorTextsFollowTheWindowsConventions) {
  EXPECT_EQ(windows_error_text(ERROR_INVALID_WINDOW_HANDLE), "Invalid window handle. (0x80070578)");
  EXPECT_EQ(windows_error_text(12345), "0x80073039");
  EXPECT_EQ(process_error_text(ERROR_FILE_NOT_FOUND),
            "The system cannot find the file specified. (os error 2)");
}

TEST_F(SimSystem, MonitorsDefaultToOneFullHdScreenAboveATaskBar) {
  auto monitors = list_monitors();
  ASSERT_TRUE(monitors);
  ASSERT_EQ(monitors->size(), 1u);
  EXPECT_EQ(monitors->front().work_area, (Rect{0, 0, 1920, 1040}));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

  MonitorInfo left{"\\\\.\\DISPLAY2", {-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, 1.5, false};
  sim::set_monitors({monitors->front(), left});
  const Hwnd window = sim::add_window({.title = u"Left", .rect = {-1500, 100, -100, 900}});
  EXPECT_EQ(monitor_from_window(window)->device_name, "\\\\.\\DISPLAY2");
  EXPECT_EQ(primary_monitor()->bounds, (Rect{0, 0, 1920, 1080}));
  Rect desktop;
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
  EXPECT_EQ(desktop, (Rect{0, 0, 1920, 1080}));
}

TEST_F(SimSystem, AppBarsAndIconsAreTracked) {
  const Hwnd bar = sim::add_window({.title = u"Bar"});
  AppBarData data;
  data.hWnd = bar;
  data.uEdge = ABE_BOTTOM;
  EXPECT_EQ(SHAppBarMessage(ABM_NEW, &data), 1u);
  EXPECT_EQ(SHAppBarMessage(ABM_NEW, &data), 0u);
  data.rc = {0, 1040, 1920, 1080};
  EXPECT_EQ(SHAppBarMessage(ABM_SETPOS, &data), 1u);
  EXPECT_EQ(SHAppBarMessage(ABM_REMOVE, &data), 1u);
  const auto messages = sim::log().app_bar_messages;
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[2].data.rc, (Rect{0, 1040, 1920, 1080}));

  const auto exe = std::filesystem::temp_directory_path() / "qd-sim-icon.exe";
  std::ofstream(exe) << "MZ";
  const std::u16string path = exe.u16string();
  HIcon large = 0, small = 0;
  EXPECT_EQ(ExtractIconExW(path.c_str(), 0, &large, &small, 1), 1u);
  EXPECT_EQ(sim::live_icon_count(), 2u);
  EXPECT_TRUE(DestroyIcon(large));
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(DestroyIcon(small));
  EXPECT_EQ(ExtractIconExW(u"/no/such/file.exe", 0, &large, &small, 1), 0u);
  std::filesystem::remove(exe);
}

TEST_F(SimSystem, TheClockCanBeSetAndTheIconResourceGiven) {
  const auto when =
      std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000));
  sim::set_clock(when);
  sim::advance_clock(std::chrono::milliseconds(320));
  EXPECT_EQ(system_clock_now(), when + std::chrono::milliseconds(320));
  sim::use_real_clock();
  EXPECT_GT(system_clock_now(), when);

  EXPECT_FALSE(load_application_icon(32, 32));
  sim::set_application_icon(RgbaImage{1, 1, {1, 2, 3, 4}});
  EXPECT_EQ(load_application_icon(32, 32)->rgba.size(), 4u);
}

TEST_F(SimSystem, CannedWebAnswersAndFailures) {
  sim::set_web_answer("https://updates.test/latest.json", {200, "{\"schema\":1}"});
  sim::set_web_failure("https://down.test/", "Timeout was reached");
  auto answer = sim::web_get("https://updates.test/latest.json", std::chrono::seconds(10));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "{\"schema\":1}");
  EXPECT_EQ(sim::web_get("https://down.test/", std::chrono::seconds(10)).error(),
            "Timeout was reached");
  // Only HTTPS leaves the machine.
  EXPECT_FALSE(sim::web_get("http://plain.test/", std::chrono::seconds(1)));
  EXPECT_EQ(sim::log().web_requests.size(), 3u);
}

// libcurl is opened at the first real request; without it (or with a library that is not it) a
// real request fails with a transport error that says why, and canned answers still work.
TEST_F(SimSystem, TheHttpClientLibraryIsOpenedAtRunTimeOrSaysWhyNot) {
  const struct {
    const char* file;
    std::string error;
  } cases[] = {
      {"libquorin-missing-curl.so.4",
       "the HTTP client library cannot be loaded: libquorin-missing-curl.so.4: cannot open "
       "shared object file: No such file or directory"},
      {"libc.so.6", "the HTTP client library libc.so.6 lacks curl_global_init"},
  };
  for (const auto& c : cases) {
    const auto library = sim::detail::load_curl_library(c.file);
    ASSERT_FALSE(library) << c.file;
    EXPECT_EQ(library.error(), c.error);
  }
  EXPECT_TRUE(sim::detail::curl_library()) << sim::detail::curl_library().error();
}

}  // namespace
}  // namespace qd::platform
