#pragma once
// How each kind of value is written and read. The kind comes from the C++ type: std::string is a
// text, bool a boolean, std::uint32_t / std::uint64_t unsigned integers, float / double floats,
// std::optional<X> an optional X (null when absent), std::vector<X> a list of X. Records get
// their codec from their declaration (record.h).
//
// Every codec has the operations its kind supports:
//   write(OutputBuffer&, const T&)          compact text
//   write_pretty(PrettyWriter&, const T&)   pretty text at the writer's level
//   read(TextReader&, T&)                   from text; false with the error held by the reader
//   read_value(const JsonValue&, T&)        from a parsed value; the error text on failure
// Floats, signed integers and pairs are only ever written.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "records/json_value.h"
#include "records/output_buffer.h"
#include "records/text_reader.h"
#include "records/value_readers.h"

namespace qd::records {

template <class T>
struct Codec;  // defined for each kind of value below, and for every record

template <>
struct Codec<std::string> {
  static void write(OutputBuffer& out, const std::string& value) { write_json_string(out, value); }
  static void write_pretty(PrettyWriter& w, const std::string& value) { write(w.out(), value); }
  static bool read(TextReader& reader, std::string& value) {
    const int c = reader.skip_whitespace();
    if (c == '"') return reader.read_string_into(value);
    if (c == -1) return reader.fail_at_next(messages::kEofValue);
    return reader.fail_invalid_type("a string");
  }
  static Status read_value(const JsonValue& value, std::string& out) {
    if (value.kind() != JsonValue::Kind::kString) {
      return unexpected(invalid_type_text(value, "a string"));
    }
    out = value.as_string();
    return {};
  }
};

template <>
struct Codec<std::string_view> {
  static void write(OutputBuffer& out, std::string_view value) { write_json_string(out, value); }
};

template <>
struct Codec<bool> {
  static void write(OutputBuffer& out, bool value) { write_boolean(out, value); }
  static void write_pretty(PrettyWriter& w, bool value) { write_boolean(w.out(), value); }
  static bool read(TextReader& reader, bool& value) {
    const int c = reader.skip_whitespace();
    if (c == 't' || c == 'f') {
      reader.take();
      value = c == 't';
      return reader.read_literal_rest(value ? "rue" : "alse");
    }
    if (c == -1) return reader.fail_at_next(messages::kEofValue);
    return reader.fail_invalid_type("a boolean");
  }
  static Status read_value(const JsonValue& value, bool& out) {
    auto result = read_boolean(value);
    if (!result) return unexpected(std::move(result).error());
    out = *result;
    return {};
  }
};

// Unsigned integers keep their JSON kind until here: a negative integer or one above the maximum
// is an invalid value, a number with a fraction or an exponent an invalid type (48.0 is not 48).
template <class U>
struct UnsignedCodec {
  static constexpr std::string_view kKind = sizeof(U) == 4 ? "u32" : "u64";

