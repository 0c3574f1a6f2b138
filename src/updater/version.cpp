#include "updater/version.h"

#include <charconv>

#include "platform/text_encoding.h"

namespace qd::updater {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t read_part(std::string_view part) {
  if (part.starts_with('+')) part.remove_prefix(1);
  if (part.empty()) return 0;
  for (const char c : part) {
    if (!is_ascii_digit(c)) return 0;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  return error == std::errc() && end == part.data() + part.size() ? value : 0;
}

}  // namespace

std::vector<std::uint32_t> parse_version_parts(std::string_view text) {
  std::vector<std::uint32_t> numbers;
  while (true) {
    const auto dot = text.find('.');
    numbers.push_back(read_part(text.substr(0, dot)));
    if (dot == std::string_view::npos) return numbers;
    text.remove_prefix(dot + 1);
  }
}

std::vector<std::uint32_t> parse_version(std::string_view text) {
  text = platform::trim_unicode_whitespace(text);
  while (text.starts_with('v') || text.starts_with('V')) text.remove_prefix(1);
  text = text.substr(0, text.find('-'));
  return parse_version_parts(text);
}

bool is_newer_version(std::string_view installed, std::string_view candidate) {
  const auto current = parse_version(installed);
  const auto offered = parse_version(candidate);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint32_t a = i < current.size() ? current[i] : 0;
    const std::uint32_t b = i < offered.size() ? offered[i] : 0;
    if (a != b) return b > a;
  }
  return false;
}

bool is_valid_version_text(std::string_view text) {
  int groups = 0;
  while (true) {
    const auto dot = text.find('.');
    const std::string_view group = text.substr(0, dot);
    if (group.empty() || group.size() > 9) return false;
    for (const char c : group) {
      if (!is_ascii_digit(c)) return false;
    }
    ++groups;
    if (dot == std::string_view::npos) return groups == 3;
    if (groups == 3) return false;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace qd::updater
