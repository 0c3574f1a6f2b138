#pragma once
// The application's own icon (resource 32512 of the executable), read as an RGBA image at a size.

#include <cstdint>
#include <vector>

#include "base/expected.h"

namespace qd::platform {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba{};  // width * height * 4 bytes, rows top to bottom
};

// Error: the Windows error text.
Expected<RgbaImage> load_application_icon(int width, int height);

}  // namespace qd::platform
