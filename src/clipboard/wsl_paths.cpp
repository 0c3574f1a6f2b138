#include "clipboard/wsl_paths.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace qd::clipboard {
namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string replace_all(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

// The byte length of the UTF-8 character that starts with `lead`.
std::size_t utf8_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

}  // namespace

std::string wsl_to_windows_path(std::string_view path) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(path);
  if (trimmed.size() < 7 || !trimmed.starts_with("/mnt/") || trimmed[6] != '/') {
    return std::string(trimmed);
  }
  std::string out{ascii_upper(trimmed[5]), ':'};
  out += replace_all(trimmed.substr(6), '/', '\\');
  return out;
}

std::string windows_to_wsl_path(std::string_view path) {
  if (path.size() > 2) {
    const std::size_t first = utf8_length(path.front());
    if (first < path.size() && path[first] == ':') {
      std::string out = "/mnt/";
      if (first == 1) {
        out += ascii_lower(path.front());
      } else {
        out += path.substr(0, first);
      }
      out += replace_all(path.substr(first + 1), '\\', '/');
      return out;
    }
  }
  return replace_all(path, '\\', '/');
}

}  // namespace qd::clipboard
