#include "desktop/icon_probe.h"

#include "platform/text_encoding.h"
#include "platform/user32.h"

namespace qd::desktop {
namespace {

bool is_icon(platform::HIcon icon) { return icon != 0 && icon != -1; }

}  // namespace

std::optional<std::string> extract_icon(std::string_view path) {
  const std::u16string wide = platform::utf16_from_utf8(path);  // c_str() ends it with a zero
  platform::HIcon large = 0;
  platform::HIcon small = 0;
  const std::uint32_t extracted = platform::ExtractIconExW(wide.c_str(), 0, &large, &small, 1);
  // Whatever came back is released, also a small icon without a large one.
  if (is_icon(large)) platform::DestroyIcon(large);
  if (is_icon(small)) platform::DestroyIcon(small);
  if (extracted != 0 && is_icon(large)) return std::string("extracted");
  return std::nullopt;
}

}  // namespace qd::desktop
