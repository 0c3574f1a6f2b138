/*
 * Turns a finite number into its shortest round-trip decimal text. std::to_chars picks the digits
 * in scientific form, and lay_out() then takes them apart into sign, digits and exponent and sets
 * them again in plain or exponent notation. The two widths share this path and differ in their
 * limits for plain notation.
 */
#include "records/float_text.h"

#include <charconv>
#include <cstring>

namespace qd::records {
namespace {

struct Layout {
  int plain_min;  // smallest power of ten of the first digit written in plain notation
  int plain_max;  // largest
};

constexpr Layout kDoubleLayout{-5, 15};
constexpr Layout kFloatLayout{-6, 12};

// Lays out the shortest digits that std::to_chars chose. `scientific` is its scientific form,
// such as "-1.234e+33" or "5e-07".
std::size_t lay_out(const char* scientific, std::size_t length, Layout layout, char* out) {
  const char* p = scientific;
  const char* end = scientific + length;
  char* o = out;
  if (*p == '-') *o++ = *p++;

  char digits[24];
  std::size_t count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  // std::from_chars accepts no leading plus sign, so it is stepped over; a minus is left for it to
  // read.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);  // p stands on 'e'

  if (exponent >= layout.plain_min && exponent <= layout.plain_max) {
    if (exponent >= 0) {
      const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
      // All digits lie before the point: 1200 arrives as "1.2e+03", so two digits are padded with
      // two zeros to "1200.0".
      if (count <= integer_digits) {
        std::memcpy(o, digits, count);
        o += count;
        std::memset(o, '0', integer_digits - count);
        o += integer_digits - count;
        *o++ = '.';
        *o++ = '0';
      } else {
        std::memcpy(o, digits, integer_digits);
        o += integer_digits;
        *o++ = '.';
        std::memcpy(o, digits + integer_digits, count - integer_digits);
        o += count - integer_digits;
      }
    } else {
      // 0.00012 arrives as "1.2e-04", which gives three zeros after the point before the digits
      // 12.
      const auto zeros = static_cast<std::size_t>(-exponent - 1);
      *o++ = '0';
      *o++ = '.';
      std::memset(o, '0', zeros);
      o += zeros;
      std::memcpy(o, digits, count);
      o += count;
    }
  } else {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, count - 1);
      o += count - 1;
    }
    *o++ = 'e';
    // Rewriting the exponent as a number drops the plus sign and zero padding: "1e-07" becomes
    // "1e-7".
    o = std::to_chars(o, out + kMaxFloatText, exponent).ptr;
  }
  return static_cast<std::size_t>(o - out);
}

template <class F>
std::size_t format(F value, Layout layout, char* out) {
  char scientific[kMaxFloatText];
  // F keeps the number's own width here: 0.1f gives the digit 1, while the same value widened to
  // double would need many more.
  const auto result = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific);
  return lay_out(scientific, static_cast<std::size_t>(result.ptr - scientific), layout, out);
}

}  // namespace

std::size_t format_float(double value, char* out) { return format(value, kDoubleLayout, out); }

std::size_t format_float(float value, char* out) { return format(value, kFloatLayout, out); }

std::string float_text(double value) {
  char text[kMaxFloatText];
  return std::string(text, format_float(value, text));
}

}  // namespace qd::records
