// Links every service of the facade against this backend, so that a service declared but not
// implemented here fails the Windows build instead of a later caller.

#include <cstdio>

#include "platform/single_instance.h"
#include "platform/windows/win32.h"

namespace {

// Takes the address of each listed service, which makes the linker find a definition for it, then
// prints how many there are and the machine's memory. The check happens at link time; running the
// program adds only a small smoke test of the memory and CPU readings. A new service is covered
// once its address joins the list in main.
template <class... Functions>
int count_present(Functions... functions) {
  // Adds 1 for each non-null pointer, so two functions give 1 + 1 = 2. The fold has no starting
  // value, so an empty list would not compile.
  return ((functions != nullptr ? 1 : 0) + ...);
}

}  // namespace

int main() {
  namespace p = qd::platform;
  // Each parameter type is deduced from the function's address, so a name with several overloads
  // would not compile here without a cast.
  const int present = count_present(
      &p::EnumWindows, &p::IsWindowVisible, &p::GetWindowTextLengthW, &p::GetWindowTextW,
      &p::GetWindowThreadProcessId, &p::GetWindowRect, &p::GetDesktopWindow,
      &p::GetForegroundWindow, &p::SetForegroundWindow, &p::BringWindowToTop, &p::ShowWindow,
      &p::AttachThreadInput, &p::PostMessageW, &p::PostThreadMessageW, &p::GetMessageW,
      &p::TranslateMessage, &p::DispatchMessageW, &p::RegisterHotKey, &p::UnregisterHotKey,
      &p::SetWindowsHookExW, &p::CallNextHookEx, &p::UnhookWindowsHookEx, &p::SendInput,
      &p::GetAsyncKeyState, &p::MapVirtualKeyW, &p::GetSystemMetrics, &p::SHAppBarMessage,
      &p::ExtractIconExW, &p::DestroyIcon, &p::GetCurrentThreadId, &p::GetCurrentProcessId,
      &p::GetLastError, &p::system_error_message, &p::run_child_process, &p::start_child_process,
      &p::run_powershell, &p::start_powershell, &p::powershell_runs_scripts,
      &p::get_environment_variable, &p::remove_environment_variable, &p::temp_directory,
      &p::local_state_directory, &p::executable_path, &p::map_windows_path, &p::read_memory_status,
      &p::read_cpu_times, &p::fill_random_bytes, &p::system_clock_now, &p::list_monitors,
      &p::primary_monitor, &p::monitor_from_window, &p::cursor_position, &p::create_shell_window,
      &p::change_shell_window, &p::shell_window_state, &p::destroy_shell_window,
      &p::load_application_icon, &p::read_data_file, &p::data_file_stamp, &p::write_file_atomically,
      &p::move_file_aside, &p::create_data_folder, &p::remove_leftover_temporary_files,
      &p::hold_termination_requests, &p::watch_termination_requests, &p::keep_heap_compact,
      &p::show_user_message,
      &p::GetClipboardSequenceNumber, &p::read_clipboard_text, &p::read_clipboard_marks,
      &p::powershell_program,
      &p::system_program, &p::read_user_registry_string, &p::claim_single_instance);
  // The class's members are reached by calling them, as its callers do, instead of through the
  // list of addresses.
  p::SystemInformation info;
  info.refresh_memory();
  info.refresh_cpu();
  std::printf("%d services, %llu bytes of memory\n", present,
              static_cast<unsigned long long>(info.total_memory()));
  return 0;
}