  static void write(OutputBuffer& out, U value) { write_unsigned(out, value); }
  static void write_pretty(PrettyWriter& w, U value) { write_unsigned(w.out(), value); }
  static bool read(TextReader& reader, U& value) {
    const int c = reader.skip_whitespace();
    if (c == -1) return reader.fail_at_next(messages::kEofValue);
    const bool negative = c == '-';
    if (!negative && (c < '0' || c > '9')) return reader.fail_invalid_type(kKind);
    if (negative) reader.take();
    ParsedNumber number;
    if (!reader.read_number(!negative, number)) return false;
    if (number.kind == ParsedNumber::Kind::kUnsigned &&
        number.unsigned_value <= std::numeric_limits<U>::max()) {
      value = static_cast<U>(number.unsigned_value);
      return true;
    }
    std::string message =
        number.kind == ParsedNumber::Kind::kFloat ? "invalid type: " : "invalid value: ";
    message += describe_number(number);
    message += ", expected ";
    message += kKind;
    return reader.fail(message);
  }
  static Status read_value(const JsonValue& value, U& out) {
    auto result = read_unsigned(value, std::numeric_limits<U>::max(), kKind);
    if (!result) return unexpected(std::move(result).error());
    out = static_cast<U>(*result);
    return {};
  }
};

template <>
struct Codec<std::uint32_t> : UnsignedCodec<std::uint32_t> {};
template <>
struct Codec<std::uint64_t> : UnsignedCodec<std::uint64_t> {};

template <>
struct Codec<std::int32_t> {
  static void write(OutputBuffer& out, std::int32_t value) { write_signed(out, value); }
  static void write_pretty(PrettyWriter& w, std::int32_t value) { write_signed(w.out(), value); }
};
template <>
struct Codec<std::int64_t> {
  static void write(OutputBuffer& out, std::int64_t value) { write_signed(out, value); }
  static void write_pretty(PrettyWriter& w, std::int64_t value) { write_signed(w.out(), value); }
};

// A float member is shortened as a 32-bit value, a double member as a 64-bit one.
template <>
struct Codec<float> {
  static void write(OutputBuffer& out, float value) { write_float(out, value); }
  static void write_pretty(PrettyWriter& w, float value) { write_float(w.out(), value); }
};
template <>
struct Codec<double> {
  static void write(OutputBuffer& out, double value) { write_float(out, value); }
  static void write_pretty(PrettyWriter& w, double value) { write_float(w.out(), value); }
};

template <>
struct Codec<std::nullptr_t> {
  static void write(OutputBuffer& out, std::nullptr_t) { write_null(out); }
};

template <class T>
struct Codec<std::optional<T>> {
  static void write(OutputBuffer& out, const std::optional<T>& value) {
    if (value) {
      Codec<T>::write(out, *value);
    } else {
      write_null(out);
    }
  }
  static void write_pretty(PrettyWriter& w, const std::optional<T>& value) {
    if (value) {
      Codec<T>::write_pretty(w, *value);
    } else {
      write_null(w.out());
    }
  }
  // A value that starts with "n" must be null and gives absent; anything else is read as T.
  static bool read(TextReader& reader, std::optional<T>& value) {
    if (reader.skip_whitespace() == 'n') {
      reader.take();
      value.reset();
      return reader.read_literal_rest("ull");
    }
    return Codec<T>::read(reader, value.emplace());
  }
  static Status read_value(const JsonValue& value, std::optional<T>& out) {
    if (value.is_null()) {
      out.reset();
      return {};
    }
    return Codec<T>::read_value(value, out.emplace());
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void write(OutputBuffer& out, const std::vector<T>& list) {
    out.push('[');
    bool first = true;
    for (const auto& element : list) {
      if (!first) out.push(',');
      first = false;
      Codec<T>::write(out, element);
    }
    out.push(']');
  }
  static void write_pretty(PrettyWriter& w, const std::vector<T>& list) {
    w.begin_array();
    bool first = true;
    for (const auto& element : list) {
      w.begin_element(first);
      first = false;
      Codec<T>::write_pretty(w, element);
      w.end_value();
    }
    w.end_array();
  }
  static bool read(TextReader& reader, std::vector<T>& list) {
    const int c = reader.skip_whitespace();
    if (c == -1) return reader.fail_at_next(messages::kEofValue);
    if (c != '[') return reader.fail_invalid_type("a sequence");
    if (!reader.enter_nested()) return false;
    reader.take();
    list.clear();
    bool first = true;
    for (;;) {
      const auto step = reader.next_element(first);
      if (step == TextReader::Step::kError) return false;
      if (step == TextReader::Step::kEnd) break;
      if (!Codec<T>::read(reader, list.emplace_back())) return false;
    }
    reader.leave_nested();
    return reader.end_array();
  }
  static Status read_value(const JsonValue& value, std::vector<T>& list) {
    if (!value.is_array()) return unexpected(invalid_type_text(value, "a sequence"));
    const auto& elements = value.as_array();
    list.clear();
    list.reserve(elements.size());
    for (const auto& element : elements) {
      auto status = Codec<T>::read_value(element, list.emplace_back());
      if (!status) return status;
    }
    return {};
  }
};

// A pair of numbers answered by a command, written as a two-element array.
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static void write(OutputBuffer& out, const std::pair<A, B>& value) {
    out.push('[');
    Codec<A>::write(out, value.first);
    out.push(',');
    Codec<B>::write(out, value.second);
    out.push(']');
  }
};

}  // namespace qd::records
