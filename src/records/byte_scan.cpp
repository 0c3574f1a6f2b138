#include "records/byte_scan.h"

#include <cstring>

namespace qd::records::detail {
namespace {

#if defined(__SSE2__)

inline __m128i bytes_of(int b) { return _mm_set1_epi8(static_cast<char>(b)); }

// Sixty-four bytes as four blocks; mask bit i stands for byte i of the window.
struct Window {
  __m128i block[4];
};

inline std::uint64_t mask_of(__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); }
template <class Test>
[[gnu::always_inline]] inline std::uint64_t bits(const Window& w, Test test) {
  return mask_of(test(w.block[0])) | mask_of(test(w.block[1])) << 16 |
         mask_of(test(w.block[2])) << 32 | mask_of(test(w.block[3])) << 48;
}

// Compared as signed bytes, 0x80-0xBF are -128..-65 and 0xC0-0xFF are -64..-1.
inline __m128i high_bit(__m128i v) { return v; }
inline __m128i at_least_c0(__m128i v) { return _mm_cmpgt_epi8(v, bytes_of(-65)); }
inline __m128i at_least_e0(__m128i v) { return _mm_cmpgt_epi8(v, bytes_of(-33)); }
inline __m128i at_least_f0(__m128i v) { return _mm_cmpgt_epi8(v, bytes_of(-17)); }
inline __m128i below_a0(__m128i v) { return _mm_cmplt_epi8(v, bytes_of(-96)); }   // and >= 0x80
inline __m128i below_90(__m128i v) { return _mm_cmplt_epi8(v, bytes_of(-112)); }  // and >= 0x80
inline __m128i is_e0(__m128i v) { return _mm_cmpeq_epi8(v, bytes_of(0xE0)); }
inline __m128i is_ed(__m128i v) { return _mm_cmpeq_epi8(v, bytes_of(0xED)); }
inline __m128i is_f0(__m128i v) { return _mm_cmpeq_epi8(v, bytes_of(0xF0)); }
inline __m128i is_f4(__m128i v) { return _mm_cmpeq_epi8(v, bytes_of(0xF4)); }
// Bytes that never occur in UTF-8: C0 and C1 (overlong), F5 to FF (past U+10FFFF).
inline __m128i never_valid(__m128i v) {
  const __m128i c0_c1 = _mm_cmpeq_epi8(_mm_and_si128(v, bytes_of(0xFE)), bytes_of(0xC0));
  const __m128i f5_up = _mm_cmpeq_epi8(_mm_max_epu8(v, bytes_of(0xF5)), v);
  return _mm_or_si128(c0_c1, f5_up);
}

// What a window leaves to the next one: continuation bytes still owed at its first positions,
// and which of those follow a lead whose second byte has a narrower range.
struct Utf8Carry {
  std::uint64_t owed = 0;
  std::uint64_t after_e0 = 0;  // needs A0..BF (lower is overlong)
  std::uint64_t after_ed = 0;  // needs 80..9F (higher are surrogates)
  std::uint64_t after_f0 = 0;  // needs 90..BF (lower is overlong)
  std::uint64_t after_f4 = 0;  // needs 80..8F (higher passes U+10FFFF)
};

// Checks a window; never-valid bytes are collected in `forbidden` and judged at the end.
[[gnu::always_inline]] inline bool check_window(const Window& w, Utf8Carry& carry,
                                                __m128i& forbidden) {
  const __m128i any =
      _mm_or_si128(_mm_or_si128(w.block[0], w.block[1]), _mm_or_si128(w.block[2], w.block[3]));
  if (_mm_movemask_epi8(any) == 0 && carry.owed == 0) return true;  // all ASCII
  forbidden = _mm_or_si128(
      forbidden, _mm_or_si128(_mm_or_si128(never_valid(w.block[0]), never_valid(w.block[1])),
                              _mm_or_si128(never_valid(w.block[2]), never_valid(w.block[3]))));

  const std::uint64_t high = bits(w, high_bit);
  const std::uint64_t lead = bits(w, at_least_c0) & high;
  const std::uint64_t lead3 = bits(w, at_least_e0) & high;
  const std::uint64_t lead4 = bits(w, at_least_f0) & high;
  // Each lead owes one, two or three continuation bytes right after it; the continuation bytes
  // present must be exactly those owed.
  if (((lead << 1 | lead3 << 2 | lead4 << 3 | carry.owed) ^ (high & ~lead)) != 0) return false;
  const std::uint64_t next_owed = lead >> 63 | lead3 >> 62 | lead4 >> 61;

  std::uint64_t after_e0 = carry.after_e0, after_ed = carry.after_ed;
  std::uint64_t after_f0 = carry.after_f0, after_f4 = carry.after_f4;
  std::uint64_t next_e0 = 0, next_ed = 0, next_f0 = 0, next_f4 = 0;
  if ((lead3 | after_e0 | after_ed | after_f0 | after_f4) != 0) {
    const std::uint64_t e0 = bits(w, is_e0), ed = bits(w, is_ed);
    const std::uint64_t f0 = bits(w, is_f0), f4 = bits(w, is_f4);
    after_e0 |= e0 << 1;
    after_ed |= ed << 1;
    after_f0 |= f0 << 1;
    after_f4 |= f4 << 1;
    next_e0 = e0 >> 63;
    next_ed = ed >> 63;
    next_f0 = f0 >> 63;
    next_f4 = f4 >> 63;
    const std::uint64_t low_a0 = bits(w, below_a0), low_90 = bits(w, below_90);
    // These positions hold continuation bytes (checked above); only their range is left.
    if (((after_e0 & low_a0) | (after_ed & ~low_a0) | (after_f0 & low_90) | (after_f4 & ~low_90)) !=
        0) {
      return false;
    }
  }
  carry = {next_owed, next_e0, next_ed, next_f0, next_f4};
  return true;
}

inline Window load_window(const char* p) {
  const auto* blocks = reinterpret_cast<const __m128i*>(p);
  return {{_mm_loadu_si128(blocks), _mm_loadu_si128(blocks + 1), _mm_loadu_si128(blocks + 2),
           _mm_loadu_si128(blocks + 3)}};
}

#endif

// One sequence at a time, for machines without SSE2.
[[maybe_unused]] bool is_valid_utf8_bytewise(const unsigned char* s, const unsigned char* end) {
  while (s < end) {
    const unsigned char lead = *s;
    if (lead < 0x80) {
      ++s;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - s) < length || s[1] < low || s[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (s[i] < 0x80 || s[i] > 0xBF) return false;
    }
    s += length;
  }
  return true;
}

// Whether a short run holds only ASCII, eight bytes at a time.
inline bool is_ascii(const char* p, const char* end) {
  std::uint64_t high = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
  }
  for (; p < end; ++p) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace

bool is_valid_utf8(const char* p, const char* end) {
#if defined(__SSE2__)
  Utf8Carry carry;
  __m128i forbidden = _mm_setzero_si128();
  while (end - p >= 64) {
    if (!check_window(load_window(p), carry, forbidden)) return false;
    p += 64;
  }
  if (p < end && (carry.owed != 0 || !is_ascii(p, end))) {
    // The last bytes, padded with ASCII zeros: a sequence cut off by the end owes continuations
    // where the padding stands, which fails the check.
    alignas(16) char padded[64] = {};
    std::memcpy(padded, p, static_cast<std::size_t>(end - p));
    if (!check_window(load_window(padded), carry, forbidden)) return false;
  }
  return carry.owed == 0 && _mm_movemask_epi8(forbidden) == 0;
#else
  return is_valid_utf8_bytewise(reinterpret_cast<const unsigned char*>(p),
                                reinterpret_cast<const unsigned char*>(end));
#endif
}

}  // namespace qd::records::detail
