#pragma once
// Command arguments: how a command's argument is found in the payload the shell hands over, and
// the error text the command is rejected with when the argument is missing or unreadable:
// "invalid args `KEY` for command `COMMAND`: REASON".

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "records/json_value.h"
#include "records/kept_text.h"
#include "records/read_error.h"
#include "records/record.h"
#include "records/text_reader.h"

namespace qd::records {

// A string of `size` bytes to read a call's text into, its bytes left as they are: a large call
// is read into a kept string (kept_text.h), which the payload made of it gives back when it ends,
// and only bytes past that string's own size are cleared.
std::string take_call_text(std::size_t size);

// The arguments of one command call: a parsed JSON value (normally an object whose members are
// the argument keys), the call's JSON text, or raw bytes, which no command of the dock accepts.
//
// The text form keeps a body as it came (a clipboard library is over a hundred megabytes): it is
// checked whole when the payload is made, a record argument is read straight from its text, and
// any other argument is parsed alone when it is first asked for.
class CommandPayload {
 public:
  struct Bytes {
    std::string data;
  };

  explicit CommandPayload(JsonValue arguments) : data_(std::move(arguments)) {}
  explicit CommandPayload(Bytes bytes) : data_(std::move(bytes)) {}
  // The arguments as JSON text, taken over without a copy and checked as parse_json_value reads
  // it: on failure the error is the parser's.
  static Expected<CommandPayload, ReadError> from_text(std::string text);
  // Arguments that are the `length` bytes at `offset` of a larger text already checked whole
  // (check_json_text), such as the message that carries a call: taken over without a second check.
  static CommandPayload from_checked_text(std::string text, std::size_t offset, std::size_t length);

  bool is_bytes() const { return std::holds_alternative<Bytes>(data_); }
  // The whole parsed arguments, or nullptr for a bytes payload.
  const JsonValue* arguments() const;
  // The argument KEY (of a key given twice, the last), or nullptr when it is missing, the
  // arguments are not an object, or the payload is bytes.
  const JsonValue* find(std::string_view key) const;
  // The text of the argument KEY's value (the last given) in a text payload; none for a missing
  // key or another form of payload.
  std::optional<std::string_view> member_text(std::string_view key) const;

 private:
  struct Text {
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { give_back_large_text(std::move(text)); }

    std::string text;
    std::size_t offset = 0;  // where the arguments lie in the text
    std::size_t length = 0;
    std::vector<MemberSpan> members;  // in text order, their offsets counted from `offset`
    std::string_view arguments() const { return std::string_view(text).substr(offset, length); }
    // Values parsed on first use, kept while the payload lives: callers hold pointers to them.
    std::mutex mutex;
    std::unique_ptr<JsonValue> whole;
    std::vector<std::unique_ptr<JsonValue>> parsed;  // one per member
  };
  explicit CommandPayload(std::unique_ptr<Text> text) : data_(std::move(text)) {}
  // The position in text.members of the last member named KEY.
  static std::optional<std::size_t> last_member_index(const Text& text, std::string_view key);

  std::variant<JsonValue, Bytes, std::unique_ptr<Text>> data_;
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
  if (const auto text = payload.member_text(key)) {
    // Straight from the call's text: one pass, each string copied once.
    TextReader reader(*text);
    T record{};
    if (Codec<T>::read(reader, record) && reader.finish()) return record;
    // On faulty input the two readers part ways (a member given twice is refused here and its
    // last value kept by the tree; errors are met in another order): the tree's answer stands.
  }
  return read_command_arg_with(command, key, payload,
                               [](const JsonValue& value) { return from_value<T>(value); });
}

}  // namespace qd::records
