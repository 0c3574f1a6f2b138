#include "records/output_buffer.h"

#include <charconv>
#include <cmath>

#include "records/byte_scan.h"
#include "records/float_text.h"

namespace qd::records {

void OutputBuffer::grow(std::size_t needed) {
  std::size_t capacity = data_.size() < 64 ? 128 : data_.size() * 2;
  while (capacity - size_ < needed) capacity *= 2;
  data_.resize(capacity);
}

void write_json_string(OutputBuffer& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push('"');
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* stop = detail::find_escape_byte(p, end);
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

void PrettyWriter::begin(char bracket) {
  ++level_;
  has_element_ = false;
  out_.push(bracket);
}

void PrettyWriter::end(char bracket) {
  --level_;
  if (has_element_) new_line(true);
  out_.push(bracket);
}

void PrettyWriter::new_line(bool first) {
  if (first) {
    out_.push('\n');
  } else {
    out_.append(",\n", 2);
  }
  for (int i = 0; i < level_; ++i) out_.append(indent_unit_);
}

void PrettyWriter::begin_member(bool first, std::string_view key) {
  new_line(first);
  write_json_string(out_, key);
  out_.append(": ", 2);
}

void PrettyWriter::begin_element(bool first) { new_line(first); }

}  // namespace qd::records
