/*
 * Reads JSON text through one cursor, cur_, that moves from begin_ to end_. Methods report failure
 * by returning false or Step::kError after recording an error, and the first one recorded is kept
 * until take_error turns its offset into a line and column. A caller walks a container with
 * next_element or next_key, reads keys, colons and values in between, takes the bracket with
 * end_array or end_object, and calls finish after the outermost value. Strings come back as views
 * of the input or of a scratch buffer, and numbers pass from integer to fraction to exponent until
 * their kind is known. The skip methods follow the same grammar but check syntax only and keep no
 * values.
 */
#include "records/text_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "records/byte_scan.h"
#include "records/float_text.h"

namespace qd::records {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Would value * 10 + digit pass `max`?
template <class T>
bool overflows(T value, T digit, T max) {
  // Dividing the limit keeps the test itself from overflowing. For the unsigned 64-bit maximum,
  // 18446744073709551615, a value of 1844674407370955161 may still take a digit up to 5, but not
  // 6.
  return value >= max / 10 && (value > max / 10 || digit > max % 10);
}

// Writes one to four bytes and returns how many, so out needs room for four. U+20AC, for example,
// becomes E2 82 AC. Surrogates are not rejected here; read_unicode_escape sorts them out before it
// calls.
std::size_t encode_utf8(std::uint32_t code_point, char* out) {
  auto byte = [](std::uint32_t b) { return static_cast<char>(b); };
  if (code_point < 0x80) {
    out[0] = byte(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = byte(0xC0 | (code_point >> 6));
    out[1] = byte(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = byte(0xE0 | (code_point >> 12));
    out[1] = byte(0x80 | ((code_point >> 6) & 0x3F));
    out[2] = byte(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | (code_point >> 18));
  out[1] = byte(0x80 | ((code_point >> 12) & 0x3F));
  out[2] = byte(0x80 | ((code_point >> 6) & 0x3F));
  out[3] = byte(0x80 | (code_point & 0x3F));
  return 4;
}

// Returns -1 for a character that is not a hex digit, which read_hex_escape tests for.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exact powers of ten, 10^0 to 10^308, for turning a significand and an exponent into a double.
constexpr double kPowersOfTen[309] = {
    1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,
    1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,
    1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51,
    1e52,  1e53,  1e54,  1e55,  1e56,  1e57,  1e58,  1e59,  1e60,  1e61,  1e62,  1e63,  1e64,
    1e65,  1e66,  1e67,  1e68,  1e69,  1e70,  1e71,  1e72,  1e73,  1e74,  1e75,  1e76,  1e77,
    1e78,  1e79,  1e80,  1e81,  1e82,  1e83,  1e84,  1e85,  1e86,  1e87,  1e88,  1e89,  1e90,
    1e91,  1e92,  1e93,  1e94,  1e95,  1e96,  1e97,  1e98,  1e99,  1e100, 1e101, 1e102, 1e103,
    1e104, 1e105, 1e106, 1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116,
    1e117, 1e118, 1e119, 1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129,
    1e130, 1e131, 1e132, 1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142,
    1e143, 1e144, 1e145, 1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155,
    1e156, 1e157, 1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167, 1e168,
    1e169, 1e170, 1e171, 1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179, 1e180, 1e181,
    1e182, 1e183, 1e184, 1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194,
    1e195, 1e196, 1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206, 1e207,
    1e208, 1e209, 1e210, 1e211, 1e212, 1e213, 1e214, 1e215, 1e216, 1e217, 1e218, 1e219, 1e220,
    1e221, 1e222, 1e223, 1e224, 1e225, 1e226, 1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233,
    1e234, 1e235, 1e236, 1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246,
    1e247, 1e248, 1e249, 1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259,
    1e260, 1e261, 1e262, 1e263, 1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272,
    1e273, 1e274, 1e275, 1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285,
    1e286, 1e287, 1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298,
    1e299, 1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308,
};

}  // namespace

// Wording for the "found" part of a type error: -3 gives "integer `-3`". The float case leaves the
// switch so that the function ends in a return.
std::string describe_number(const ParsedNumber& number) {
  switch (number.kind) {
    case ParsedNumber::Kind::kUnsigned:
      return "integer `" + std::to_string(number.unsigned_value) + "`";
    case ParsedNumber::Kind::kSigned:
      return "integer `" + std::to_string(number.signed_value) + "`";
    case ParsedNumber::Kind::kFloat:
      break;
  }
  return "floating point `" + float_text(number.float_value) + "`";
}

// Quotes a string for an error message, with control characters, quotes and backslashes escaped so
// that the message stays on one line. Other UTF-8 sequences are copied byte by byte.
std::string describe_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "string \"";
  // The opening text takes 8 bytes and the closing quote one more, so the buffer grows again only
  // when escapes lengthen the string.
  out.reserve(text.size() + 10);
  auto escape_code_point = [&](std::uint32_t code_point) {
    out += "\\u{";
    bool started = false;
    for (int shift = 4; shift >= 0; shift -= 4) {
      const auto digit = (code_point >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHex[digit]);
        started = true;
      }
    }
    out.push_back('}');
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\0':
        out += "\\0";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\n':
        out += "\\n";
        continue;
      default:
        break;
    }
    // These control characters are encoded as C2 followed by a byte equal to the code point, so
    // U+0085 is C2 85 and the second byte can be escaped directly. At the end of the text, 0
    // stands in and does not match the range.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7F) {
      escape_code_point(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080 to U+009F, the second block of control characters.
      escape_code_point(next);
      // Steps over the second byte of the pair; the loop's own increment covers the first.
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

// --- Errors. ---

bool TextReader::fail_at(std::string_view message, std::size_t offset) {
  // A later failure, often a consequence of the first, does not replace it. The constant false
  // result lets callers record and return in one statement.
  if (!has_error_) {
    has_error_ = true;
    error_placed_ = true;
    error_message_.assign(message);
    error_offset_ = offset;
  }
  return false;
}

// For errors about a record as a whole, which have no offset yet; settle_record_error supplies one
// later. Until then error_offset_ means nothing.
bool TextReader::fail_unplaced(std::string message) {
  if (!has_error_) {
    has_error_ = true;
    error_placed_ = false;
    error_message_ = std::move(message);
  }
  return false;
}

TextReader::Step TextReader::fail_step(std::string_view message) {
  fail_at_next(message);
  return Step::kError;
}

// Places a pending record error after the closing bracket if that comes next, or else where the
// whitespace ends. Does nothing when there is no error or it already has a place, so it can be
// called on any failure path.
void TextReader::settle_record_error(char closing_bracket) {
  if (!has_error_ || error_placed_) return;
  if (skip_whitespace() == static_cast<unsigned char>(closing_bracket)) take();
  error_placed_ = true;
  error_offset_ = consumed();
}

ReadError TextReader::take_error() const {
  ReadError error;
  std::size_t line = 1;
  const char* line_start = begin_;
  const char* const stop = begin_ + error_offset_;
  for (const char* p = begin_; p < stop; ++p) {
    if (*p == '\n') {
      ++line;
      line_start = p + 1;
    }
  }
  error.line = line;
  error.column = static_cast<std::size_t>(stop - line_start);
  error.message = error_message_ + " at line " + std::to_string(error.line) + " column " +
                  std::to_string(error.column);
  return error;
}

// Expects the cursor on the first byte of the unwanted value. Scalars are read in full so that the
// message can show them, and if that reading fails, its syntax error is reported instead. For
// arrays and objects the opening bracket is only looked at, not taken. The two expected parts are
// joined without a separator.
bool TextReader::fail_invalid_type(std::string_view expected, std::string_view expected_name) {
  std::string found;
  const int c = peek_or_zero();
  switch (c) {
    case 'n':
      take();
      if (!read_literal_rest("ull")) return false;
      found = "null";
      break;
    case 't':
      take();
      if (!read_literal_rest("rue")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      take();
      if (!read_literal_rest("alse")) return false;
      found = "boolean `false`";
      break;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      const bool positive = c != '-';
      // read_number starts at the first digit, so the sign is taken here and passed on as a flag.
      if (!positive) take();
      ParsedNumber number;
      if (!read_number(positive, number)) return false;
      found = describe_number(number);
      break;
    }
    case '"': {
      take();
      // The text may be a view of this buffer, so it has to outlive the call to describe_string,
      // which makes its own copy.
      std::string scratch;
      std::string_view text;
      if (!read_string(text, scratch)) return false;
      found = describe_string(text);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      return fail_at_next(messages::kExpectedValue);
  }
  std::string message = "invalid type: ";
  message += found;
  message += ", expected ";
  message += expected;
  message += expected_name;
  return fail(message);
}

// --- Strings. ---

namespace {

// Assembles a decoded string in place: the string's size is its capacity, `length` the bytes
// written, so that runs and escapes are stored without a call per piece.
class DecodedText {
 public:
  // Growing up to the capacity needs no allocation, so a buffer that was used before lends all its
  // room. The bytes gained this way are filler until length_ passes them.
  explicit DecodedText(std::string& out) : out_(out) { out_.resize(out_.capacity()); }
  // The pointer holds until the next call that may grow the string. The subtraction cannot wrap,
  // because length_ does not pass the size.
  [[gnu::always_inline]] char* reserve(std::size_t count) {
    if (out_.size() - length_ < count) grow(count);
    return out_.data() + length_;
  }
  [[gnu::always_inline]] void append(const char* begin, const char* end) {
    const auto count = static_cast<std::size_t>(end - begin);
    std::memcpy(reserve(count), begin, count);
    length_ += count;
  }
  [[gnu::always_inline]] void push(char c) {
    *reserve(1) = c;
    ++length_;
  }
  // Hands the string over at its decoded length.
  std::string& finish() {
    // read_string calls this on its error exits too, once decoding has begun; otherwise the
    // caller's string would keep its stretched size and filler bytes.
    out_.resize(length_);
    return out_;
  }

 private:
  // Doubling keeps the number of reallocations low, and the second term covers an empty string or
  // a long run: size 15, length 10 and 40 more bytes give 50, not 30.
  [[gnu::noinline]] void grow(std::size_t count) {
    out_.resize(std::max(out_.size() * 2, length_ + count));
  }

  std::string& out_;
  std::size_t length_ = 0;
};

}  // namespace

// Expects the cursor just after the opening quote and leaves it after the closing one on success.
// The result points into the input or into scratch, so it lasts only as long as that buffer stays
// unchanged.
bool TextReader::read_string(std::string_view& result, std::string& scratch) {
  const char* stop = detail::find_escape_byte(cur_, end_);
  if (stop < end_ && *stop == '"') {
    // The common case: no escape, the string is a view of the text.
    result = std::string_view(cur_, static_cast<std::size_t>(stop - cur_));
    cur_ = stop + 1;
    if (!detail::is_valid_utf8(result.data(), result.data() + result.size())) {
      return fail(messages::kInvalidCodePoint);
    }
    return true;
  }
  scratch.clear();
  DecodedText decoded(scratch);
  // Each turn copies the plain run before stop and then handles the byte found there. For a\nb,
  // the turns store "a" and a newline, then "b", and the closing quote ends the loop with three
  // bytes.
  for (;;) {
    if (stop == end_) {
      decoded.finish();
      cur_ = end_;
      return fail(messages::kEofString);
    }
    decoded.append(cur_, stop);
    cur_ = stop + 1;
    const char c = *stop;
    if (c == '"') break;
    if (c != '\\') {
      decoded.finish();
      return fail(messages::kControlCharacter);
    }
    // The text ends right after a backslash, so there is no escape letter to read.
    if (cur_ == end_) {
      decoded.finish();
      return fail(messages::kEofString);
    }
    switch (*cur_++) {
      case '"':
        decoded.push('"');
        break;
      case '\\':
        decoded.push('\\');
        break;
      case '/':
        decoded.push('/');
        break;
      case 'b':
        decoded.push('\b');
        break;
      case 'f':
        decoded.push('\f');
        break;
      case 'n':
        decoded.push('\n');
        break;
      case 'r':
        decoded.push('\r');
        break;
      case 't':
        decoded.push('\t');
        break;
      // One escape gives up to three bytes and a surrogate pair gives four, which the array holds.
      // length is set only on success.
      case 'u': {
        char utf8[4];
        std::size_t length = 0;
        if (!read_unicode_escape(utf8, length)) {
          decoded.finish();
          return false;
        }
        decoded.append(utf8, utf8 + length);
        break;
      }
      default:
        decoded.finish();
        return fail(messages::kInvalidEscape);
    }
    stop = detail::find_escape_byte(cur_, end_);
  }
  result = decoded.finish();
  // Checked on the decoded bytes once the whole string has been read: a sequence cut off by an
  // escape or by the closing quote is bad too.
  if (!detail::is_valid_utf8(result.data(), result.data() + result.size())) {
    return fail(messages::kInvalidCodePoint);
  }
  return true;
}

// The output string doubles as scratch. With escapes, the decoded text is already in it and the
// copy is skipped; without them, the view points into the input and is copied here. After a
// failure the string may hold part of the text.
bool TextReader::read_string_into(std::string& out) {
  take();  // the opening quote
  std::string_view text;
  if (!read_string(text, out)) return false;
  if (text.data() != out.data()) out.assign(text);
  return true;
}

// Keys share key_scratch_, also across nested objects, so a decoded key must be used or copied
// before the next key is read.
bool TextReader::read_key(std::string_view& key) {
  take();  // the opening quote
  return read_string(key, key_scratch_);
}

// Folds four digits into one value: 20AC goes through 2, 20 and 20A to 0x20AC. With fewer than
// four bytes left, the cursor moves to the end and the error is an unexpected end of text.
bool TextReader::read_hex_escape(std::uint32_t& value) {
  if (end_ - cur_ < 4) {
    cur_ = end_;
    return fail(messages::kEofString);
  }
  value = 0;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_value(cur_[i]);
    if (digit < 0) valid = false;
    // The mask turns the -1 of a bad digit into 15, which keeps the arithmetic defined. The value
    // is then discarded, because the method fails after stepping over all four characters.
    value = (value << 4) | static_cast<std::uint32_t>(digit & 0xF);
  }
  cur_ += 4;
  return valid || fail(messages::kInvalidEscape);
}

// A \u escape, after the "u", as UTF-8 bytes; a code point above U+FFFF comes as a pair of
// surrogate escapes.
bool TextReader::read_unicode_escape(char* out, std::size_t& length) {
  std::uint32_t first = 0;
  if (!read_hex_escape(first)) return false;
  // The second half of a pair cannot come first.
  if (first >= 0xDC00 && first <= 0xDFFF) return fail(messages::kLoneLeadingSurrogate);
  if (first < 0xD800 || first > 0xDBFF) {
    length = encode_utf8(first, out);
    return true;
  }
  for (const char expected : {'\\', 'u'}) {
    if (cur_ == end_) return fail(messages::kEofString);
    if (*cur_++ != expected) return fail(messages::kUnexpectedEndOfHexEscape);
  }
  std::uint32_t second = 0;
  if (!read_hex_escape(second)) return false;
  if (second < 0xDC00 || second > 0xDFFF) return fail(messages::kLoneLeadingSurrogate);
  length = encode_utf8((((first - 0xD800) << 10) | (second - 0xDC00)) + 0x10000, out);
  return true;
}

// A skipped string is checked for its syntax only: its escapes are not decoded and its bytes
// are not checked as UTF-8.
bool TextReader::skip_string() {
  for (;;) {
    cur_ = detail::find_escape_byte(cur_, end_);
    if (cur_ == end_) return fail(messages::kEofString);
    const char c = *cur_;
    if (c == '"') {
      ++cur_;
      return true;
    }
    if (c != '\\') return fail(messages::kControlCharacter);
    // The backslash and the character after it are consumed together, so an escaped quote does not
    // end the string.
    ++cur_;
    if (!skip_escape()) return false;
  }
}

bool TextReader::skip_escape() {
  if (cur_ == end_) return fail(messages::kEofString);
  switch (*cur_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return true;
    case 'u': {
      std::uint32_t ignored = 0;
      return read_hex_escape(ignored);
    }
    default:
      return fail(messages::kInvalidEscape);
  }
}

// --- Literals. ---

bool TextReader::read_literal_rest(std::string_view rest) {
  // The caller has already taken the first letter. What follows the word is not looked at: in
  // nullx the x is left for the next structural check to reject.
  for (const char expected : rest) {
    if (cur_ == end_) return fail(messages::kEofValue);
    if (*cur_++ != expected) return fail(messages::kExpectedIdent);
  }
  return true;
}

// --- Numbers. ---

bool TextReader::read_number(bool positive, ParsedNumber& number) {
  // Starts after any minus sign. It collects digits while they fit in 64 bits and hands over to a
  // helper that decides the kind of number.
  if (cur_ == end_) return fail(messages::kEofValue);
  const char first = *cur_++;
  if (first == '0') {
    // Only one leading zero.
    if (is_digit(peek_or_zero())) return fail_at_next(messages::kInvalidNumber);
    return read_integer_rest(positive, 0, number);
  }
  if (!is_digit(first)) return fail(messages::kInvalidNumber);
  auto significand = static_cast<std::uint64_t>(first - '0');
  for (;;) {
    const int c = peek_or_zero();
    if (!is_digit(c)) return read_integer_rest(positive, significand, number);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Too long for 64 bits: the number goes on as a floating one.
    if (overflows(significand, digit, std::numeric_limits<std::uint64_t>::max())) {
      // The digit that does not fit is still unread and is counted there: 18446744073709551616
      // goes on as 1844674407370955161 with an exponent of 1.
      return read_long_integer(positive, significand, number);
    }
    take();
    significand = significand * 10 + digit;
  }
}

// The byte after the digits decides: a point or an exponent makes a floating number, anything else
// ends an integer and is left unread.
bool TextReader::read_integer_rest(bool positive, std::uint64_t significand, ParsedNumber& number) {
  const int c = peek_or_zero();
  if (c == '.') return read_fraction(positive, significand, 0, number);
  if (c == 'e' || c == 'E') return read_exponent(positive, significand, 0, number);
  if (positive) {
    number.kind = ParsedNumber::Kind::kUnsigned;
    number.unsigned_value = significand;
    return true;
  }
  // -0 and integers below the signed 64-bit range are floating numbers.
  const auto negated = static_cast<std::int64_t>(0 - significand);
  // Negation wraps in 64 bits. 5 becomes -5 and stays an integer, and so does 9223372036854775808,
  // the lowest signed value. 9223372036854775809 wraps to a positive number and 0 stays 0, so both
  // take the floating branch.
  if (negated >= 0) {
    number.kind = ParsedNumber::Kind::kFloat;
    number.float_value = -static_cast<double>(significand);
  } else {
    number.kind = ParsedNumber::Kind::kSigned;
    number.signed_value = negated;
  }
  return true;
}

// The digits past 64 bits only move the exponent.
bool TextReader::read_long_integer(bool positive, std::uint64_t significand, ParsedNumber& number) {
  // Counts the digits left out, each of which stands for one factor of ten. They are cut off, not
  // rounded.
  std::int64_t exponent = 0;
  for (;;) {
    const int c = peek_or_zero();
    if (is_digit(c)) {
      take();
      ++exponent;
    } else if (c == '.') {
      return read_fraction(positive, significand, exponent, number);
    } else if (c == 'e' || c == 'E') {
      return read_exponent(positive, significand, exponent, number);
    } else {
      return compose_float(positive, significand, exponent, number);
    }
  }
}

// Digits after the point join the significand and lower the exponent: 12.34 becomes 1234 with an
// exponent of -2. The exponent passed in is above zero when the integer part was too long for 64
// bits.
bool TextReader::read_fraction(bool positive, std::uint64_t significand, std::int64_t exponent,
                               ParsedNumber& number) {
  take();  // "."
  std::int64_t fraction_digits = 0;
  while (is_digit(peek_or_zero())) {
    const auto digit = static_cast<std::uint64_t>(peek_or_zero() - '0');
    if (overflows(significand, digit, std::numeric_limits<std::uint64_t>::max())) {
      // Only the digits already joined to the significand lower the exponent; the current one is
      // still unread.
      return read_fraction_overflow(positive, significand, exponent - fraction_digits, number);
    }
    take();
    significand = significand * 10 + digit;
    ++fraction_digits;
  }
  if (fraction_digits == 0) {
    // At least one digit after the point.
    return fail_at_next(cur_ < end_ ? messages::kInvalidNumber : messages::kEofValue);
  }
  exponent -= fraction_digits;
  const int c = peek_or_zero();
  if (c == 'e' || c == 'E') return read_exponent(positive, significand, exponent, number);
  return compose_float(positive, significand, exponent, number);
}

// The remaining digits lie below the last place kept, so they are dropped without touching the
// exponent.
bool TextReader::read_fraction_overflow(bool positive, std::uint64_t significand,
                                        std::int64_t exponent, ParsedNumber& number) {
  while (is_digit(peek_or_zero())) take();
  const int c = peek_or_zero();
  if (c == 'e' || c == 'E') return read_exponent(positive, significand, exponent, number);
  return compose_float(positive, significand, exponent, number);
}

// Adds the written exponent to the one gathered so far: 12.5e3 arrives as 125 with -1 and leaves
// as 125 with 2, which is 12500.
bool TextReader::read_exponent(bool positive, std::uint64_t significand, std::int64_t exponent,
                               ParsedNumber& number) {
  take();  // "e" or "E"
  bool positive_exponent = true;
  if (peek_or_zero() == '+') {
    take();
  } else if (peek_or_zero() == '-') {
    take();
    positive_exponent = false;
  }
  if (cur_ == end_) return fail(messages::kEofValue);
  const char first = *cur_++;
  if (!is_digit(first)) return fail(messages::kInvalidNumber);
  std::int32_t value = first - '0';
  while (is_digit(peek_or_zero())) {
    const std::int32_t digit = peek_or_zero() - '0';
    take();
    if (overflows(value, digit, std::numeric_limits<std::int32_t>::max())) {
      // An exponent past 32 bits: an infinite value is out of range, anything else is zero.
      if (significand != 0 && positive_exponent) return fail(messages::kNumberOutOfRange);
      while (is_digit(peek_or_zero())) take();
      number.kind = ParsedNumber::Kind::kFloat;
      number.float_value = positive ? 0.0 : -0.0;
      return true;
    }
    value = value * 10 + digit;
  }
  // The sum is made in 64 bits, since the two parts together may pass the 32-bit range.
  exponent += positive_exponent ? value : -static_cast<std::int64_t>(value);
  return compose_float(positive, significand, exponent, number);
}

// significand * 10^exponent, failing when it is too large for a double.
bool TextReader::compose_float(bool positive, std::uint64_t significand, std::int64_t exponent,
                               ParsedNumber& number) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  // Keeps the exponent within 32 bits; values so far out give zero or an out-of-range error either
  // way.
  exponent = exponent > kLargest ? kLargest : exponent < -kLargest - 1 ? -kLargest - 1 : exponent;
  double value = static_cast<double>(significand);
  // An exponent within the table takes one multiplication or division. Smaller ones are approached
  // in steps of 308: 5e-320 is first divided by 1e308, leaving an exponent of -12, and then by
  // 1e12. The loop ends because the value reaches either the table's range or zero.
  for (;;) {
    const std::int64_t magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 309) {
      if (exponent >= 0) {
        value *= kPowersOfTen[magnitude];
        if (std::isinf(value)) return fail(messages::kNumberOutOfRange);
      } else {
        value /= kPowersOfTen[magnitude];
      }
      break;
    }
    // Tested before the range error, so 0e400 is zero and not a number too large.
    if (value == 0) break;
    if (exponent >= 0) return fail(messages::kNumberOutOfRange);
    value /= 1e308;
    exponent += 308;
  }
  number.kind = ParsedNumber::Kind::kFloat;
  // The sign comes last, so a negative zero keeps it.
  number.float_value = positive ? value : -value;
  return true;
}

// A skipped number is checked for its syntax only.
bool TextReader::skip_integer() {
  // Starts after any minus sign. The text may end there, so a byte is taken only if one is left.
  const int first = peek_or_zero();
  if (cur_ < end_) take();
  if (first == '0') {
    if (is_digit(peek_or_zero())) return fail_at_next(messages::kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    while (is_digit(peek_or_zero())) take();
  } else {
    return fail(messages::kInvalidNumber);
  }
  const int c = peek_or_zero();
  if (c == '.') return skip_fraction();
  if (c == 'e' || c == 'E') return skip_exponent();
  return true;
}

// Mirrors read_fraction without gathering digits: at least one must follow the point.
bool TextReader::skip_fraction() {
  take();  // "."
  bool any_digit = false;
  while (is_digit(peek_or_zero())) {
    take();
    any_digit = true;
  }
  if (!any_digit) return fail_at_next(messages::kInvalidNumber);
  const int c = peek_or_zero();
  if (c == 'e' || c == 'E') return skip_exponent();
  return true;
}

// The exponent's size is not looked at, so 1e999999 passes when skipped although read_number
// rejects it.
bool TextReader::skip_exponent() {
  take();  // "e" or "E"
  if (peek_or_zero() == '+' || peek_or_zero() == '-') take();
  const int first = peek_or_zero();
  if (cur_ < end_) take();
  if (!is_digit(first)) return fail(messages::kInvalidNumber);
  while (is_digit(peek_or_zero())) take();
  return true;
}

// --- Skipping a whole value. ---

bool TextReader::skip_value() {
  // Works in a loop instead of recursion, so deep nesting fills this stack and not the call stack.
  // Its entries are the open containers, true for an object and false for an array. An earlier
  // skip that failed may have left some behind.
  skip_stack_.clear();
  for (;;) {
    // One value, or the opening bracket of a container.
    bool opened = false;
    bool is_object = false;
    switch (skip_whitespace()) {
      case -1:
        return fail_at_next(messages::kEofValue);
      case 'n':
        take();
        if (!read_literal_rest("ull")) return false;
        break;
      case 't':
        take();
        if (!read_literal_rest("rue")) return false;
        break;
      case 'f':
        take();
        if (!read_literal_rest("alse")) return false;
        break;
      case '-':
        take();
        if (!skip_integer()) return false;
        break;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        if (!skip_integer()) return false;
        break;
      case '"':
        take();
        if (!skip_string()) return false;
        break;
      case '[':
        take();
        opened = true;
        break;
      case '{':
        take();
        opened = true;
        is_object = true;
        break;
      default:
        return fail_at_next(messages::kExpectedValue);
    }

    // What follows: a comma and the next element, or closing brackets.
    bool accept_comma = false;
    // A scalar is complete at once. With no container open it was the whole value; otherwise its
    // container comes off the stack, and a comma may now follow.
    if (!opened) {
      if (skip_stack_.empty()) return true;
      is_object = skip_stack_.back();
      skip_stack_.pop_back();
      accept_comma = true;
    }
    // One value can end several containers, so this loop closes brackets until a comma or a new
    // element comes. In [1,{"a":2}] the 2 is followed by two closing brackets, and the second
    // empties the stack and ends the skip.
    for (;;) {
      const int c = skip_whitespace();
      if (c == ',' && accept_comma) {
        take();
        break;
      }
      if ((c == ']' && !is_object) || (c == '}' && is_object)) {
        take();
        if (skip_stack_.empty()) return true;
        is_object = skip_stack_.back();
        skip_stack_.pop_back();
        accept_comma = true;
        continue;
      }
      if (c == -1) return fail_at_next(is_object ? messages::kEofObject : messages::kEofList);
      // Right after an opening bracket no comma is needed, so the loop falls through to the first
      // element. After a value, anything but a comma or the matching bracket is an error.
      if (accept_comma) {
        return fail_at_next(is_object ? messages::kExpectedObjectCommaOrEnd
                                      : messages::kExpectedListCommaOrEnd);
      }
      break;
    }

    // Inside an object, the next member's key and colon come before its value.
    if (is_object) {
      const int quote = skip_whitespace();
      if (quote == -1) return fail_at_next(messages::kEofObject);
      if (quote != '"') return fail_at_next(messages::kKeyMustBeString);
      take();
      if (!skip_string()) return false;
      const int colon = skip_whitespace();
      if (colon == -1) return fail_at_next(messages::kEofObject);
      if (colon != ':') return fail_at_next(messages::kExpectedColon);
      take();
    }
    // Puts the container back while its next value is read; the steps above popped it or have just
    // opened it.
    skip_stack_.push_back(is_object);
  }
}

// --- Structure. ---

TextReader::Step TextReader::next_element(bool& first) {
  // Call it after the opening bracket with first set to true; it clears the flag itself. On kItem
  // the cursor is at the element, and on kEnd the bracket is left for end_array.
  const int c = skip_whitespace();
  if (c == -1) return fail_step(messages::kEofList);
  if (c == ']') return Step::kEnd;
  if (first) {
    first = false;
    return Step::kItem;
  }
  if (c != ',') return fail_step(messages::kExpectedListCommaOrEnd);
  take();
  const int next = skip_whitespace();
  // A bracket after the comma gets its own message, so [1,] is reported as a trailing comma.
  if (next == ']') return fail_step(messages::kTrailingComma);
  if (next == -1) return fail_step(messages::kEofValue);
  return Step::kItem;
}

// Works like next_element for objects. On kItem the cursor is on the key's opening quote, which
// read_key takes, and on kEnd the closing brace is left for end_object.
TextReader::Step TextReader::next_key(bool& first) {
  int c = skip_whitespace();
  if (c == '}') return Step::kEnd;
  if (c == -1) return fail_step(messages::kEofObject);
  if (first) {
    first = false;
  } else if (c == ',') {
    take();
    c = skip_whitespace();
  } else {
    return fail_step(messages::kExpectedObjectCommaOrEnd);
  }
  if (c == '"') return Step::kItem;
  if (c == '}') return fail_step(messages::kTrailingComma);
  if (c == -1) return fail_step(messages::kEofValue);
  return fail_step(messages::kKeyMustBeString);
}

// Belongs between read_key and reading the value.
bool TextReader::read_colon() {
  const int c = skip_whitespace();
  if (c == ':') {
    take();
    return true;
  }
  return fail_at_next(c == -1 ? messages::kEofObject : messages::kExpectedColon);
}

// Also catches a caller that stopped before the array did. It looks past a comma to tell [1,] from
// a list with more elements, which is reported as trailing characters.
bool TextReader::end_array() {
  const int c = skip_whitespace();
  if (c == ']') {
    take();
    return true;
  }
  if (c == ',') {
    take();
    const bool closes = skip_whitespace() == ']';
    return fail_at_next(closes ? messages::kTrailingComma : messages::kTrailingCharacters);
  }
  return fail_at_next(c == -1 ? messages::kEofList : messages::kTrailingCharacters);
}

// Unlike end_array, it reports a comma at once as a trailing one, without looking at what follows.
bool TextReader::end_object() {
  const int c = skip_whitespace();
  if (c == '}') {
    take();
    return true;
  }
  if (c == ',') return fail_at_next(messages::kTrailingComma);
  return fail_at_next(c == -1 ? messages::kEofObject : messages::kTrailingCharacters);
}

// Call it after the outermost value: whitespace may follow, but a second value or a stray bracket
// is an error.
bool TextReader::finish() {
  if (skip_whitespace() != -1) return fail_at_next(messages::kTrailingCharacters);
  return true;
}

}  // namespace qd::records
