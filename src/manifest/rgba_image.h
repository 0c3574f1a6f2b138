#pragma once

#include <cstdint>
#include <vector>

namespace qd::manifest {

// An image as rows of 8-bit red, green, blue and alpha, top row first.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace qd::manifest
