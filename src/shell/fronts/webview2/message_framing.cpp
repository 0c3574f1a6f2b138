#include "shell/fronts/webview2/message_framing.h"

#include "records/record.h"

namespace qd::shell::webview2 {
namespace {

constexpr std::uint64_t kLargestId = std::uint64_t{1} << 53;  // exact in a page's numbers

std::optional<std::uint64_t> read_id(const records::JsonValue* id) {
  if (id == nullptr) return std::nullopt;
  if (id->kind() == records::JsonValue::Kind::kUnsigned && id->as_unsigned() <= kLargestId) {
    return id->as_unsigned();
  }
  return std::nullopt;
}

}  // namespace

Expected<PageCall, BadMessage> read_page_call(std::string_view json) {
  auto message = records::parse_json_value(json);
  if (!message) return unexpected(BadMessage{std::nullopt, "not JSON: " + message.error().message});
  if (!message->is_object()) return unexpected(BadMessage{std::nullopt, "not an object"});
  const auto id = read_id(message->find("id"));
  if (!id) return unexpected(BadMessage{std::nullopt, "no call id"});
  const records::JsonValue* command = message->find("cmd");
  if (command == nullptr || command->kind() != records::JsonValue::Kind::kString ||
      command->as_string().empty()) {
    return unexpected(BadMessage{id, "the call names no command"});
  }
  PageCall call;
  call.id = *id;
  call.command = command->as_string();
  const records::JsonValue* args = message->find("args");
  call.args = args ? *args : records::JsonValue(records::JsonValue::Object{});
  return call;
}

std::string answer_message(std::uint64_t id, const Answer& answer) {
  std::string text = "{\"id\":" + std::to_string(id);
  if (answer.ok) {
    text += ",\"ok\":";
    text += answer.body;
  } else {
    text += ",\"err\":";
    text += records::json_quote(answer.body);
  }
  text += '}';
  return text;
}

std::string event_message(const EventMessage& event) {
  return "{\"event\":" + records::json_quote(event.event) + ",\"payload\":" + event.payload + "}";
}

}  // namespace qd::shell::webview2
