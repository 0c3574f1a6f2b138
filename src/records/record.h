#pragma once
// Records: each is declared once, as a specialisation of Record<T> that names it and lists its
// members in declaration order with their JSON keys. Its writers and readers are derived here
// from that declaration:
//
//   struct PinnedApp { std::string id, name; bool is_running; };
//   template <> struct Record<PinnedApp> {
//     static constexpr std::string_view name = "PinnedApp";
//     static constexpr unsigned operations = op::kWrite | op::kRead;
//     static constexpr auto members = std::tuple{
//         member<&PinnedApp::id>("id"), member<&PinnedApp::name>("name"),
//         member<&PinnedApp::is_running>("is_running")};
//   };
//
// A member's presence follows from its type: std::optional members are optional (missing or
// null gives absent), all others are required ("missing field `KEY`") unless marked
// `defaulted`, which gives a missing member its type's default. The operations a record offers
// are the ones its declaration lists; using another one does not compile.
//
// Entry points for whole texts and values:
//   to_json(value)            compact text (records, lists of records, plain values)
//   to_json_pretty(record)    pretty text, outermost object at level 0
//   from_json<T>(text)        the record, or a ReadError with its position
//   from_value<T>(value)      the record from a parsed value, or the error text

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/expected.h"
#include "records/codec.h"
#include "records/json_value.h"
#include "records/output_buffer.h"
#include "records/read_error.h"
#include "records/text_reader.h"
#include "records/value_readers.h"

