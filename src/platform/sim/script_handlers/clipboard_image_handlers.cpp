// The clipboard image scripts on the simulated desktop. The sim's clipboard holds an image as PNG
// bytes with its size, so saving writes those bytes and copying reads a PNG file; an image file
// in another format fails to load, as a file that System.Drawing cannot read does on Windows.

#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/scripts/clipboard_images.h"
#include "platform/sim/script_handlers/clipboard_handlers.h"

namespace qd::platform::sim::detail {
namespace {

std::string base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

std::uint32_t big_endian_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The image's size from the PNG header, or none when the bytes are not a PNG image.
std::optional<ClipboardImage> png_image(std::string bytes) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || std::string_view(bytes).substr(0, 8) != kSignature ||
      std::string_view(bytes).substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  ClipboardImage image;
  image.width = big_endian_u32(bytes, 16);
  image.height = big_endian_u32(bytes, 20);
  image.png = std::move(bytes);
  return image;
}

ScriptOutcome fail(std::string_view message) {
  const std::string line = "simulated PowerShell: " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return {1, ""};
}

ScriptOutcome serve_clipboard_image_save(const ScriptRun& run) {
  const auto image = clipboard_image();
  if (!image) return {2, ""};
  const std::string destination = run.env("QUORIN_CLIP_DEST").value_or("");
  std::ofstream out(map_windows_path(destination), std::ios::binary | std::ios::trunc);
  out.write(image->png.data(), static_cast<std::streamsize>(image->png.size()));
  out.close();
  if (!out) return fail("A generic error occurred in GDI+.");
  return {0, std::to_string(image->width) + "x" + std::to_string(image->height) +
                 "|data:image/png;base64," + base64(image->png) + "\r\n"};
}

ScriptOutcome serve_image_copy(const ScriptRun& run) {
  const std::string path = run.env("QUORIN_IMG_PATH").value_or("");
  std::error_code error;
  const auto file = map_windows_path(path);
  if (path.find_first_not_of(" \t\r\n") == std::string::npos ||
      !std::filesystem::exists(file, error)) {
    return {2, ""};
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto image = png_image(std::move(bytes));
  if (!in.good() && !in.eof()) return fail("the image file cannot be read");
  if (!image) return fail("Out of memory. (the simulated desktop loads PNG images only)");
  set_clipboard_image(std::move(*image));
  return {0, ""};
}

}  // namespace

void install_clipboard_image_handlers(State& s) {
  s.script_handlers.emplace_back(std::string(scripts::kClipboardImageSaveScript),
                                 serve_clipboard_image_save);
  s.script_handlers.emplace_back(std::string(scripts::kImageCopyScript), serve_image_copy);
}

}  // namespace qd::platform::sim::detail
