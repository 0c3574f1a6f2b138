#include "text_image.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/text_encoding.h"

namespace qd::clipboard::testing {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

PngImage encode_gray(const std::vector<unsigned char>& pixels, std::uint32_t width,
                     std::uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  PngImage png{std::string(size, '\0'), width, height};
  if (!png_image_write_to_memory(&image, png.bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  png.bytes.resize(size);
  return png;
}

}  // namespace

PngImage render_text_png(std::string_view text, unsigned pixel_height) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, kFont, 0, &face) ||
      FT_Set_Pixel_Sizes(face, 0, pixel_height)) {
    throw std::runtime_error(std::string("cannot load the font ") + kFont);
  }
  const int margin = static_cast<int>(pixel_height);
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
  // Two passes: measure the line, then draw it.
  std::vector<unsigned char> pixels;
  int width = 0;
  const int height = ascent + descent + 2 * margin;
  for (int pass = 0; pass < 2; ++pass) {
    int pen = margin;
    for (const char16_t c : platform::utf16_from_utf8(text)) {  // the tests draw no emoji
      if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
      const FT_GlyphSlot glyph = face->glyph;
      if (pass == 1) {
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = pen + glyph->bitmap_left + static_cast<int>(column);
            const int y = margin + ascent - glyph->bitmap_top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const unsigned char ink =
                bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
            auto& pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
            pixel = std::min(pixel, static_cast<unsigned char>(255 - ink));
          }
        }
      }
      pen += static_cast<int>(glyph->advance.x >> 6);
    }
    if (pass == 0) {
      width = pen + margin;
      pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return encode_gray(pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

PngImage blank_png(std::uint32_t width, std::uint32_t height) {
  return encode_gray(std::vector<unsigned char>(static_cast<std::size_t>(width) * height, 255),
                     width, height);
}

}  // namespace qd::clipboard::testing
