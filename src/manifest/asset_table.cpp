/*
 * Turns a request path into a key, looks that key up in a path-sorted table of Brotli streams and
 * unpacks what is found. asset_key_for_path decodes and normalises the text, then resolve_asset
 * tries the key and its fallbacks through AssetTable::find. The pointers handed back point into
 * the table's own vector, so the table must outlive them and stay unchanged. Decompression and the
 * media type are separate steps, which take the stream and the path of the asset found.
 */
#include "manifest/asset_table.h"

#include <brotli/decode.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace qd::manifest {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed or cut-off escape stays as written, so "%zz" comes out unchanged. Decoding runs
// once: "%2541" becomes "%41", not "A".
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return bytes;
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not valid.
std::size_t utf8_sequence_length(std::string_view s) {
  // The first byte is read without a size check, so callers must pass a non-empty view.
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  // Only the second byte's range depends on the first: this shuts out overlong forms (E0, F0),
  // surrogates (ED) and values above U+10FFFF (F4). ED A0 80 fails here and becomes three U+FFFD
  // in to_valid_utf8.
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xBF;
    if (b < lo || b > hi) return 0;
  }
  return length;
}

// Invalid UTF-8 bytes become U+FFFD, one per byte.
std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      bytes.remove_prefix(1);
    } else {
      text.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return text;
}

}  // namespace

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  // The binary search relies on the assets being sorted by path in byte order; an entry out of
  // place could be missed.
  const auto it = std::lower_bound(assets.begin(), assets.end(), path,
                                   [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  return it != assets.end() && it->path == path ? &*it : nullptr;
}

// Decoding comes before the split, so an encoded slash separates components too. "/a//./b%20c/"
// becomes "/a/b c", and "/" becomes "/index.html".
std::string asset_key_for_path(std::string_view request_path) {
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string path = to_valid_utf8(percent_decode(request_path));
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // Components: empty ones (doubled separators) and "." carry no name.
  std::string key;
  std::size_t start = 0;
  // With "<=" a path that ends in a separator yields one last empty component, which is skipped;
  // start then passes the size and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view key) {
  if (const EmbeddedAsset* asset = table.find(key)) return asset;
  // A key "/settings" is tried as "/settings.html", then "/settings/index.html", then the start
  // page, so null comes back only when the table has no "/index.html" either.
  const std::array<std::string, 3> fallbacks = {std::string(key) + ".html",
                                                std::string(key) + "/index.html", "/index.html"};
  for (const std::string& candidate : fallbacks) {
    spdlog::debug("asset {} not found; trying {}", key, candidate);
    if (const EmbeddedAsset* asset = table.find(candidate)) return asset;
  }
  spdlog::error("asset {} not found", key);
  return nullptr;
}

Expected<std::string> decompress_brotli(std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return unexpected(std::string("cannot create a Brotli decoder"));
  std::string out;
  std::array<std::uint8_t, 64 * 1024> buffer;
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // All the input is supplied at once, so only a full output buffer calls for another round. A
  // request for more input means the stream is cut short; it ends the loop and is reported as
  // corrupt below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = buffer.size();
    std::uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    return unexpected(std::string("corrupt Brotli stream"));
  }
  return out;
}

std::string_view content_type_for_path(std::string_view path) {
  // Only the text after the last dot counts, and case matters: "app.min.js" gives "js", while
  // "LOGO.PNG" falls through to the generic type.
  const auto dot = path.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? "" : path.substr(dot + 1);
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "ico") return "image/vnd.microsoft.icon";
  if (ext == "woff2") return "font/woff2";
  if (ext == "woff") return "font/woff";
  if (ext == "txt") return "text/plain";
  return "application/octet-stream";
}

}  // namespace qd::manifest
