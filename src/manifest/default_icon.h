#pragma once
// The application's default window icon: one image of the executable's icon group, at the
// desktop's standard icon size.

#include <cstdint>
#include <optional>
#include <span>

#include "base/expected.h"
#include "manifest/rgba_image.h"

namespace qd::manifest {

// The icon group the executable carries (the bytes of icons/icon.ico); on Linux the simulated
// desktop is given its image as the executable's icon resource at start.
std::span<const std::uint8_t> embedded_application_icon();

// Reads the image of the requested size from an icon group (32-bit images); another size is
// scaled from the nearest one.
Expected<RgbaImage> read_icon_image(std::span<const std::uint8_t> icon_group, std::uint32_t width,
                                    std::uint32_t height);

// The executable's application icon at the system's icon size (32 when the size it reports is
// zero or negative); none, with a warning, when it cannot be read.
std::optional<RgbaImage> load_default_window_icon(int metric_width, int metric_height);

}  // namespace qd::manifest
