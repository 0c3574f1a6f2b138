#pragma once
// The names of the temporary files that write_file_atomically creates, shared by both backends so
// that a file left by either is recognised by the same rule.

#include <cstdint>
#include <string>
#include <string_view>

namespace qd::platform {

// ".<file name>.tmp-<process id>-<counter>", a name that no other writer of this process or
// another uses at the same time.
std::string temporary_file_name(std::string_view file_name, std::uint32_t process_id);

}  // namespace qd::platform
