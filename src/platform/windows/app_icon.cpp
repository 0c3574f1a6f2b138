// The application icon resource (32512), drawn at the asked size and read back as RGBA.

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

constexpr WORD kApplicationIcon = 32512;

// Reads a bitmap as 32-bit top-down BGRA rows.
bool read_bitmap(HDC dc, HBITMAP bitmap, int width, int height, std::vector<std::uint8_t>& out) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS) ==
         height;
}

}  // namespace

Expected<RgbaImage> load_application_icon(int width, int height) {
  const HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                     MAKEINTRESOURCEW(kApplicationIcon), IMAGE_ICON,
                                                     width, height, LR_DEFAULTCOLOR));
  if (!icon) return unexpected(windows_error_text(::GetLastError()));
  ICONINFO parts{};
  if (!::GetIconInfo(icon, &parts)) {
    const DWORD error = ::GetLastError();
    ::DestroyIcon(icon);
    return unexpected(windows_error_text(error));
  }
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  const HDC dc = ::GetDC(nullptr);
  std::vector<std::uint8_t> color, mask;
  const bool read = parts.hbmColor && read_bitmap(dc, parts.hbmColor, width, height, color) &&
                    read_bitmap(dc, parts.hbmMask, width, height, mask);
  ::ReleaseDC(nullptr, dc);
  if (parts.hbmColor) ::DeleteObject(parts.hbmColor);
  if (parts.hbmMask) ::DeleteObject(parts.hbmMask);
  ::DestroyIcon(icon);
  if (!read) return unexpected(windows_error_text(ERROR_RESOURCE_TYPE_NOT_FOUND));

  bool has_alpha = false;
  for (std::size_t i = 3; i < color.size(); i += 4) has_alpha = has_alpha || color[i] != 0;
  image.rgba.resize(color.size());
  for (std::size_t i = 0; i < color.size(); i += 4) {
    image.rgba[i] = color[i + 2];
    image.rgba[i + 1] = color[i + 1];
    image.rgba[i + 2] = color[i];
    // Icons without an alpha channel are opaque where their AND mask is black.
    image.rgba[i + 3] = has_alpha ? color[i + 3] : (mask[i] == 0 ? 255 : 0);
  }
  return image;
}

}  // namespace qd::platform