namespace qd::records {

template <class T>
struct Record;  // specialised once per record

// The operations a record offers.
namespace op {
inline constexpr unsigned kWriteCompact = 1u << 0;
inline constexpr unsigned kWritePretty = 1u << 1;
inline constexpr unsigned kReadText = 1u << 2;
inline constexpr unsigned kReadValue = 1u << 3;
inline constexpr unsigned kCommandArgument = 1u << 4;  // decoded from a command's arguments
inline constexpr unsigned kWrite = kWriteCompact | kWritePretty;
inline constexpr unsigned kRead = kReadText | kReadValue;
}  // namespace op

template <class T>
concept Recorded = requires {
  Record<T>::name;
  Record<T>::members;
  Record<T>::operations;
};

namespace detail {

template <class P>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
  using Owner = C;
  using Field = F;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// Keys are written between quotes as they stand, so they must need no escaping.
consteval bool is_plain_key(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace detail

struct Defaulted {};
// Marks a member that takes its type's default when it is missing.
inline constexpr Defaulted defaulted{};

template <auto Pointer>
struct Member {
  using Owner = typename detail::MemberPointer<decltype(Pointer)>::Owner;
  using Field = typename detail::MemberPointer<decltype(Pointer)>::Field;

  std::string_view key;
  bool is_defaulted = false;

  constexpr bool is_required() const { return !is_defaulted && !detail::kIsOptional<Field>; }
  static const Field& of(const Owner& record) { return record.*Pointer; }
  static Field& of(Owner& record) { return record.*Pointer; }
};

template <auto Pointer>
consteval Member<Pointer> member(std::string_view key) {
  if (!detail::is_plain_key(key)) throw "a member key must be plain text";
  return Member<Pointer>{key, false};
}
template <auto Pointer>
consteval Member<Pointer> member(std::string_view key, Defaulted) {
  if (!detail::is_plain_key(key)) throw "a member key must be plain text";
  return Member<Pointer>{key, true};
}

namespace detail {

template <class T>
inline constexpr std::size_t kMemberCount =
    std::tuple_size_v<std::remove_cvref_t<decltype(Record<T>::members)>>;

template <class T, std::size_t I>
inline constexpr const auto& kMember = std::get<I>(Record<T>::members);

template <class T, std::size_t I>
using FieldOf = typename std::remove_cvref_t<decltype(kMember<T, I>)>::Field;

// Calls f(std::integral_constant<std::size_t, I>) for each member in order while f returns
// true; returns whether it always did.
template <class T, class F>
constexpr bool each_member(F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (f(std::integral_constant<std::size_t, I>{}) && ...);
  }
  (std::make_index_sequence<kMemberCount<T>>{});
}

// Calls f for the member at a position known only at run time and returns its result.
template <class T, class F>
bool visit_member(std::size_t index, F&& f) {
  bool result = false;
  each_member<T>([&](auto i) {
    if (index != decltype(i)::value) return true;
    result = f(i);
    return false;
  });
  return result;
}

// Equality of N bytes in fixed-width loads, N known at compile time.
template <std::size_t N>
inline bool same_bytes(const char* a, const char* b) {
  if constexpr (N < 4) {
    return std::memcmp(a, b, N) == 0;
  } else if constexpr (N <= 8) {
    std::uint32_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + N - 4, 4);
    std::memcpy(&b1, b + N - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  } else {
    std::uint64_t difference = 0;
    for (std::size_t i = 0; i + 8 < N; i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      difference |= x ^ y;
    }
    std::uint64_t x, y;  // the last 8 bytes, overlapping the previous load
    std::memcpy(&x, a + N - 8, 8);
    std::memcpy(&y, b + N - 8, 8);
    return (difference | (x ^ y)) == 0;
  }
}

// The compact text before a member's value: `"key":`, with a comma before all but the first.
template <class T, std::size_t I>
struct CompactKey {
  static constexpr std::string_view key = kMember<T, I>.key;
  static constexpr std::size_t size = key.size() + 3 + (I > 0 ? 1 : 0);
  static constexpr std::array<char, size> text = [] {
    std::array<char, size> out{};
    std::size_t n = 0;
    if (I > 0) out[n++] = ',';
    out[n++] = '"';
    for (const char c : key) out[n++] = c;
    out[n++] = '"';
    out[n++] = ':';
    return out;
  }();
};

// The pretty text before a member's value, after its line break: `"key": `.
template <class T, std::size_t I>
struct PrettyKey {
  static constexpr std::string_view key = kMember<T, I>.key;
  static constexpr std::size_t size = key.size() + 4;
  static constexpr std::array<char, size> text = [] {
    std::array<char, size> out{};
    std::size_t n = 0;
    out[n++] = '"';
    for (const char c : key) out[n++] = c;
    out[n++] = '"';
    out[n++] = ':';
    out[n++] = ' ';
    return out;
  }();
};

}  // namespace detail

// The member's position for a key, or -1 to ignore the key. Exact bytes: the length picks the
// candidates, then a fixed-width comparison decides; nothing is allocated.
template <Recorded T>
int match_field(std::string_view key) {
  int found = -1;
  detail::each_member<T>([&](auto index) {
    constexpr std::size_t I = decltype(index)::value;
    constexpr std::string_view candidate = detail::kMember<T, I>.key;
    if (key.size() == candidate.size() &&
        detail::same_bytes<candidate.size()>(key.data(), candidate.data())) {
      found = static_cast<int>(I);
      return false;
    }
    return true;
  });
  return found;
}

// "struct NAME", the text of type errors.
template <Recorded T>
std::string expecting_text() {
  return "struct " + std::string(Record<T>::name);
}

// "struct NAME with N elements" ("element" when N is 1), the text of array-length errors.
template <Recorded T>
std::string element_count_text() {
  constexpr std::size_t n = detail::kMemberCount<T>;
  return expecting_text<T>() + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

namespace detail {

template <class T>
std::string invalid_length_text(std::size_t index) {
  return "invalid length " + std::to_string(index) + ", expected " + element_count_text<T>();
}

// After an object: the first required member not seen, in declaration order, is missing;
// members that are not required and were not seen take their default (absent, or empty).
template <class T>
std::optional<std::string> settle_presence(std::uint32_t seen, T& record) {
  std::optional<std::string> missing;
  each_member<T>([&](auto index) {
    constexpr std::size_t I = decltype(index)::value;
    constexpr const auto& m = kMember<T, I>;
    if (seen & (1u << I)) return true;
    if constexpr (m.is_required()) {
      missing = "missing field `" + std::string(m.key) + "`";
      return false;
    } else {
      m.of(record) = FieldOf<T, I>{};
      return true;
    }
  });
  return missing;
}

}  // namespace detail

template <Recorded T>
struct Codec<T> {
  using R = Record<T>;
  static_assert(detail::kMemberCount<T> <= 32, "members are tracked in a 32-bit set");

  static void write(OutputBuffer& out, const T& record) {
    out.push('{');
    write_members(out, record);
    out.push('}');
  }

  // The members alone, comma-separated, for an object that carries more members after them.
  static void write_members(OutputBuffer& out, const T& record) {
    static_assert(R::operations & op::kWriteCompact, "this record is not written compact");
    detail::each_member<T>([&](auto index) {
      constexpr std::size_t I = decltype(index)::value;
      using Key = detail::CompactKey<T, I>;
      out.append(Key::text.data(), Key::size);
      Codec<detail::FieldOf<T, I>>::write(out, detail::kMember<T, I>.of(record));
      return true;
    });
  }

  static void write_pretty(PrettyWriter& w, const T& record) {
    static_assert(R::operations & op::kWritePretty, "this record is not written pretty");
    w.begin_object();
    detail::each_member<T>([&](auto index) {
      constexpr std::size_t I = decltype(index)::value;
      using Key = detail::PrettyKey<T, I>;
      w.begin_written_member(I == 0, {Key::text.data(), Key::size});
      Codec<detail::FieldOf<T, I>>::write_pretty(w, detail::kMember<T, I>.of(record));
      w.end_value();
      return true;
    });
    w.end_object();
  }

  // An object (members in any order, unknown keys skipped) or an array (members by position).
  static bool read(TextReader& reader, T& record) {
    static_assert(R::operations & op::kReadText, "this record is not read from text");
    const int c = reader.skip_whitespace();
    if (c == '{' || c == '[') {
      if (!reader.enter_nested()) return false;
      reader.take();
      const bool ok = c == '{' ? read_object(reader, record) : read_array(reader, record);
      reader.leave_nested();
      if (!ok) {
        reader.settle_record_error(c == '{' ? '}' : ']');
        return false;
      }
      return c == '{' ? reader.end_object() : reader.end_array();
    }
    if (c == -1) return reader.fail_at_next(messages::kEofValue);
    return reader.fail_invalid_type("struct ", R::name);
  }

  static Status read_value(const JsonValue& value, T& record) {
    static_assert(R::operations & op::kReadValue, "this record is not read from a parsed value");
    if (value.is_object()) return read_object_value(value.as_object(), record);
    if (value.is_array()) return read_array_value(value.as_array(), record);
    return unexpected(invalid_type_text(value, expecting_text<T>()));
  }

 private:
  static bool read_member(TextReader& reader, std::size_t index, T& record) {
    return detail::visit_member<T>(index, [&](auto i) {
      constexpr std::size_t I = decltype(i)::value;
      return Codec<detail::FieldOf<T, I>>::read(reader, detail::kMember<T, I>.of(record));
    });
  }

  static bool read_object(TextReader& reader, T& record) {
    std::uint32_t seen = 0;
    bool first = true;
    for (;;) {
      const auto step = reader.next_key(first);
      if (step == TextReader::Step::kError) return false;
      if (step == TextReader::Step::kEnd) break;
      std::string_view key;
      if (!reader.read_key(key)) return false;
      const int index = match_field<T>(key);
      if (index < 0) {
        if (!reader.read_colon() || !reader.skip_value()) return false;
        continue;
      }
      const std::uint32_t bit = 1u << index;
      // A member given twice fails before its second value is read, even when both are null.
      if (seen & bit) return reader.fail_unplaced("duplicate field `" + std::string(key) + "`");
      seen |= bit;
      if (!reader.read_colon() || !read_member(reader, static_cast<std::size_t>(index), record)) {
        return false;
      }
    }
    if (auto missing = detail::settle_presence(seen, record)) {
      return reader.fail_unplaced(std::move(*missing));
    }
    return true;
  }

  // One value per member in declaration order, optional ones included (null for absent); only a
  // defaulted member may be left off the end.
  static bool read_array(TextReader& reader, T& record) {
    bool first = true;
    return detail::each_member<T>([&](auto index) {
      constexpr std::size_t I = decltype(index)::value;
      constexpr const auto& m = detail::kMember<T, I>;
      const auto step = reader.next_element(first);
      if (step == TextReader::Step::kError) return false;
      if (step == TextReader::Step::kEnd) {
        if constexpr (m.is_defaulted) {
          m.of(record) = detail::FieldOf<T, I>{};
          return true;
        } else {
          return reader.fail_unplaced(detail::invalid_length_text<T>(I));
        }
      }
      return Codec<detail::FieldOf<T, I>>::read(reader, m.of(record));
    });
  }

  // A parsed object has unique keys in ascending byte order; that is the order of the checks.
  static Status read_object_value(const JsonValue::Object& members, T& record) {
    std::uint32_t seen = 0;
    for (const auto& member : members) {
      const int index = match_field<T>(member.key);
      if (index < 0) continue;
      seen |= 1u << index;
      Status status;
      detail::visit_member<T>(static_cast<std::size_t>(index), [&](auto i) {
        constexpr std::size_t I = decltype(i)::value;
        status = Codec<detail::FieldOf<T, I>>::read_value(member.value,
                                                          detail::kMember<T, I>.of(record));
        return true;
      });
      if (!status) return status;
    }
    if (auto missing = detail::settle_presence(seen, record))
      return unexpected(std::move(*missing));
    return {};
  }

  static Status read_array_value(const JsonValue::Array& elements, T& record) {
    Status status;
    detail::each_member<T>([&](auto index) {
      constexpr std::size_t I = decltype(index)::value;
      constexpr const auto& m = detail::kMember<T, I>;
      if (I >= elements.size()) {
        if constexpr (m.is_defaulted) {
          m.of(record) = detail::FieldOf<T, I>{};
          return true;
        } else {
          status = unexpected(detail::invalid_length_text<T>(I));
          return false;
        }
      }
      status = Codec<detail::FieldOf<T, I>>::read_value(elements[I], m.of(record));
      return static_cast<bool>(status);
    });
    if (!status) return status;
    if (elements.size() > detail::kMemberCount<T>) {
      return unexpected("invalid length " + std::to_string(elements.size()) +
                        ", expected fewer elements in array");
    }
    return {};
  }
};

// --- Entry points. ---

// The buffers of whole texts start at sizes that hold most answers and most records in one
// piece (the default configuration is about 3 KiB pretty), and double when they do not.
inline constexpr std::size_t kCompactStartBytes = 512;
inline constexpr std::size_t kPrettyStartBytes = 4096;

// Appends the compact text of a value (a record, a list, text, boolean, number, null...).
template <class T>
void write_json(OutputBuffer& out, const T& value) {
  Codec<T>::write(out, value);
}

// Appends the pretty text of a value at the writer's level.
template <class T>
void write_json_pretty(PrettyWriter& writer, const T& value) {
  Codec<T>::write_pretty(writer, value);
}

// The compact text of a value, as command answers and event payloads carry it.
template <class T>
std::string to_json(const T& value) {
  return write_whole_text(kCompactStartBytes,
                          [&](OutputBuffer& out) { Codec<T>::write(out, value); });
}

// The compact text of a record with one more member at its end, `"key":number`: an answer that
// gives a record and a number about it (which version of a data file it is) in one object, which
// a reader of the record alone reads as the record.
template <Recorded T>
void write_json_with_member(OutputBuffer& out, const T& record, std::string_view key,
                            std::uint64_t value) {
  static_assert(detail::kMemberCount<T> > 0, "the added member follows the record's own");
  out.push('{');
  Codec<T>::write_members(out, record);
  out.push(',');
  write_json_string(out, key);
  out.push(':');
  write_unsigned(out, value);
  out.push('}');
}

template <Recorded T>
std::string to_json_with_member(const T& record, std::string_view key, std::uint64_t value) {
  return write_whole_text(kCompactStartBytes, [&](OutputBuffer& out) {
    write_json_with_member(out, record, key, value);
  });
}

// A text as a JSON string.
inline std::string json_quote(std::string_view text) { return to_json(text); }

// The pretty text of a record, as its data file holds it: the outermost object at level 0, its
// members at level 1 with a two-space unit, and no newline at the end.
template <class T>
std::string to_json_pretty(const T& value) {
  return write_whole_text(kPrettyStartBytes, [&](OutputBuffer& out) {
    PrettyWriter writer(out, "  ", 0);
    Codec<T>::write_pretty(writer, value);
  });
}

// Reads a record at the reader's position; on failure the reader holds the error.
template <Recorded T>
bool read_json(TextReader& reader, T& record) {
  return Codec<T>::read(reader, record);
}

// Reads a whole text as a record: budget of 128 levels, only white space after the record.
template <Recorded T>
Expected<T, ReadError> from_json(std::string_view text) {
  TextReader reader(text);
  T record{};
  if (!Codec<T>::read(reader, record) || !reader.finish()) {
    return unexpected(reader.take_error());
  }
  return record;
}

// Reads a record from a parsed value; the error carries no position.
template <Recorded T>
Expected<T> from_value(const JsonValue& value) {
  T record{};
  auto status = Codec<T>::read_value(value, record);
  if (!status) return unexpected(std::move(status).error());
  return record;
}

}  // namespace qd::records
