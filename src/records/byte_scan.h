#pragma once
// Byte scanning for the text reader and the writer: find the next byte of a string that needs
// attention, and check UTF-8, without looking at the bytes one by one.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd::records::detail {

#if defined(__SSE2__)
// One bit per byte of the sixteen that is '"', '\\' or a control byte (below 0x20).
inline unsigned escape_byte_mask(__m128i bytes) {
  // Unsigned "byte <= 0x1F" is "min(byte, 0x1F) == byte".
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                                    control);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// First byte in [p, end) that is '"', '\\' or a control byte (below 0x20): the bytes a writer
// escapes, and the bytes that end a run when a string is skipped unread.
inline const char* find_escape_byte(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const unsigned mask = escape_byte_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) return p;
  }
  return end;
}

// First byte in [p, end) that is not JSON white space (space, tab, line feed, carriage return):
// the indentation of pretty text is passed sixteen bytes at a time.
inline const char* skip_whitespace_bytes(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
    if (other != 0) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    const char c = *p;
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return p;
  }
  return end;
}

// Whether [p, end) is well-formed UTF-8: no stray continuation bytes, no cut-off sequences,
// no overlong forms, no surrogates, nothing above U+10FFFF. Sixteen bytes are checked at a time:
// each byte is classed (continuation, lead of 2, 3 or 4 bytes) with compares, and the
// continuations the leads require must be exactly the continuations present.
bool is_valid_utf8(const char* p, const char* end);

}  // namespace qd::records::detail
