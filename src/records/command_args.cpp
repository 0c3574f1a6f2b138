/*
 * Holds the arguments of one command call as a parsed tree, JSON text or bytes, and finds single
 * arguments in them by key. A text body is scanned into member spans when the payload is made;
 * later lookups go from key to span, and find() parses a span into a tree when it is first asked
 * for. Those trees are cached under the payload's mutex, while the text and the spans stay fixed
 * after construction and are read without it.
 */
#include "records/command_args.h"

#include <algorithm>

namespace qd::records {
std::string take_call_text(std::size_t size) {
  std::string text;
  if (size >= kKeptLargeTextBytes) text = take_large_text(size);
  text.resize(size);
  return text;
}

std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

Expected<CommandPayload, ReadError> CommandPayload::from_text(std::string text) {
  auto kept = std::make_unique<Text>();
  kept->text = std::move(text);
  kept->length = kept->text.size();
  auto members = check_json_text(kept->text);
  // On failure `kept` is destroyed on return, and its destructor gives the text back.
  if (!members) return unexpected(std::move(members).error());
  kept->members = std::move(*members);
  kept->parsed.resize(kept->members.size());
  return CommandPayload(std::move(kept));
}

CommandPayload CommandPayload::from_checked_text(std::string text, std::size_t offset,
                                                 std::size_t length) {
  auto kept = std::make_unique<Text>();
  kept->text = std::move(text);
  // Clamping keeps substr() in arguments() within the text: offset 120 and length 50 on a 100-byte
  // text become 100 and 0, which leaves an empty argument text.
  kept->offset = std::min(offset, kept->text.size());
  kept->length = std::min(length, kept->text.size() - kept->offset);
  kept->members = checked_object_members(kept->arguments());
  kept->parsed.resize(kept->members.size());
  return CommandPayload(std::move(kept));
}

// The text was checked when the payload was made, so parsing it again cannot fail.
const JsonValue* CommandPayload::arguments() const {
  if (const auto* value = std::get_if<JsonValue>(&data_)) return value;
  const auto* text = std::get_if<std::unique_ptr<Text>>(&data_);
  if (text == nullptr) return nullptr;
  Text& kept = **text;
  std::lock_guard lock(kept.mutex);
  // Parsing happens under the lock, so two threads asking at once get the same tree.
  if (!kept.whole) kept.whole = std::make_unique<JsonValue>(*parse_json_value(kept.arguments()));
  return kept.whole.get();
}

const JsonValue* CommandPayload::find(std::string_view key) const {
  if (const auto* value = std::get_if<JsonValue>(&data_)) return value->find(key);
  const auto* text = std::get_if<std::unique_ptr<Text>>(&data_);
  if (text == nullptr) return nullptr;
  Text& kept = **text;
  const auto index = last_member_index(kept, key);
  if (!index) return nullptr;
  std::lock_guard lock(kept.mutex);
  // `parsed` has one slot per member, so the index serves both lists. Of a key given twice, the
  // slot of the last one is filled.
  auto& parsed = kept.parsed[*index];
  if (!parsed) {
    const MemberSpan& span = kept.members[*index];
    parsed = std::make_unique<JsonValue>(
        *parse_json_value(kept.arguments().substr(span.offset, span.length)));
  }
  return parsed.get();
}

std::optional<std::string_view> CommandPayload::member_text(std::string_view key) const {
  const auto* text = std::get_if<std::unique_ptr<Text>>(&data_);
  if (text == nullptr) return std::nullopt;
  const Text& kept = **text;
  const auto index = last_member_index(kept, key);
  if (!index) return std::nullopt;
  // The result is a view into the kept text, so it must not outlive the payload.
  const MemberSpan& span = kept.members[*index];
  return kept.arguments().substr(span.offset, span.length);
}

std::optional<std::size_t> CommandPayload::last_member_index(const Text& text,
                                                             std::string_view key) {
  const MemberSpan* member = last_member(text.members, key);
  if (member == nullptr) return std::nullopt;
  return static_cast<std::size_t>(member - text.members.data());
}

namespace {
Expected<const JsonValue*> find_arg(std::string_view command, std::string_view key,
                                    const CommandPayload& payload, bool required) {
  // Tested first because find() answers nullptr for bytes too, which would pass as a left-out
  // argument when `required` is false.
  if (payload.is_bytes()) {
    return unexpected("command " + std::string(command) + " expected a value for key " +
                      std::string(key) + " but the IPC call used a bytes payload");
  }
  const JsonValue* value = payload.find(key);
  // An argument given as JSON null is found as a null value, not as nullptr, so it does not count
  // as missing.
  if (value == nullptr && required) {
    return unexpected("command " + std::string(command) + " missing required key " +
                      std::string(key));
  }
  return value;
}
}  // namespace

Expected<const JsonValue*> find_required_arg(std::string_view command, std::string_view key,
                                             const CommandPayload& payload) {
  return find_arg(command, key, payload, true);
}

Expected<const JsonValue*> find_optional_arg(std::string_view command, std::string_view key,
                                             const CommandPayload& payload) {
  return find_arg(command, key, payload, false);
}

}  // namespace qd::records
