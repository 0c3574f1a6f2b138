#pragma once
// Whether a file carries an icon, asked of the Windows shell.

#include <optional>
#include <string>
#include <string_view>

namespace qd::desktop {

// "extracted" when the file's first large icon can be extracted (every icon handle obtained is
// released at once), none otherwise; a missing file is not an error.
std::optional<std::string> extract_icon(std::string_view path);

}  // namespace qd::desktop
