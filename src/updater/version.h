#pragma once
// Version texts: the strict form that signed and installed versions must have, and the lenient
// reading used to compare a candidate with the running version.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/product_settings.h"

namespace qd::updater {

// The running program's version.
inline std::string_view installed_version() { return APP_VERSION; }

// One number per dot-separated part: an optional "+" and 1 or more ASCII digits that fit in 32
// bits; any other part (empty, a letter, too large) reads as 0. Never empty.
std::vector<std::uint32_t> parse_version_parts(std::string_view text);

// Lenient reading: white space trimmed, leading "v"/"V" removed, everything from the first "-"
// dropped, then parse_version_parts.
std::vector<std::uint32_t> parse_version(std::string_view text);

// Whether `candidate` is newer than `installed`, comparing the first three numbers (a missing
// one counts as 0; the rest are ignored).
bool is_newer_version(std::string_view installed, std::string_view candidate);

// Strict form: exactly three dot-separated groups of 1 to 9 ASCII digits, nothing else.
bool is_valid_version_text(std::string_view text);

}  // namespace qd::updater
