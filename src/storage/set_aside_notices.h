#pragma once
// What the user has not been told yet about data files kept aside. When a data file cannot be
// read and is moved aside, the window that shows its data says so once, naming the kept file:
// the move leaves a notice here under the data file's name, and the window takes it, which
// removes it. A later move of the same file replaces a notice nobody has taken yet.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qd::storage {

// Notes that the data file named `file_name` ("config.json") was kept aside as `kept` (any
// thread).
void note_set_aside(std::string_view file_name, const std::filesystem::path& kept);

// The kept file's full path (UTF-8) for the data file of that name, once: the notice is removed.
// None when nothing was kept aside since the last take (any thread).
std::optional<std::string> take_set_aside_notice(std::string_view file_name);

}  // namespace qd::storage
