#include "desktop/foreground_window.h"

#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace qd::desktop {

void remember_foreground_window() {
  const platform::Hwnd foreground = platform::GetForegroundWindow();
  if (foreground == 0) return;
  std::uint32_t process_id = 0;
  platform::GetWindowThreadProcessId(foreground, &process_id);
  if (process_id == 0 || process_id == platform::GetCurrentProcessId()) return;
  LAST_FOREGROUND_WINDOW.exchange(foreground);
}

void force_foreground(platform::Hwnd target_window) {
  if (target_window == 0) return;
  const platform::Hwnd foreground = platform::GetForegroundWindow();
  if (foreground != 0) {
    const std::uint32_t foreground_thread = platform::GetWindowThreadProcessId(foreground, nullptr);
    const std::uint32_t current_thread = platform::GetCurrentThreadId();
    if (foreground_thread != 0 && foreground_thread != current_thread) {
      // Sharing the foreground thread's input state lets this thread take the foreground.
      platform::AttachThreadInput(current_thread, foreground_thread, true);
      platform::ShowWindow(target_window, platform::SW_SHOW);
      platform::BringWindowToTop(target_window);
      platform::SetForegroundWindow(target_window);
      platform::AttachThreadInput(current_thread, foreground_thread, false);
      return;
    }
  }
  platform::ShowWindow(target_window, platform::SW_RESTORE);
  platform::BringWindowToTop(target_window);
  platform::SetForegroundWindow(target_window);
}

}  // namespace qd::desktop
