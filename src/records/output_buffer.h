#pragma once
// The writers' output: an append-only byte buffer, the value writers that append to it, and the
// pretty writer that lays records out one member per line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qd::records {

// A growing byte buffer. Writing into memory does not fail; the finished text is taken out in
// one piece without a copy.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::size_t capacity = 128) { data_.resize(capacity); }

  void push(char c) {
    if (size_ == data_.size()) grow(1);
    data_[size_++] = c;
  }
  void append(const char* bytes, std::size_t count) {
    if (data_.size() - size_ < count) grow(count);
    std::memcpy(data_.data() + size_, bytes, count);
    size_ += count;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }

  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.data(), size_}; }
  std::string take() && {
    data_.resize(size_);
    size_ = 0;
    return std::move(data_);
  }

 private:
  void grow(std::size_t needed);

  std::string data_;  // sized to the capacity; bytes from size_ on are not yet written
  std::size_t size_ = 0;
};

// A JSON string: the bytes between double quotes, escaped byte by byte. '"' and '\\' get a
// backslash; 0x08, 0x09, 0x0A, 0x0C and 0x0D are \b \t \n \f \r; every other byte below 0x20 is
// \u00XX in lower-case hex; every other byte, UTF-8 included, is copied unchanged.
void write_json_string(OutputBuffer& out, std::string_view text);
void write_unsigned(OutputBuffer& out, std::uint64_t value);
void write_signed(OutputBuffer& out, std::int64_t value);
void write_boolean(OutputBuffer& out, bool value);
void write_null(OutputBuffer& out);
// Shortest form at the value's own width (see float_text.h); NaN and the infinities are null.
void write_float(OutputBuffer& out, double value);
void write_float(OutputBuffer& out, float value);

// The pretty layout: members and elements one per line, indented by the unit once per level, a
// colon and one space after each key, "{}" and "[]" for empty containers, and no newline after
// the outermost closing bracket. The configuration store writes the outermost object of its file
// with these calls; records write themselves through them.
class PrettyWriter {
 public:
  explicit PrettyWriter(OutputBuffer& out, std::string_view indent_unit = "  ", int level = 0)
      : out_(out), indent_unit_(indent_unit), level_(level) {}

  OutputBuffer& out() { return out_; }
  int level() const { return level_; }

  void begin_object() { begin('{'); }
  void end_object() { end('}'); }
  void begin_array() { begin('['); }
  void end_array() { end(']'); }

  // Before a member of the open object: the line break (after a comma unless `first`), the
  // indentation, the key as a JSON string and ": ". The value follows, then end_value().
  void begin_member(bool first, std::string_view key);
  // Before an element of the open array: the line break and the indentation.
  void begin_element(bool first);
  // After each member's or element's value: the open container now has an element.
  void end_value() { has_element_ = true; }

 private:
  void begin(char bracket);
  void end(char bracket);
  void new_line(bool first);

  OutputBuffer& out_;
  std::string_view indent_unit_;
  int level_;
  bool has_element_ = false;
};

}  // namespace qd::records
