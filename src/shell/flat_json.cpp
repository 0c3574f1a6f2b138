/*
 * Reads one JSON object into a map in a single pass over the text, and writes text as a JSON
 * string. read_flat_object drives a Reader, whose cursor moves forward past what each call
 * accepts; the first error ends the read and no partial map is returned. Scalars are decoded at
 * once, while an inner object or array is only measured and copied out as text.
 */
#include "shell/flat_json.h"

#include <charconv>

#include <fmt/format.h>

namespace qd::shell {
namespace {

// Holds a view, so the text must outlive the reader; the values it returns are copies.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skip_space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                  text_[at_] == '\r')) {
      ++at_;
    }
  }
  // A mismatch leaves the character in place, with the spaces before it skipped, so callers can
  // test for one character and then another.
  bool eat(char c) {
    skip_space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool done() {
    skip_space();
    return at_ == text_.size();
  }

  // The lead byte carries the high bits and each later byte six more: 0x20AC becomes E2 82 AC. The
  // caller must not pass a surrogate.
  static void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  Expected<std::uint32_t> hex4() {
    if (at_ + 4 > text_.size()) return unexpected(std::string("truncated escape"));
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
    // from_chars stops without an error at the first character that is no hex digit, so `12G4` is
    // caught only by comparing the end.
    if (error != std::errc() || end != text_.data() + at_ + 4) {
      return unexpected(std::string("bad escape"));
    }
    at_ += 4;
    return value;
  }

  Expected<std::string> string() {
    if (!eat('"')) return unexpected(std::string("expected a string"));
    std::string out;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return out;
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
      // refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return unexpected(std::string("control character in string"));
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto cp = hex4();
          if (!cp) return unexpected(cp.error());
          std::uint32_t code = *cp;
          if (code >= 0xD800 && code <= 0xDBFF && at_ + 6 <= text_.size() && text_[at_] == '\\' &&
              text_[at_ + 1] == 'u') {
            at_ += 2;
            auto low = hex4();
            if (!low) return unexpected(low.error());
            if (*low >= 0xDC00 && *low <= 0xDFFF) {
              code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              code = 0xFFFD;
            }
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so the replacement character
            // stands in.
            code = 0xFFFD;
          }
          append_utf8(out, code);
          break;
        }
        default: return unexpected(std::string("bad escape"));
      }
    }
    return unexpected(std::string("unterminated string"));
  }

  Expected<FlatValue> value() {
    skip_space();
    if (at_ >= text_.size()) return unexpected(std::string("expected a value"));
    const std::string_view rest = text_.substr(at_);
    // Only the prefix is compared: in `nullx` the `x` is left for the caller, which then finds
    // neither `,` nor `}`.
    if (rest.starts_with("null")) { at_ += 4; return FlatValue(nullptr); }
    if (rest.starts_with("true")) { at_ += 4; return FlatValue(true); }
    if (rest.starts_with("false")) { at_ += 5; return FlatValue(false); }
    if (rest.front() == '"') {
      auto text = string();
      if (!text) return unexpected(text.error());
      return FlatValue(std::move(*text));
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error == std::errc() && end != rest.data()) {
      const char next = end < rest.data() + rest.size() ? *end : ' ';
      // `1.5` parses as 1 up to the dot; refusing it here names the cause. A number beyond 64 bits
      // misses this branch and ends as an unsupported value.
      if (next == '.' || next == 'e' || next == 'E') return unexpected(std::string("expected an integer"));
      at_ += static_cast<std::size_t>(end - rest.data());
      return FlatValue(number);
    }
    if (rest.front() == '{' || rest.front() == '[') return nested();
    return unexpected(std::string("unsupported value"));
  }

  // A whole object or array, skipped with its strings, kept as text.
  Expected<FlatValue> nested() {
    const std::size_t start = at_;
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        // Brackets inside a string must not count, so it is read whole and its decoded text
        // discarded.
        auto skipped = string();
        if (!skipped) return unexpected(skipped.error());
        continue;
      }
      ++at_;
      if (c == '{' || c == '[') ++depth;
      // value() calls this at an opening bracket, so the depth is 1 after the first step:
      // `{"a":[1]}` goes 1, 2, 1, 0. Both kinds of bracket share the count.
      if ((c == '}' || c == ']') && --depth == 0) {
        return FlatValue(RawJson{std::string(text_.substr(start, at_ - start))});
      }
    }
    return unexpected(std::string("unterminated value"));
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Expected<std::map<std::string, FlatValue>> read_flat_object(std::string_view text) {
  Reader reader(text);
  std::map<std::string, FlatValue> members;
  if (!reader.eat('{')) return unexpected(std::string("expected an object"));
  if (!reader.eat('}')) {
    // After a comma another key is required, so `{"a":1,}` is refused.
    do {
      auto key = reader.string();
      if (!key) return unexpected(key.error());
      if (!reader.eat(':')) return unexpected(std::string("expected `:`"));
      auto value = reader.value();
      if (!value) return unexpected(value.error());
      // A repeated key keeps its last value.
      members[std::move(*key)] = std::move(*value);
    } while (reader.eat(','));
    if (!reader.eat('}')) return unexpected(std::string("expected `,` or `}`"));
  }
  if (!reader.done()) return unexpected(std::string("trailing characters"));
  return members;
}

std::string quote_json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace qd::shell
