#pragma once
// Command arguments: how a command's argument is found in the payload the shell hands over, and
// the error text the command is rejected with when the argument is missing or unreadable:
// "invalid args `KEY` for command `COMMAND`: REASON".

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/expected.h"
#include "records/json_value.h"
#include "records/record.h"

namespace qd::records {

// The arguments of one command call: a parsed JSON value (normally an object whose members are
// the argument keys), or raw bytes, which no command of the dock accepts.
class CommandPayload {
 public:
  struct Bytes {
    std::string data;
  };

  explicit CommandPayload(JsonValue arguments) : data_(std::move(arguments)) {}
  explicit CommandPayload(Bytes bytes) : data_(std::move(bytes)) {}

  bool is_bytes() const { return std::holds_alternative<Bytes>(data_); }
  // The parsed arguments, or nullptr for a bytes payload.
  const JsonValue* arguments() const { return std::get_if<JsonValue>(&data_); }

 private:
  std::variant<JsonValue, Bytes> data_;
};

// "invalid args `KEY` for command `COMMAND`: REASON".
std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view reason);

// The member KEY of the payload. The error is the reason alone: "command COMMAND missing required
// key KEY", or "command COMMAND expected a value for key KEY but the IPC call used a bytes
// payload".
Expected<const JsonValue*> find_required_arg(std::string_view command, std::string_view key,
                                             const CommandPayload& payload);
// The same for an argument that may be left out: nullptr when the key is missing.
Expected<const JsonValue*> find_optional_arg(std::string_view command, std::string_view key,
                                             const CommandPayload& payload);

// Decodes a required argument with `read` (a reader of value_readers.h, or any function from a
// JsonValue to an Expected); every failure comes back as the whole invalid-args text.
template <class Read>
auto read_command_arg_with(std::string_view command, std::string_view key,
                           const CommandPayload& payload, Read&& read)
    -> std::invoke_result_t<Read, const JsonValue&> {
  auto found = find_required_arg(command, key, payload);
  if (!found) return unexpected(invalid_args_text(command, key, found.error()));
  auto value = read(**found);
  if (!value) return unexpected(invalid_args_text(command, key, value.error()));
  return value;
}

// Decodes an argument that may be missing or null (both give none).
template <class Read>
auto read_optional_command_arg_with(std::string_view command, std::string_view key,
                                    const CommandPayload& payload, Read&& read)
    -> Expected<std::optional<typename std::invoke_result_t<Read, const JsonValue&>::value_type>> {
  using T = typename std::invoke_result_t<Read, const JsonValue&>::value_type;
  auto found = find_optional_arg(command, key, payload);
  if (!found) return unexpected(invalid_args_text(command, key, found.error()));
  if (*found == nullptr) return std::optional<T>();
  auto value = read_optional(**found, read);
  if (!value) return unexpected(invalid_args_text(command, key, value.error()));
  return value;
}

// A record argument (`config` of save_config, `data` of save_clipboard_library), read with the
// record's value reader.
template <Recorded T>
Expected<T> read_command_arg(std::string_view command, std::string_view key,
                             const CommandPayload& payload) {
  static_assert(Record<T>::operations & op::kCommandArgument,
                "this record is not a command argument");
  return read_command_arg_with(command, key, payload,
                               [](const JsonValue& value) { return from_value<T>(value); });
}

}  // namespace qd::records
