#pragma once
// Positions and sizes of windows and monitors. Physical pixels are the desktop's device pixels;
// logical pixels are physical pixels divided by the scale factor of the window's monitor.

#include <cstdint>
#include <optional>
#include <string>

namespace qd::shell {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
  friend bool operator==(const PhysicalRect&, const PhysicalRect&) = default;
};

// The cursor on the desktop, in physical pixels (fractions allowed).
struct CursorPosition {
  double x = 0;
  double y = 0;
};

struct Monitor {
  std::optional<std::string> name;  // the display device name, e.g. \\.\DISPLAY1
  PhysicalSize size;
  PhysicalPosition position;
  PhysicalRect work_area;  // what the task bar and the app bars leave free
  double scale_factor = 1.0;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

}  // namespace qd::shell
