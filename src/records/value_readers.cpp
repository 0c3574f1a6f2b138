#include "records/value_readers.h"

#include "records/float_text.h"
#include "records/text_reader.h"

namespace qd::records {

std::string describe(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::kNull:
      return "null";
    case JsonValue::Kind::kBoolean:
      return value.as_boolean() ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::kUnsigned:
      return "integer `" + std::to_string(value.as_unsigned()) + "`";
    case JsonValue::Kind::kSigned:
      return "integer `" + std::to_string(value.as_signed()) + "`";
    case JsonValue::Kind::kFloat:
      return "floating point `" + float_text(value.as_float()) + "`";
    case JsonValue::Kind::kString:
      return describe_string(value.as_string());
    case JsonValue::Kind::kArray:
      return "sequence";
    case JsonValue::Kind::kObject:
      return "map";
  }
  return "value";
}

std::string invalid_type_text(const JsonValue& found, std::string_view expected) {
  std::string text = "invalid type: ";
  text += describe(found);
  text += ", expected ";
  text += expected;
  return text;
}

namespace {
std::string invalid_value_text(const JsonValue& found, std::string_view expected) {
  std::string text = "invalid value: ";
  text += describe(found);
  text += ", expected ";
  text += expected;
  return text;
}
}  // namespace

Expected<std::string> read_text(const JsonValue& value) {
  if (value.kind() != JsonValue::Kind::kString) {
    return unexpected(invalid_type_text(value, "a string"));
  }
  return value.as_string();
}

Expected<bool> read_boolean(const JsonValue& value) {
  if (value.kind() != JsonValue::Kind::kBoolean) {
    return unexpected(invalid_type_text(value, "a boolean"));
  }
  return value.as_boolean();
}

Expected<std::int64_t> read_signed(const JsonValue& value, std::int64_t min, std::int64_t max,
                                   std::string_view kind) {
  switch (value.kind()) {
    case JsonValue::Kind::kUnsigned:
      if (max >= 0 && value.as_unsigned() <= static_cast<std::uint64_t>(max)) {
        return static_cast<std::int64_t>(value.as_unsigned());
      }
      return unexpected(invalid_value_text(value, kind));
    case JsonValue::Kind::kSigned:
      if (value.as_signed() >= min && value.as_signed() <= max) return value.as_signed();
      return unexpected(invalid_value_text(value, kind));
    default:
      return unexpected(invalid_type_text(value, kind));
  }
}

Expected<std::uint64_t> read_unsigned(const JsonValue& value, std::uint64_t max,
                                      std::string_view kind) {
  switch (value.kind()) {
    case JsonValue::Kind::kUnsigned:
      if (value.as_unsigned() <= max) return value.as_unsigned();
      return unexpected(invalid_value_text(value, kind));
    case JsonValue::Kind::kSigned:
      return unexpected(invalid_value_text(value, kind));
    default:
      return unexpected(invalid_type_text(value, kind));
  }
}

}  // namespace qd::records
