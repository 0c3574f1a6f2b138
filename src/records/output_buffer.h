#pragma once
// The writers' output: an append-only byte buffer, the value writers that append to it, and the
// pretty writer that lays records out one member per line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "records/kept_text.h"

namespace qd::records {

// A growing byte buffer. Writing into memory does not fail. Growing copies only the bytes written
// so far and leaves the new room as it is (no bytes are cleared to be overwritten at once); the
// finished text is taken out as a string of exactly its size.
class OutputBuffer {
 public:
  // Where a buffer's bytes go when it fills (a file being written), instead of growing.
  using Drain = std::function<void(std::string_view)>;

  explicit OutputBuffer(std::size_t capacity = 256);
  ~OutputBuffer() { std::free(data_); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void push(char c) {
    if (size_ == capacity_) make_room(1);
    data_[size_++] = c;
  }
  void append(const char* bytes, std::size_t count) {
    std::memcpy(room(count), bytes, count);
    size_ += count;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }

  // Room for `count` more bytes at the end, to be filled and then counted with wrote(count).
  char* room(std::size_t count) {
    if (capacity_ - size_ < count) make_room(count);
    return data_ + size_;
  }
  void wrote(std::size_t count) { size_ += count; }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // Grows the buffer to hold at least `capacity` bytes in all.
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow(capacity - size_);
  }
  std::string_view view() const { return {data_, size_}; }
  // Empties the buffer, keeping its memory for the next text.
  void clear() { size_ = 0; }

  // From now on, a buffer that has no room hands what it holds to `drain` and starts over; it
  // grows only for a single piece larger than its capacity. An empty function ends this.
  void set_drain(Drain drain) { drain_ = std::move(drain); }
  // Hands what the buffer holds to the drain now (the end of a text) and empties it.
  void drain();
  std::string take() && {
    std::string text(data_, size_);
    size_ = 0;
    return text;
  }

 private:
  void make_room(std::size_t needed);
  void grow(std::size_t needed);

  char* data_;
  std::size_t size_ = 0;
  std::size_t capacity_;
  Drain drain_;
};

// A buffer for one whole text (command answers, event payloads, data files), lent out for that
// text and kept for the next one. A text of a megabyte written into a fresh buffer pays for
// growing it by doubling and for the fresh pages of every size on the way, which costs more than
// the writing; a kept buffer pays once. A few buffers are kept for all threads; one that grew
// past kKeptTextBytes is given back after its text, so one very large text does not stay
// resident. A writer that writes a whole text of its own meanwhile borrows another one.
class TextScratch {
 public:
  static constexpr std::size_t kKeptTextBytes = std::size_t{4} << 20;

  explicit TextScratch(std::size_t start_capacity);
  ~TextScratch();
  TextScratch(const TextScratch&) = delete;
  TextScratch& operator=(const TextScratch&) = delete;

  OutputBuffer& out() { return *buffer_; }

 private:
  OutputBuffer* buffer_ = nullptr;
};

// A whole text made by `write` (which appends it to the buffer it is given), as a string of
// exactly its size. A text that fits a kept buffer is written there and copied out. A larger one
// (a library of screenshots, over a hundred megabytes) is written twice a kept buffer at a time:
// first only to count its bytes, then into a kept string of large texts (kept_text.h) that holds
// them. Writing into warm memory twice costs less than holding the text whole a second time in
// fresh memory, whose pages are what a large text's writing spends most on.
template <class Write>
std::string write_whole_text(std::size_t start_capacity, Write&& write) {
  TextScratch scratch(start_capacity);
  OutputBuffer& out = scratch.out();
  out.reserve(TextScratch::kKeptTextBytes);
  std::size_t counted = 0;
  out.set_drain([&](std::string_view piece) { counted += piece.size(); });
  write(out);
  out.set_drain({});
  if (counted == 0) return std::string(out.view());
  std::string text = take_large_text(counted + out.size());
  text.clear();
  text.reserve(counted + out.size());
  out.clear();
  out.set_drain([&](std::string_view piece) { text.append(piece); });
  write(out);
  out.drain();
  out.set_drain({});
  return text;
}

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
  explicit PrettyWriter(OutputBuffer& out, std::string_view indent_unit = "  ", int level = 0);

  OutputBuffer& out() { return out_; }
  int level() const { return level_; }

  void begin_object() { begin('{'); }
  void end_object() { end('}'); }
  void begin_array() { begin('['); }
  void end_array() { end(']'); }

  // Before a member of the open object: the line break (after a comma unless `first`), the
  // indentation, the key as a JSON string and ": ". The value follows, then end_value().
  void begin_member(bool first, std::string_view key);
  // The same for a key known when the program is built: `written_key` is the key already
  // written as a JSON string, followed by ": ".
  void begin_written_member(bool first, std::string_view written_key) {
    char* p = line_break(first, written_key.size());
    std::memcpy(p, written_key.data(), written_key.size());
    out_.wrote(written_key.size());
  }
  // Before an element of the open array: the line break and the indentation.
  void begin_element(bool first) { line_break(first, 0); }
  // After each member's or element's value: the open container now has an element.
  void end_value() { has_element_ = true; }

 private:
  // The longest indentation written in one piece; deeper levels are written unit by unit.
  static constexpr std::size_t kMaxIndent = 128;

  void begin(char bracket) {
    ++level_;
    has_element_ = false;
    out_.push(bracket);
  }
  void end(char bracket) {
    --level_;
    if (has_element_) line_break(true, 0);
    out_.push(bracket);
  }
  // Writes the line break (",\n" or "\n") and the indentation in one piece, with room for
  // `then` more bytes after them; answers where those go.
  char* line_break(bool first, std::size_t then) {
    const std::size_t indent = static_cast<std::size_t>(level_) * indent_unit_.size();
    if (!spaces_only_ || indent > kMaxIndent) return line_break_by_units(first, then);
    const std::size_t count = (first ? 1 : 2) + indent;
    char* p = out_.room(count + then);
    std::memcpy(p, kBreakAndSpaces.data() + (first ? 1 : 0), count);
    out_.wrote(count);
    return p + count;
  }
  char* line_break_by_units(bool first, std::size_t then);

  // ",\n" followed by kMaxIndent spaces.
  static constexpr std::array<char, 2 + kMaxIndent> kBreakAndSpaces = [] {
    std::array<char, 2 + kMaxIndent> text{};
    text[0] = ',';
    text[1] = '\n';
    for (std::size_t i = 2; i < text.size(); ++i) text[i] = ' ';
    return text;
  }();

  OutputBuffer& out_;
  std::string_view indent_unit_;
  int level_;
  bool spaces_only_;
  bool has_element_ = false;
};

}  // namespace qd::records
