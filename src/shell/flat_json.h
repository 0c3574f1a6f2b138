#pragma once
// The little JSON the shell itself reads and writes: the flat argument objects of its own page
// functions and error texts as JSON strings.
// TODO(records): replace both with the records library's reader and writer once it is on main.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"

namespace qd::shell {

// A nested object or array, kept as its JSON text (read it again with read_flat_object).
struct RawJson {
  std::string text;
};

// A member of a flat object: null, a boolean, an integer, a string, or nested JSON as text.
using FlatValue = std::variant<std::nullptr_t, bool, std::int64_t, std::string, RawJson>;

Expected<std::map<std::string, FlatValue>> read_flat_object(std::string_view text);

// The text as a JSON string, quotes included.
std::string quote_json_string(std::string_view text);

}  // namespace qd::shell
