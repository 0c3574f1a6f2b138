#include "shell/fronts/webview2/message_framing.h"

#include "records/record.h"

namespace qd::shell::webview2 {
namespace {

constexpr std::uint64_t kLargestId = std::uint64_t{1} << 53;  // exact in a page's numbers

std::optional<std::uint64_t> read_id(const std::optional<records::JsonValue>& id) {
  if (!id) return std::nullopt;
  if (id->kind() == records::JsonValue::Kind::kUnsigned && id->as_unsigned() <= kLargestId) {
    return id->as_unsigned();
  }
  return std::nullopt;
}

// A member's value parsed alone (the message has been checked whole).
std::optional<records::JsonValue> value_of(std::string_view json,
                                           const records::MemberSpan* member) {
  if (member == nullptr) return std::nullopt;
  auto value = records::parse_json_value(json.substr(member->offset, member->length));
  if (!value) return std::nullopt;
  return std::move(*value);
}

}  // namespace

Expected<PageCall, BadMessage> read_page_call(std::string json) {
  auto members = records::check_json_text(json);
  if (!members) return unexpected(BadMessage{std::nullopt, "not JSON: " + members.error().message});
  const auto start = json.find_first_not_of(" \t\n\r");
  if (start == std::string::npos || json[start] != '{') {
    return unexpected(BadMessage{std::nullopt, "not an object"});
  }
  const auto id = read_id(value_of(json, records::last_member(*members, "id")));
  if (!id) return unexpected(BadMessage{std::nullopt, "no call id"});
  const auto command = value_of(json, records::last_member(*members, "cmd"));
  if (!command || command->kind() != records::JsonValue::Kind::kString ||
      command->as_string().empty()) {
    return unexpected(BadMessage{id, "the call names no command"});
  }
  const records::MemberSpan* args = records::last_member(*members, "args");
  if (args == nullptr) {
    return PageCall{*id, command->as_string(),
                    records::CommandPayload(records::JsonValue(records::JsonValue::Object{}))};
  }
  return PageCall{*id, command->as_string(),
                  records::CommandPayload::from_checked_text(std::move(json), args->offset,
                                                             args->length)};
}

std::string answer_message(std::uint64_t id, const Answer& answer) {
  std::string text = "{\"id\":" + std::to_string(id);
  if (answer.ok) {
    text.reserve(text.size() + answer.head.size() + answer.body.size() + 8);
    text += ",\"ok\":";
    text += answer.head.view();
    text += answer.body;
  } else {
    text += ",\"err\":";
    text += records::json_quote(answer.body);
  }
  text += '}';
  return text;
}

std::string event_message(const EventMessage& event) {
  std::string text = "{\"event\":" + records::json_quote(event.event) + ",\"payload\":";
  text.reserve(text.size() + event.payload_size() + 1);
  text += event.head.view();
  text += event.payload;
  text += '}';
  return text;
}

}  // namespace qd::shell::webview2
