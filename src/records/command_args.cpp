#include "records/command_args.h"

namespace qd::records {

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

namespace {
Expected<const JsonValue*> find_arg(std::string_view command, std::string_view key,
                                    const CommandPayload& payload, bool required) {
  const JsonValue* arguments = payload.arguments();
  if (arguments == nullptr) {
    return unexpected("command " + std::string(command) + " expected a value for key " +
                      std::string(key) + " but the IPC call used a bytes payload");
  }
  const JsonValue* value = arguments->find(key);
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
