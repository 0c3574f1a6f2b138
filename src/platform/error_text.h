#pragma once
// The two ways the dock words a system failure inside its own messages:
// - the Windows error text: "<system message> (0x8007XXXX)", the code as an HRESULT in eight
//   upper-case hexadecimal digits; the code alone ("0x8007XXXX") when the system has no message;
// - the process error text: "<system message> (os error N)", for children that cannot be started
//   or waited for and for an executable path that cannot be read.

#include <cstdint>
#include <string>

namespace qd::platform {

std::uint32_t hresult_from_win32(std::uint32_t code);
std::string windows_error_text(std::uint32_t code);
std::string process_error_text(std::uint32_t code);
// The Windows error text of the calling thread's last error.
std::string last_windows_error_text();

}  // namespace qd::platform
