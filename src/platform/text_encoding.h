#pragma once
// Conversions between the UTF-16 of the Windows services and the UTF-8 of the dock, and the
// decoding of a child's output bytes. Invalid input never fails: each maximal invalid sequence
// becomes U+FFFD, as the dock's callers require.

#include <string>
#include <string_view>

namespace qd::platform {

std::string utf8_from_utf16(std::u16string_view text);
std::u16string utf16_from_utf8(std::string_view text);
// Bytes read as UTF-8, every invalid sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);
// Bytes read as UTF-16 little-endian: a last odd byte is dropped, unpaired surrogates replaced.
std::string decode_utf16le_lossy(std::string_view bytes);
std::string encode_utf16le(std::u16string_view text);
// Removes Unicode white space (the White_Space property) from both ends of UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace qd::platform
