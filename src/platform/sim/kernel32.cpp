// Process and thread identity of the simulated desktop. This process keeps its real process id;
// every thread gets a Windows-like thread id on first use. Other programs' ids come from the same
// counter. The system's messages are those of an English Windows for the codes the sim produces.

#include "platform/kernel32.h"

#include <map>

#include "platform/constants.h"
#include "platform/sim/state.h"

namespace qd::platform {

std::uint32_t GetCurrentThreadId() { return sim::detail::current_thread_id(); }

std::uint32_t GetCurrentProcessId() { return sim::detail::state().own_process_id; }

std::uint32_t GetLastError() { return sim::detail::get_last_error(); }

std::optional<std::string> system_error_message(std::uint32_t code) {
  static const std::map<std::uint32_t, std::string> kMessages{
      {ERROR_SUCCESS, "The operation completed successfully."},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {ERROR_ACCESS_DENIED, "Access is denied."},
      {ERROR_SHARING_VIOLATION,
       "The process cannot access the file because it is being used by another process."},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
      {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},
      {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
      {ERROR_INVALID_HOOK_HANDLE, "Invalid hook handle."},
      {ERROR_HOTKEY_ALREADY_REGISTERED, "Hot key is already registered."},
      {ERROR_INVALID_ICON_HANDLE, "Invalid icon handle."},
      {ERROR_HOTKEY_NOT_REGISTERED, "Hot key is not registered."},
      {ERROR_INVALID_HOOK_FILTER, "Invalid hook procedure type."},
      {ERROR_INVALID_THREAD_ID, "Invalid thread identifier."},
      {ERROR_RESOURCE_TYPE_NOT_FOUND,
       "The specified resource type cannot be found in the image file."},
  };
  auto found = kMessages.find(code);
  if (found == kMessages.end()) return std::nullopt;
  return found->second;
}

}  // namespace qd::platform
