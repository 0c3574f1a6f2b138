#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {

using namespace style_bits;

Hosting hosting_for(const manifest::WindowDefinition& definition) {
  return definition.transparent ? Hosting::visual : Hosting::windowed;
}

WindowStyle window_style_for(const manifest::WindowDefinition& definition, bool ignore_cursor) {
  WindowStyle result;
  result.style = kClipChildren;  // the web view is a child: the host never paints over it
  if (definition.decorations) {
    result.style |= kCaption | kSysMenu;
    if (definition.minimizable) result.style |= kMinimizeBox;
    if (definition.resizable) {
      result.style |= kThickFrame;
      if (definition.maximizable) result.style |= kMaximizeBox;
    }
  } else {
    result.style |= kPopup;
  }
  if (definition.always_on_top) result.ex_style |= kExTopmost;
  if (definition.skip_taskbar) result.ex_style |= kExToolWindow;
  if (definition.transparent) result.ex_style |= kExNoRedirectionBitmap;
  if (!definition.focusable) result.ex_style |= kExNoActivate;
  result.ex_style = ex_style_ignoring_cursor(result.ex_style, ignore_cursor, hosting_for(definition));
  return result;
}

std::uint32_t ex_style_ignoring_cursor(std::uint32_t ex_style, bool ignore, Hosting hosting) {
  const bool layered = ignore || hosting == Hosting::visual;
  ex_style = layered ? (ex_style | kExLayered) : (ex_style & ~kExLayered);
  return ignore ? (ex_style | kExTransparent) : (ex_style & ~kExTransparent);
}

std::uint32_t ex_style_for_hosting(std::uint32_t ex_style, Hosting hosting) {
  return ex_style_ignoring_cursor(ex_style, ignores_cursor(ex_style), hosting);
}

}  // namespace qd::shell::webview2
