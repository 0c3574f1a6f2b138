#pragma once
// Process and thread identity, the last system error and the system's messages for error codes.

#include <cstdint>
#include <optional>
#include <string>

namespace qd::platform {

std::uint32_t GetCurrentThreadId();
std::uint32_t GetCurrentProcessId();
// The calling thread's last error code, as set by the failed call before it.
std::uint32_t GetLastError();

// The system's message for an error code (UTF-8, no trailing line break), or none when the
// system has no message for it.
std::optional<std::string> system_error_message(std::uint32_t code);

}  // namespace qd::platform
