#include "records/output_buffer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>

#include "records/byte_scan.h"
#include "records/float_text.h"

namespace qd::records {

OutputBuffer::OutputBuffer(std::size_t capacity)
    : data_(static_cast<char*>(std::malloc(capacity > 0 ? capacity : 1))),
      capacity_(capacity > 0 ? capacity : 1) {
  if (data_ == nullptr) throw std::bad_alloc();
}

void OutputBuffer::grow(std::size_t needed) {
  std::size_t capacity = capacity_ * 2;
  while (capacity - size_ < needed) capacity *= 2;
  auto* grown = static_cast<char*>(std::realloc(data_, capacity));
  if (grown == nullptr) throw std::bad_alloc();
  data_ = grown;
  capacity_ = capacity;
}

void write_json_string(OutputBuffer& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* stop = detail::find_escape_byte(p, end);
  if (stop == end) {  // most texts: nothing to escape, written in one piece
    char* to = out.room(text.size() + 2);
    to[0] = '"';
    std::memcpy(to + 1, p, text.size());
    to[text.size() + 1] = '"';
    out.wrote(text.size() + 2);
    return;
  }
  out.push('"');
  for (;; stop = detail::find_escape_byte(p, end)) {
    out.append(p, static_cast<std::size_t>(stop - p));
    if (stop == end) break;
    const auto c = static_cast<unsigned char>(*stop);
    switch (c) {
      case '"':
        out.append("\\\"", 2);
        break;
      case '\\':
        out.append("\\\\", 2);
        break;
      case 0x08:
        out.append("\\b", 2);
        break;
      case 0x09:
        out.append("\\t", 2);
        break;
      case 0x0A:
        out.append("\\n", 2);
        break;
      case 0x0C:
        out.append("\\f", 2);
        break;
      case 0x0D:
        out.append("\\r", 2);
        break;
      default: {
        const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
    p = stop + 1;
  }
  out.push('"');
}

void write_unsigned(OutputBuffer& out, std::uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void write_signed(OutputBuffer& out, std::int64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void write_boolean(OutputBuffer& out, bool value) {
  if (value) {
    out.append("true", 4);
  } else {
    out.append("false", 5);
  }
}

void write_null(OutputBuffer& out) { out.append("null", 4); }

namespace {
template <class F>
void write_finite_or_null(OutputBuffer& out, F value) {
  if (!std::isfinite(value)) {
    write_null(out);
    return;
  }
  char text[kMaxFloatText];
  out.append(text, format_float(value, text));
}
}  // namespace

void write_float(OutputBuffer& out, double value) { write_finite_or_null(out, value); }
void write_float(OutputBuffer& out, float value) { write_finite_or_null(out, value); }

PrettyWriter::PrettyWriter(OutputBuffer& out, std::string_view indent_unit, int level)
    : out_(out), indent_unit_(indent_unit), level_(level), spaces_only_(true) {
  for (const char c : indent_unit_) spaces_only_ = spaces_only_ && c == ' ';
}

char* PrettyWriter::line_break_by_units(bool first, std::size_t then) {
  if (first) {
    out_.push('\n');
  } else {
    out_.append(",\n", 2);
  }
  for (int i = 0; i < level_; ++i) out_.append(indent_unit_);
  return out_.room(then);
}

void PrettyWriter::begin_member(bool first, std::string_view key) {
  line_break(first, 0);
  write_json_string(out_, key);
  out_.append(": ", 2);
}

}  // namespace qd::records
