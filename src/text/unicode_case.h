#pragma once
// Full Unicode case mapping of UTF-8 text in the root locale (no Turkish dotless i), as the
// snippet triggers and the shortcut texts compare it. Full mapping may change the length:
// "ß" upper-cases to "SS".
//
// The buffer forms write into the caller's memory, so a caller on a hot path can map short
// texts without touching the heap.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qd::text {

// Writes the mapping of `text` into `out` and answers its length in bytes, which may exceed
// `capacity` (then `out` holds nothing usable and the caller retries with a larger buffer);
// none when the text cannot be mapped (ICU unavailable).
std::optional<std::size_t> to_lower_utf8(std::string_view text, char* out, std::size_t capacity);
std::optional<std::size_t> to_upper_utf8(std::string_view text, char* out, std::size_t capacity);

// The mapping as a new text; none when the text cannot be mapped.
std::optional<std::string> to_lower(std::string_view text);
std::optional<std::string> to_upper(std::string_view text);

}  // namespace qd::text
