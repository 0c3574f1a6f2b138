#pragma once
// Floating-point numbers as the records write them: the shortest decimal form that reads back to
// the same value at the number's own width, in plain notation near 1 and with an exponent far
// from it ("0.0", "12.5", "1e30", "1.234e33", "1e-7").

#include <cstddef>
#include <string>

namespace qd::records {

// Longest text format_float can produce, sign included.
inline constexpr std::size_t kMaxFloatText = 32;

// Writes a finite value into out (at least kMaxFloatText bytes) and returns the length.
// Plain notation is used while the power of ten of the first significant digit lies from -5 to
// 15 for a double and from -6 to 12 for a float; plain numbers always have a digit after the
// point. Not-a-number and the infinities are the caller's to handle (they are written as null).
std::size_t format_float(double value, char* out);
std::size_t format_float(float value, char* out);

// The same, as a string.
std::string float_text(double value);

}  // namespace qd::records
