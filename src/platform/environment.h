#pragma once
// The environment of the process: its variables, the temporary folder, the executable's path,
// and the way file paths named in Windows form reach the file system.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace qd::platform {

// The variable's value as UTF-8; none when it is unset or not valid Unicode.
std::optional<std::string> get_environment_variable(std::string_view name);

// Removes the variable from the process's environment, so that no child started afterwards
// inherits it.
void remove_environment_variable(std::string_view name);

// The system's temporary folder for this user.
std::filesystem::path temp_directory();

// The user's folder for what applications keep on this machine alone, such as their logs:
// %LOCALAPPDATA% on Windows; $XDG_STATE_HOME, else ~/.local/state, on Linux; the temporary
// folder when neither is known.
std::filesystem::path local_state_directory();

// The full path of the running executable; error: the process error text.
Expected<std::filesystem::path> executable_path();

// The path through which this process opens a file that the dock names in Windows form. Every
// access to a share path such as \\wsl.localhost\<distribution>\... goes through it: the simulated
// desktop serves those shares from local folders, Windows opens them as they are.
std::filesystem::path map_windows_path(std::string_view windows_path);

// Conversions between UTF-8 text and paths, the same on every system (invalid units → U+FFFD).
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace qd::platform
