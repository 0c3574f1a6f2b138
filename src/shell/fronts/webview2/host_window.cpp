#include "shell/fronts/webview2/host_window.h"

#include <cmath>

#include "platform/windows/window_class.h"
#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {
namespace {

// The style numbers of window_style.h are Windows' own.
static_assert(style_bits::kPopup == WS_POPUP && style_bits::kCaption == WS_CAPTION &&
              style_bits::kSysMenu == WS_SYSMENU && style_bits::kThickFrame == WS_THICKFRAME &&
              style_bits::kMinimizeBox == WS_MINIMIZEBOX &&
              style_bits::kMaximizeBox == WS_MAXIMIZEBOX &&
              style_bits::kClipChildren == WS_CLIPCHILDREN);
static_assert(style_bits::kExTopmost == WS_EX_TOPMOST &&
              style_bits::kExTransparent == WS_EX_TRANSPARENT &&
              style_bits::kExToolWindow == WS_EX_TOOLWINDOW &&
              style_bits::kExLayered == WS_EX_LAYERED &&
              style_bits::kExNoRedirectionBitmap == WS_EX_NOREDIRECTIONBITMAP &&
              style_bits::kExNoActivate == WS_EX_NOACTIVATE);

// The smallest outer size that keeps the definition's smallest client size at the window's DPI.
void limit_tracking(HWND hwnd, const manifest::WindowDefinition& definition, MINMAXINFO& info) {
  if (!definition.min_width && !definition.min_height) return;
  const UINT dpi = ::GetDpiForWindow(hwnd);
  const double scale = dpi > 0 ? dpi / 96.0 : 1.0;
  RECT client{0, 0, static_cast<LONG>(std::lround(definition.min_width.value_or(0) * scale)),
              static_cast<LONG>(std::lround(definition.min_height.value_or(0) * scale))};
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (!::AdjustWindowRectExForDpi(&client, style, FALSE, ex_style, dpi)) return;
  if (definition.min_width) info.ptMinTrackSize.x = client.right - client.left;
  if (definition.min_height) info.ptMinTrackSize.y = client.bottom - client.top;
}

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* host = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (host == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  if (is_client_mouse_message(message) && host->on_mouse && host->on_mouse(message, wparam, lparam)) {
    return 0;
  }
  switch (message) {
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT && host->cursor) {
        if (const HCURSOR cursor = host->cursor()) {
          ::SetCursor(cursor);
          return TRUE;
        }
      }
      break;
    case WM_CLOSE:
      if (host->on_close_requested) {
        host->on_close_requested();
      } else {
        ::DestroyWindow(hwnd);
      }
      return 0;
    case WM_SIZE:
      if (host->on_resized) {
        RECT client{};
        ::GetClientRect(hwnd, &client);
        host->on_resized(client);
      }
      break;
    case WM_MOVE:
      if (host->on_moved) host->on_moved();
      break;
    case WM_SHOWWINDOW:
      // A copy: the call may hand the window a new handler (a web view made as it is shown).
      if (auto visibility = host->on_visibility) visibility(wparam != FALSE);
      break;
    case WM_SETFOCUS:
      if (host->on_focus) host->on_focus();
      break;
    case WM_GETMINMAXINFO:
      limit_tracking(hwnd, host->definition, *reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DPICHANGED: {
      // Another monitor: take the size Windows suggests for its scale.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      if (host->on_destroy) host->on_destroy();
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete host;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

void apply_ex_style(HWND hwnd, std::uint32_t ex_style) {
  const auto before = static_cast<std::uint32_t>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (ex_style == before) return;
  ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(ex_style));
  if ((ex_style & ~before) & WS_EX_LAYERED) ::SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool is_client_mouse_message(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE ||
         message == WM_CAPTURECHANGED;
}

HostWindow* host_window(HWND hwnd) {
  wchar_t name[32] = {};
  if (::GetClassNameW(hwnd, name, 32) == 0 || std::wstring_view(name) != kHostWindowClass) {
    return nullptr;
  }
  return reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

Expected<HWND> create_host_window(const NativeWindowSpec& spec, HICON icon) {
  // Framed windows show the system's window colour until their page paints; a transparent
  // window has no surface for it to paint on.
  if (!platform::win::register_window_class(kHostWindowClass, procedure,
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1))) {
    return unexpected(last_error_text("the window class cannot be registered"));
  }
  const WindowStyle style = window_style_for(spec.definition, spec.ignore_cursor);
  const auto ex_style = style.ex_style | (spec.always_on_top ? WS_EX_TOPMOST : 0u);
  const HWND hwnd = ::CreateWindowExW(
      ex_style, kHostWindowClass, wide(spec.title).c_str(), style.style, spec.outer.position.x,
      spec.outer.position.y, static_cast<int>(spec.outer.size.width),
      static_cast<int>(spec.outer.size.height), nullptr, nullptr, ::GetModuleHandleW(nullptr),
      nullptr);
  if (!hwnd) return unexpected(last_error_text("the window cannot be created"));
  auto* host = new HostWindow{};
  host->definition = spec.definition;
  host->on_close_requested = spec.on_close_requested;
  host->hosting = hosting_for(spec.definition);
  host->asked_through = spec.ignore_cursor;
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  if (ex_style & WS_EX_LAYERED) ::SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  if (icon) {
    ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  if (spec.visible) ::ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

HICON icon_from_image(const manifest::RgbaImage& image) {
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4) {
    return nullptr;
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  header.bV5Height = -static_cast<LONG>(image.height);  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  const HDC screen = ::GetDC(nullptr);
  const HBITMAP color = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                           DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  auto* pixels = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {  // RGBA -> BGRA
    pixels[i] = image.rgba[i + 2];
    pixels[i + 1] = image.rgba[i + 1];
    pixels[i + 2] = image.rgba[i];
    pixels[i + 3] = image.rgba[i + 3];
  }
  const HBITMAP mask = ::CreateBitmap(static_cast<int>(image.width),
                                      static_cast<int>(image.height), 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  const HICON icon = mask ? ::CreateIconIndirect(&info) : nullptr;
  ::DeleteObject(color);
  if (mask) ::DeleteObject(mask);
  return icon;
}

}  // namespace qd::shell::webview2
