#pragma once
// The forward-only reader of JSON text that every record reader and the parsed-value tree are
// built on. It walks UTF-8 text once, keeps the nesting budget, and remembers the first error
// with the position where it stopped.
//
// The grammar pieces return false on error; the error is then held by the reader, and the caller
// only passes the failure up. Nothing throws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/byte_scan.h"
#include "records/read_error.h"

namespace qd::records {

// A JSON number as read, kept in its own kind: unsigned for non-negative integers that fit in 64
// bits, signed for negative ones that fit, floating for everything else (fractions, exponents,
// integers too long for 64 bits, and -0).
struct ParsedNumber {
  enum class Kind : std::uint8_t { kUnsigned, kSigned, kFloat };
  Kind kind = Kind::kUnsigned;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;
};

// The description of a found value in type errors: "integer `5`", "floating point `48.0`", ...
std::string describe_number(const ParsedNumber& number);
// "string \"...\"", with quotes, backslashes and control characters escaped.
std::string describe_string(std::string_view text);

namespace messages {
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
}  // namespace messages

class TextReader {
 public:
  // The whole-text entry points give every reader a budget of 128 nested objects and arrays.
  static constexpr int kNestingBudget = 128;

  explicit TextReader(std::string_view text, int nesting_budget = kNestingBudget)
      : begin_(text.data()),
        cur_(text.data()),
        end_(text.data() + text.size()),
        budget_(nesting_budget) {}

  // --- Bytes. ---
  // Skips white space (space, tab, line feed, carriage return) and returns the next byte without
  // taking it, or -1 at the end of the text.
  int skip_whitespace() {
    if (cur_ == end_) return -1;
    const char c = *cur_;
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
    cur_ = detail::skip_whitespace_bytes(cur_ + 1, end_);
    return cur_ < end_ ? static_cast<unsigned char>(*cur_) : -1;
  }
  int peek() const { return cur_ < end_ ? static_cast<unsigned char>(*cur_) : -1; }
  void take() { ++cur_; }
  // The offset of the next byte in the text.
  std::size_t position() const { return consumed(); }

  // --- Values. ---
  // After the opening quote: the string up to its closing quote, escapes decoded, UTF-8 checked.
  // The result is a view of the text when the string holds no escape, else of `scratch`, into
  // which it was decoded.
  bool read_string(std::string_view& result, std::string& scratch);
  // Reads a string into `out` (the opening quote is taken here).
  bool read_string_into(std::string& out);
  // An object's key, whose opening quote is the next byte; the view lasts until the next key.
  bool read_key(std::string_view& key);
  // The rest of a literal after its first byte ("ull", "rue", "alse").
  bool read_literal_rest(std::string_view rest);
  // A number; for a negative one the "-" has been taken and `positive` is false.
  bool read_number(bool positive, ParsedNumber& number);
  // Skips one well-formed value of any kind and depth, without recursion and without budget.
  bool skip_value();

  // --- Structure. ---
  enum class Step { kItem, kEnd, kError };
  // Before each element of an open array: is there one (separators checked), or its end?
  Step next_element(bool& first);
  // Before each key of an open object; on kItem the key's opening quote is the next byte.
  Step next_key(bool& first);
  // After a key: the ":" before the value.
  bool read_colon();
  // After the last element or member: the closing bracket.
  bool end_array();
  bool end_object();
  // Takes one level of the nesting budget before an object or array is entered (its bracket is
  // the next byte); fails with "recursion limit exceeded" when the budget runs out.
  bool enter_nested() {
    if (--budget_ == 0) return fail_at_next(messages::kRecursionLimit);
    return true;
  }
  void leave_nested() { ++budget_; }

  // The end of a whole text: only white space may follow the value.
  bool finish();

  // --- Errors. ---
  // The error "invalid type: FOUND, expected <expected>": reads the value in front of the reader
  // as far as needed to describe it ("expected value" for a byte that starts no value).
  bool fail_invalid_type(std::string_view expected, std::string_view expected_name = {});
  // Errors placed after the last byte taken, or including the next byte looked at.
  bool fail(std::string_view message) { return fail_at(message, consumed()); }
  bool fail_at_next(std::string_view message) {
    return fail_at(message, cur_ < end_ ? consumed() + 1 : consumed());
  }
  // An error of a record as a whole (missing field, duplicate field, length of the array form):
  // it is placed when the record's closing bracket has been dealt with, by settle_record_error.
  bool fail_unplaced(std::string message);
  // After a record's reader failed: places an unplaced error after the record's white space and
  // closing bracket (when that bracket is next); an error already placed keeps its position.
  void settle_record_error(char closing_bracket);

  bool has_error() const { return has_error_; }
  ReadError take_error() const;

 private:
  std::size_t consumed() const { return static_cast<std::size_t>(cur_ - begin_); }
  bool fail_at(std::string_view message, std::size_t offset);
  Step fail_step(std::string_view message);

  bool read_unicode_escape(char* out, std::size_t& length);
  bool read_hex_escape(std::uint32_t& value);
  bool skip_string();
  bool skip_escape();
  bool skip_integer();
  bool skip_fraction();
  bool skip_exponent();

  bool read_integer_rest(bool positive, std::uint64_t significand, ParsedNumber& number);
  bool read_long_integer(bool positive, std::uint64_t significand, ParsedNumber& number);
  bool read_fraction(bool positive, std::uint64_t significand, std::int64_t exponent,
                     ParsedNumber& number);
  bool read_fraction_overflow(bool positive, std::uint64_t significand, std::int64_t exponent,
                              ParsedNumber& number);
  bool read_exponent(bool positive, std::uint64_t significand, std::int64_t exponent,
                     ParsedNumber& number);
  bool compose_float(bool positive, std::uint64_t significand, std::int64_t exponent,
                     ParsedNumber& number);
  int peek_or_zero() const { return cur_ < end_ ? static_cast<unsigned char>(*cur_) : 0; }

  const char* begin_;
  const char* cur_;
  const char* end_;
  int budget_;

  bool has_error_ = false;
  bool error_placed_ = false;
  std::string error_message_;
  std::size_t error_offset_ = 0;

  std::string key_scratch_;       // keys that hold escapes are decoded here
  std::vector<bool> skip_stack_;  // open brackets of a skipped value: true for "{", false for "["
};

}  // namespace qd::records
