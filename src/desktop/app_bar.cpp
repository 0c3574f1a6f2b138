#include "desktop/app_bar.h"

#include "platform/constants.h"
#include "platform/user32.h"

namespace qd::desktop {
namespace {

std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

void reserve_app_bar_edge(platform::Hwnd hwnd, std::string_view position, std::int32_t height) {
  platform::AppBarData data;
  data.hWnd = hwnd;
  data.uEdge = position == "top" ? platform::ABE_TOP : platform::ABE_BOTTOM;
  platform::SHAppBarMessage(platform::ABM_NEW, &data);

  const std::int32_t width = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  const std::int32_t screen_height = platform::GetSystemMetrics(platform::SM_CYSCREEN);
  // The height is taken as given; a band taller than the screen wraps like the system's own
  // 32-bit arithmetic.
  data.rc = data.uEdge == platform::ABE_TOP
                ? platform::Rect{0, 0, width, height}
                : platform::Rect{0, wrapping_sub(screen_height, height), width, screen_height};
  platform::SHAppBarMessage(platform::ABM_SETPOS, &data);
}

void remove_app_bar(platform::Hwnd hwnd) {
  platform::AppBarData data;
  data.hWnd = hwnd;
  platform::SHAppBarMessage(platform::ABM_REMOVE, &data);
}

}  // namespace qd::desktop
