#pragma once
// The Win32 styles of a shell window, from its definition. Pure arithmetic on the style bits, so
// that the rules are checked on every platform; the values are Windows' own (the Windows build
// checks them against the system headers).
//
//   decorations         framed: caption, system menu, minimise box; resizable adds the sizing
//                       frame and, when maximizable, the maximise box. Borderless: a popup,
//                       which has neither frame nor shadow of its own.
//   always_on_top       WS_EX_TOPMOST
//   skip_taskbar        WS_EX_TOOLWINDOW (no taskbar button, not in Alt+Tab)
//   transparent         WS_EX_NOREDIRECTIONBITMAP: the window has no surface of its own, so
//                       where the page (composed above it with its alpha) paints nothing the
//                       desktop shows through
//   focusable false     WS_EX_NOACTIVATE
//   ignoring the cursor WS_EX_LAYERED | WS_EX_TRANSPARENT: clicks go to the windows below

#include <cstdint>

#include "manifest/window_definition.h"

namespace qd::shell::webview2 {

namespace style_bits {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kClipChildren = 0x02000000;

inline constexpr std::uint32_t kExTopmost = 0x00000008;
inline constexpr std::uint32_t kExTransparent = 0x00000020;
inline constexpr std::uint32_t kExToolWindow = 0x00000080;
inline constexpr std::uint32_t kExLayered = 0x00080000;
inline constexpr std::uint32_t kExNoRedirectionBitmap = 0x00200000;
inline constexpr std::uint32_t kExNoActivate = 0x08000000;
}  // namespace style_bits

struct WindowStyle {
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

WindowStyle window_style_for(const manifest::WindowDefinition& definition, bool ignore_cursor);

// The extended style after click-through is switched on or off; the other bits are kept. Off
// removes the layering too, so a transparent window goes back to being composed with its alpha.
std::uint32_t ex_style_ignoring_cursor(std::uint32_t ex_style, bool ignore);

// Whether the extended style lets clicks through.
inline bool ignores_cursor(std::uint32_t ex_style) {
  return (ex_style & style_bits::kExTransparent) != 0;
}

}  // namespace qd::shell::webview2
