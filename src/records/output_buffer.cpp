#include "records/output_buffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "records/byte_scan.h"
#include "records/float_text.h"

namespace qd::records {

OutputBuffer::OutputBuffer(std::size_t capacity)
    : data_(static_cast<char*>(std::malloc(capacity > 0 ? capacity : 1))),
      capacity_(capacity > 0 ? capacity : 1) {
  if (data_ == nullptr) throw std::bad_alloc();
}

void OutputBuffer::make_room(std::size_t needed) {
  if (drain_ && size_ > 0) {
    drain();
    if (capacity_ >= needed) return;
  }
  grow(needed);
}

void OutputBuffer::drain() {
  if (!drain_ || size_ == 0) return;
  drain_(view());
  size_ = 0;
}

void OutputBuffer::grow(std::size_t needed) {
  std::size_t capacity = capacity_ * 2;
  while (capacity - size_ < needed) capacity *= 2;
  auto* grown = static_cast<char*>(std::realloc(data_, capacity));
  if (grown == nullptr) throw std::bad_alloc();
  data_ = grown;
  capacity_ = capacity;
}

namespace {

// The buffers kept between texts, shared by all threads. Not one per thread: a thread-local object
// with a destructor is destroyed after mingw-w64's emulated thread storage has been freed, so the
// Windows program would read freed memory at every thread's end.
constexpr std::size_t kKeptBuffers = 4;

struct KeptBuffers {
  std::mutex mutex;
  std::vector<std::unique_ptr<OutputBuffer>> free;
};

KeptBuffers& kept_buffers() {
  // Never destroyed: a thread may still write a text while the process exits.
  static auto* kept = new KeptBuffers;
  return *kept;
}

}  // namespace

TextScratch::TextScratch(std::size_t start_capacity) {
  KeptBuffers& kept = kept_buffers();
  {
    std::lock_guard lock(kept.mutex);
    if (!kept.free.empty()) {
      buffer_ = kept.free.back().release();
      kept.free.pop_back();
    }
  }
  if (buffer_ == nullptr) buffer_ = new OutputBuffer(start_capacity);
  buffer_->clear();
}

TextScratch::~TextScratch() {
  std::unique_ptr<OutputBuffer> buffer(buffer_);
  if (buffer->capacity() > kKeptTextBytes) return;
  KeptBuffers& kept = kept_buffers();
  std::lock_guard lock(kept.mutex);
  if (kept.free.size() < kKeptBuffers) kept.free.push_back(std::move(buffer));
}

namespace {

// The letter of the two-byte escape of each byte that has one; 0 for the control bytes written
// \u00XX and for the bytes that need no escape.
constexpr std::array<char, 256> kShortEscapes = [] {
  std::array<char, 256> letters{};
  letters['"'] = '"';
  letters['\\'] = '\\';
  letters[0x08] = 'b';
  letters[0x09] = 't';
  letters[0x0A] = 'n';
  letters[0x0C] = 'f';
  letters[0x0D] = 'r';
  return letters;
}();

// The escape of a byte that needs one ('"', '\\' or a control byte), written at `to`; answers
// where it ends.
char* write_escape(char* to, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  to[0] = '\\';
  if (const char letter = kShortEscapes[c]) {
    to[1] = letter;
    return to + 2;
  }
  to[1] = 'u';
  to[2] = '0';
  to[3] = '0';
  to[4] = kHex[c >> 4];
  to[5] = kHex[c & 0xF];
  return to + 6;
}

// Text with escapes is written in blocks of this many bytes, each into room for its worst case
// (every byte a six-byte escape), so that runs and escapes go straight into the buffer.
constexpr std::size_t kEscapedBlock = 512;
constexpr std::size_t kLongestEscape = 6;

// Writes [p, end) escaped at `to`, which has room for every byte escaped; answers where it ends.
char* write_escaped(char* to, const char* p, const char* const end) {
#if defined(__SSE2__)
  // Sixteen bytes are stored at once and the output advances past the run before the first byte
  // that needs an escape; what was stored beyond it is overwritten next. Six bytes of room for
  // each byte of the block always hold the sixteen stored.
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    const unsigned mask = detail::escape_byte_mask(bytes);
    if (mask == 0) {
      p += 16;
      to += 16;
      continue;
    }
    const unsigned run = static_cast<unsigned>(__builtin_ctz(mask));
    p += run;
    to = write_escape(to + run, static_cast<unsigned char>(*p++));
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) {
      to = write_escape(to, c);
    } else {
      *to++ = static_cast<char>(c);
    }
  }
  return to;
}

}  // namespace

void write_json_string(OutputBuffer& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* const stop = detail::find_escape_byte(p, end);
  if (stop == end) {  // most texts: nothing to escape, written in one piece
    char* to = out.room(text.size() + 2);
    to[0] = '"';
    std::memcpy(to + 1, p, text.size());
    to[text.size() + 1] = '"';
    out.wrote(text.size() + 2);
    return;
  }
  out.push('"');
  out.append(p, static_cast<std::size_t>(stop - p));
  for (p = stop; p < end;) {
    const std::size_t block = std::min(static_cast<std::size_t>(end - p), kEscapedBlock);
    char* const start = out.room(block * kLongestEscape);
    out.wrote(static_cast<std::size_t>(write_escaped(start, p, p + block) - start));
    p += block;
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
