#include "updater/lowercase_match.h"

namespace qd::updater {
namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_lowercased(std::string_view text, std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (lower_ascii(text[i]) != pattern[i]) return false;
  }
  return true;
}

}  // namespace

bool lowercase_ends_with(std::string_view text, std::string_view pattern) {
  return text.size() >= pattern.size() &&
         equal_lowercased(text.substr(text.size() - pattern.size()), pattern);
}

bool lowercase_contains(std::string_view text, std::string_view pattern) {
  for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    if (equal_lowercased(text.substr(at), pattern)) return true;
  }
  return false;
}

}  // namespace qd::updater
