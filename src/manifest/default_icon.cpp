/*
 * Picks one bitmap out of an icon group held in memory and turns it into top-down RGBA pixels of
 * the requested size. read_icon_image drives this: it checks the directory, chooses an entry,
 * decodes it and scales it if the size differs. Failures travel up as error texts.
 * load_default_window_icon takes another route: it asks the platform layer for the image and turns
 * a failure into a logged warning and an empty result.
 */
#include "manifest/default_icon.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app_icon.h"

namespace qd::manifest {
namespace {

// Little-endian reads with no bounds check of their own; callers compare the span's size with the
// offsets first.
std::uint32_t read_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t read_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct IconEntry {
  std::uint32_t size;  // square images only
  std::uint32_t offset;
  std::uint32_t length;
};

// Checks that every image lies inside the group before returning, so later code may index and cut
// by offset and length without testing again.
Expected<std::vector<IconEntry>> read_directory(std::span<const std::uint8_t> group) {
  if (group.size() < 6 || read_u16(group, 0) != 0 || read_u16(group, 2) != 1) {
    return unexpected(std::string("not an icon group"));
  }
  const std::uint32_t count = read_u16(group, 4);
  // The directory is a 6-byte header and 16 bytes per image: three images need at least 54 bytes.
  if (group.size() < 6 + count * 16) return unexpected(std::string("truncated icon directory"));
  std::vector<IconEntry> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + i * 16;
    // The width is stored in one byte, where 0 stands for 256.
    IconEntry entry{group[at] == 0 ? 256u : group[at], read_u32(group, at + 12),
                    read_u32(group, at + 8)};
    // The sum is made in 64 bits because two large 32-bit values could wrap round and pass the
    // test.
    if (std::uint64_t{entry.offset} + entry.length > group.size()) {
      return unexpected(fmt::format("icon image {} lies outside the file", i));
    }
    entries.push_back(entry);
  }
  if (entries.empty()) return unexpected(std::string("the icon group holds no image"));
  return entries;
}

// A 32-bit device-independent bitmap: header, then rows of blue, green, red, alpha, bottom row
// first (the mask after it is not needed when the pixels carry alpha).
Expected<RgbaImage> decode_dib(std::span<const std::uint8_t> dib) {
  if (dib.size() < 40 || read_u32(dib, 0) < 40) return unexpected(std::string("bad image header"));
  const std::uint32_t header = read_u32(dib, 0);
  const auto width = static_cast<std::int32_t>(read_u32(dib, 4));
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel icon says
  // 64.
  const auto height = static_cast<std::int32_t>(read_u32(dib, 8)) / 2;  // pixels and mask
  if (read_u16(dib, 14) != 32 || read_u32(dib, 16) != 0 || width <= 0 || height <= 0) {
    return unexpected(std::string("only uncompressed 32-bit icon images are supported"));
  }
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (dib.size() < header + row * height) return unexpected(std::string("truncated image"));
  RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  image.rgba.resize(row * height);
  for (std::int32_t y = 0; y < height; ++y) {
    // Source rows run bottom up: for a height of 32, output row 0 comes from stored row 31.
    const std::uint8_t* src = dib.data() + header + row * (height - 1 - y);
    std::uint8_t* dst = image.rgba.data() + row * y;
    for (std::int32_t x = 0; x < width; ++x) {
      dst[x * 4 + 0] = src[x * 4 + 2];
      dst[x * 4 + 1] = src[x * 4 + 1];
      dst[x * 4 + 2] = src[x * 4 + 0];
      dst[x * 4 + 3] = src[x * 4 + 3];
    }
  }
  return image;
}

RgbaImage scale_nearest(const RgbaImage& source, std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the precision and stays below the source width: from 48
      // to 32 pixels, x = 31 reads column 1488 / 32 = 46.
      const std::size_t sx = std::size_t{x} * source.width / width;
      const std::size_t sy = std::size_t{y} * source.height / height;
      for (int c = 0; c < 4; ++c) {
        image.rgba[(std::size_t{y} * width + x) * 4 + c] = source.rgba[(sy * source.width + sx) * 4 + c];
      }
    }
  }
  return image;
}

}  // namespace

Expected<RgbaImage> read_icon_image(std::span<const std::uint8_t> icon_group, std::uint32_t width,
                                    std::uint32_t height) {
  auto entries = read_directory(icon_group);
  if (!entries) return unexpected(entries.error());
  // Bitmap images only: the largest image of a group is usually PNG, which needs no scaling
  // down to a desktop icon size.
  const auto is_png = [&](const IconEntry& e) {
    return e.length >= 4 && icon_group[e.offset] == 0x89 && icon_group[e.offset + 1] == 'P';
  };
  // Points into the entries vector, which must stay unchanged until the chosen image is decoded.
  const IconEntry* best = nullptr;
  for (const IconEntry& entry : *entries) {
    if (is_png(entry)) continue;
    if (best == nullptr) {
      best = &entry;
      continue;
    }
    const auto distance = [&](const IconEntry& e) {
      return std::abs(static_cast<long>(e.size) - static_cast<long>(width));
    };
    // Only the width is compared, and a tie keeps the earlier entry: for a width of 40, images of
    // 16, 32 and 48 lie 24, 8 and 8 away, so a 32 listed first wins.
    if (distance(entry) < distance(*best)) best = &entry;
  }
  if (best == nullptr) return unexpected(std::string("the icon group holds no bitmap image"));
  auto image = decode_dib(icon_group.subspan(best->offset, best->length));
  if (!image) return image;
  // An exact match is returned as decoded; any other size is stretched to fit, even if that
  // changes the proportions.
  if (image->width == width && image->height == height) return image;
  return scale_nearest(*image, width, height);
}

std::optional<RgbaImage> load_default_window_icon(int metric_width, int metric_height) {
  auto image = platform::load_application_icon(metric_width > 0 ? metric_width : 32,
                                               metric_height > 0 ? metric_height : 32);
  if (!image) {
    spdlog::default_logger()->clone("shell::image")->warn(
        "failed to load the default window icon from the application icon resource: {}",
        image.error());
    return std::nullopt;
  }
  // The pixel buffer is moved out of the platform's image rather than copied.
  return RgbaImage{image->width, image->height, std::move(image->rgba)};
}

}  // namespace qd::manifest
