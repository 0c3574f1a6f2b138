#pragma once
// Reading plain values out of a parsed JSON value, with the reasons the records use when a
// value is of the wrong kind or out of range. The record readers build on these, and the command
// dispatcher uses them for the arguments that are not records (texts, switches, window handles,
// heights, indexes).

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/expected.h"
#include "records/json_value.h"

namespace qd::records {

// What stood in the input, as the type errors name it: "null", "boolean `true`", "integer `5`",
// "floating point `1.0`", "string \"x\"", "sequence", "map".
std::string describe(const JsonValue& value);

// "invalid type: FOUND, expected EXPECTED".
std::string invalid_type_text(const JsonValue& found, std::string_view expected);

// A JSON string; else "invalid type: FOUND, expected a string".
Expected<std::string> read_text(const JsonValue& value);
// true or false; else "... expected a boolean".
Expected<bool> read_boolean(const JsonValue& value);
// An integer from min to max. Outside the range: "invalid value: integer `N`, expected KIND";
// a floating number or any other kind: "invalid type: FOUND, expected KIND". The kind is the
// name of the target type: "isize" for a 64-bit handle, "i32" for a 32-bit integer.
Expected<std::int64_t> read_signed(const JsonValue& value, std::int64_t min, std::int64_t max,
                                   std::string_view kind);
// The same for unsigned targets: "u32", "u64", "usize" for an index.
Expected<std::uint64_t> read_unsigned(const JsonValue& value, std::uint64_t max,
                                      std::string_view kind);

// null gives none; anything else goes to `read` (one of the readers above, or a record's).
template <class Read>
auto read_optional(const JsonValue& value, Read&& read)
    -> Expected<std::optional<typename std::invoke_result_t<Read, const JsonValue&>::value_type>> {
  using T = typename std::invoke_result_t<Read, const JsonValue&>::value_type;
  if (value.is_null()) return std::optional<T>();
  auto result = read(value);
  if (!result) return unexpected(std::move(result).error());
  return std::optional<T>(std::move(result).value());
}

}  // namespace qd::records
