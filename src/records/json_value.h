#pragma once
// The parsed JSON value: the form in which command arguments reach the back end. Numbers keep
// their kind (unsigned, signed, floating) until a reader checks them; an object holds each key
// once, the last value given for it, with its members in ascending byte order of their keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "records/read_error.h"

namespace qd::records {

class JsonValue {
 public:
  enum class Kind : std::uint8_t {
    kNull,
    kBoolean,
    kUnsigned,
    kSigned,
    kFloat,
    kString,
    kArray,
    kObject
  };
  struct Member;
  using Array = std::vector<JsonValue>;
  using Object = std::vector<Member>;  // sorted by key, keys unique

  JsonValue() = default;  // null
  explicit JsonValue(bool value);
  explicit JsonValue(std::string text);
  explicit JsonValue(Array elements);
  // Sorts the members by key; of a repeated key the last member is kept.
  explicit JsonValue(Object members);
  static JsonValue from_unsigned(std::uint64_t value);
  static JsonValue from_signed(std::int64_t value);
  static JsonValue from_float(double value);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::kNull; }
  bool is_object() const { return kind() == Kind::kObject; }
  bool is_array() const { return kind() == Kind::kArray; }

  // Accessors for the kind the value has (check kind() first).
  bool as_boolean() const;
  std::uint64_t as_unsigned() const;
  std::int64_t as_signed() const;
  double as_float() const;
  const std::string& as_string() const;
  const Array& as_array() const;
  const Object& as_object() const;

  // The member of an object with this key, or nullptr (also when the value is not an object).
  const JsonValue* find(std::string_view key) const;

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  using Data = std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string,
                            Array, Object>;
  explicit JsonValue(Data data);

  Data data_;
};

struct JsonValue::Member {
  std::string key;
  JsonValue value;
  friend bool operator==(const Member&, const Member&) = default;
};

// Defined once Member is complete, since the tree holds lists of members.
inline JsonValue::JsonValue(Data data) : data_(std::move(data)) {}
inline JsonValue::JsonValue(bool value) : data_(value) {}
inline JsonValue::JsonValue(std::string text) : data_(std::move(text)) {}
inline JsonValue::JsonValue(Array elements) : data_(std::move(elements)) {}
inline JsonValue JsonValue::from_unsigned(std::uint64_t value) { return JsonValue(Data(value)); }
inline JsonValue JsonValue::from_signed(std::int64_t value) { return JsonValue(Data(value)); }
inline JsonValue JsonValue::from_float(double value) { return JsonValue(Data(value)); }
inline bool JsonValue::as_boolean() const { return std::get<bool>(data_); }
inline std::uint64_t JsonValue::as_unsigned() const { return std::get<std::uint64_t>(data_); }
inline std::int64_t JsonValue::as_signed() const { return std::get<std::int64_t>(data_); }
inline double JsonValue::as_float() const { return std::get<double>(data_); }
inline const std::string& JsonValue::as_string() const { return std::get<std::string>(data_); }
inline const JsonValue::Array& JsonValue::as_array() const { return std::get<Array>(data_); }
inline const JsonValue::Object& JsonValue::as_object() const { return std::get<Object>(data_); }
inline bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

// Parses one whole JSON text (only white space may follow the value) with the records' text
// reader: the same syntax errors, positions and nesting budget of 128.
Expected<JsonValue, ReadError> parse_json_value(std::string_view text);

// Where the value of one member of a JSON object lies in the text.
struct MemberSpan {
  std::string key;  // escapes decoded
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Checks one whole JSON text exactly as parse_json_value reads it (the same errors, positions and
// nesting budget) without building the tree. For a text that is an object, the answer lists its
// members in text order, a repeated key each time it is given; for any other value it is empty.
Expected<std::vector<MemberSpan>, ReadError> check_json_text(std::string_view text);

// The members of an object in a text that has been checked already (as part of a larger text that
// check_json_text passed), found by skipping their values; empty for any other value.
std::vector<MemberSpan> checked_object_members(std::string_view text);

// Of the members listed, the last one named KEY (the one a parsed object keeps), or nullptr.
const MemberSpan* last_member(const std::vector<MemberSpan>& members, std::string_view key);

}  // namespace qd::records
