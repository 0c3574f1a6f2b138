#pragma once
// What the tests of the Windows backend share: whether Wine answers, real windows of the test,
// the calling thread's messages, keys sent as input, and the helper program.
//
// A check that Wine cannot pass because it lacks the service is skipped under Wine with Wine's
// reason (skip_under_wine), and fails on Windows like any other.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/win32.h"

namespace qd::wine_test {

// Wine's version when the program runs under Wine, none on Windows.
std::optional<std::string> wine_version();

// Skips the running test when it runs under Wine, saying why; the caller then returns.
#define QD_SKIP_UNDER_WINE(reason)                       \
  if (const auto wine = ::qd::wine_test::wine_version()) \
  GTEST_SKIP() << "Wine " << *wine << ": " << reason

// A top-level window of the test on the calling thread, destroyed at the end.
class TestWindow {
 public:
  explicit TestWindow(const std::wstring& title, bool visible = true,
                      RECT rect = {120, 140, 520, 440});
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return hwnd_; }
  platform::Hwnd handle() const { return platform::win::from_hwnd(hwnd_); }

 private:
  HWND hwnd_ = nullptr;
};

// Handles the calling thread's messages for the given time, handing each to `seen` first.
void pump_messages(std::chrono::milliseconds time,
                   const std::function<void(const MSG&)>& seen = nullptr);
// Waits, handling messages, until `done` holds or the time passes; answers `done()`.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds time = std::chrono::seconds(5));

// Keys as input of the desktop (SendInput): one key down or up; or each key down in order, then
// each up in reverse, as a shortcut is pressed.
void send_key(WORD vk, bool down);
void tap_keys(const std::vector<WORD>& keys);

// The helper program of the tests (tests/windows/helper), from QD_WINE_HELPER.
std::filesystem::path helper_program();
// An empty folder of the running test's own, in the temporary folder.
std::filesystem::path scratch_folder();

}  // namespace qd::wine_test
