#pragma once
// Paths between Windows and the Windows Subsystem for Linux: a path the interface hands over may
// come in either form, and a saved image is answered in both.

#include <string>
#include <string_view>

namespace qd::clipboard {

// "/mnt/c/Users/a.png" becomes "C:\Users\a.png" (the drive letter upper-cased); any other text,
// a Windows path included, comes back as it is. Surrounding white space is always removed.
std::string wsl_to_windows_path(std::string_view path);

// "C:\Users\a.png" becomes "/mnt/c/Users/a.png"; any other path (a network path, say) only has
// its backslashes turned into slashes.
std::string windows_to_wsl_path(std::string_view path);

}  // namespace qd::clipboard
