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
//   transparent         WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED, its web view hosted as a
//                       DirectComposition visual: the window has no surface of its own (so no
//                       layered bitmap to paint white), the page's visual is composed with its
//                       alpha, and the desktop shows where it paints nothing
//   focusable false     WS_EX_NOACTIVATE
//   ignoring the cursor WS_EX_TRANSPARENT on a layered window: clicks go to the windows below.
//                       A visual-hosted window stays layered and only this bit changes. A window
//                       whose web view is a child window (framed windows, and the bar where the
//                       system cannot compose a visual) is layered only while it ignores the
//                       cursor, since a layered parent paints the child's transparent pixels
//                       white: the best that hosting allows.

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

// How a window's web view is hosted: a child window of the runtime's own, or a visual the window
// composes (its mouse input forwarded by the window).
enum class Hosting { windowed, visual };

// Transparent windows ask for visual hosting; the others are windowed.
Hosting hosting_for(const manifest::WindowDefinition& definition);

WindowStyle window_style_for(const manifest::WindowDefinition& definition, bool ignore_cursor);

// The extended style after click-through is switched on or off; the other bits are kept.
std::uint32_t ex_style_ignoring_cursor(std::uint32_t ex_style, bool ignore, Hosting hosting);

// The extended style of a window whose web view takes `hosting` (a transparent window whose
// visual cannot be made falls back to a child window); click-through stays as it was.
std::uint32_t ex_style_for_hosting(std::uint32_t ex_style, Hosting hosting);

// Whether the extended style lets clicks through.
inline bool ignores_cursor(std::uint32_t ex_style) {
  return (ex_style & style_bits::kExTransparent) != 0;
}

}  // namespace qd::shell::webview2
