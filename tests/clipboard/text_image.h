#pragma once
// PNG images made in the tests: a known text drawn in DejaVu Sans, black on white, or a blank
// page, so that text recognition has something certain to read.

#include <cstdint>
#include <string>
#include <string_view>

namespace qd::clipboard::testing {

struct PngImage {
  std::string bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The text on one line at `pixel_height`, with a white margin around it.
PngImage render_text_png(std::string_view text, unsigned pixel_height = 48);
PngImage blank_png(std::uint32_t width, std::uint32_t height);

}  // namespace qd::clipboard::testing
