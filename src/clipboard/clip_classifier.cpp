#include "clipboard/clip_classifier.h"

#include <algorithm>
#include <array>

namespace qd::clipboard {
namespace {

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char s, char t) {
    return s == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t);
  });
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A file path of a picture: a known extension (in any case; Unicode lower-casing yields no other
// ASCII letters here) on a WSL mount, a macOS home, /var, or a drive letter path.
bool is_image_path(std::string_view text) {
  constexpr std::array kExtensions{".png", ".jpg", ".jpeg", ".webp", ".gif"};
  constexpr std::array kPathStarts{"/mnt/", "/Users/", "/var/"};
  const bool picture = std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char* ext) {
    return ends_with_ignoring_ascii_case(text, ext);
  });
  if (!picture) return false;
  const bool drive_path = text.size() >= 2 && text[1] == ':';
  return drive_path || std::any_of(kPathStarts.begin(), kPathStarts.end(),
                                   [&](const char* start) { return text.starts_with(start); });
}

bool is_color(std::string_view text) {
  if (text.empty() || text.front() != '#') return false;
  const std::string_view digits = text.substr(1);
  return (digits.size() == 3 || digits.size() == 6 || digits.size() == 8) &&
         std::all_of(digits.begin(), digits.end(), is_hex_digit);
}

bool is_link(std::string_view text) {
  return text.starts_with("http://") || text.starts_with("https://") || text.starts_with("www.");
}

bool is_code(std::string_view text) {
  constexpr std::array kCommands{"npm ",     "yarn ", "pnpm ",       "cargo ", "git ", "docker ",
                                 "kubectl ", "wsl ",  "powershell ", "sudo ",  "apt ", "brew ",
                                 "cd ",      "ls ",   "cat ",        "curl ",  "gh "};
  constexpr std::array kMarks{"=>", "function ", "const ", "import "};
  return std::any_of(kCommands.begin(), kCommands.end(),
                     [&](const char* command) { return text.starts_with(command); }) ||
         std::any_of(kMarks.begin(), kMarks.end(),
                     [&](const char* mark) { return text.find(mark) != std::string_view::npos; });
}

}  // namespace

bool looks_like_secret(std::string_view text) {
  return text.starts_with("ghp_") || text.starts_with("sk-") || text.starts_with("AKIA") ||
         text.find("PRIVATE KEY-----") != std::string_view::npos;
}

std::string_view classify_clip_text(std::string_view text) {
  if (is_image_path(text)) return "image";
  if (is_color(text)) return "color";
  if (is_link(text)) return "link";
  if (is_code(text)) return "code";
  return "text";
}

}  // namespace qd::clipboard
