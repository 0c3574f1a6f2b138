// Icons of the simulated desktop: a file carries an icon when it exists and is an executable,
// a library or an icon file (.exe, .dll, .ico). Handles are tracked so tests see them released.

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/sim/ascii.h"
#include "platform/sim/state.h"
#include "platform/text_encoding.h"
#include "platform/user32.h"

namespace qd::platform {

std::uint32_t ExtractIconExW(const char16_t* file, int icon_index, HIcon* large, HIcon* small,
                             std::uint32_t icons) {
  if (!file || icons == 0) return 0;
  const std::string path = utf8_from_utf16(file);
  std::error_code error;
  const auto mapped = map_windows_path(path);
  const std::string extension = sim::detail::lower_ascii(path_to_utf8(mapped.extension()));
  const bool has_icon = std::filesystem::is_regular_file(mapped, error) &&
                        (extension == ".exe" || extension == ".dll" || extension == ".ico");
  if (!has_icon || icon_index != 0) return 0;
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  if (large) {
    *large = s.next_icon++;
    s.icons.insert(*large);
  }
  if (small) {
    *small = s.next_icon++;
    s.icons.insert(*small);
  }
  return 1;
}

bool DestroyIcon(HIcon icon) {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  if (!s.icons.erase(icon)) {
    sim::detail::set_last_error(ERROR_INVALID_ICON_HANDLE);
    return false;
  }
  return true;
}

}  // namespace qd::platform
