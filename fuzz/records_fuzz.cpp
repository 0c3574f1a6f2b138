// Any text given to the readers of the configuration, the clipboard library and the update
// manifest ends in a record or in a placed error, never in a crash. A record that is read is
// written again, compact and pretty, and must read back to the same value, also through the
// parsed-value path that command arguments take, and a call's body kept as text answers as its
// parsed tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/records.h"

namespace {

using namespace qd::records;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// An error names its place: " at line L column C", with the place inside the text.
void check_error(const ReadError& error, std::string_view text) {
  const std::string suffix =
      " at line " + std::to_string(error.line) + " column " + std::to_string(error.column);
  require(error.line >= 1);
  require(error.message.size() > suffix.size());
  require(error.message.compare(error.message.size() - suffix.size(), suffix.size(), suffix) == 0);
  std::size_t line_start = 0;
  for (std::size_t line = 1; line < error.line; ++line) {
    line_start = text.find('\n', line_start);
    require(line_start != std::string_view::npos);
    ++line_start;
  }
  require(line_start + error.column <= text.size());
}

template <class T>
void check_round_trip(std::string_view text) {
  auto read = from_json<T>(text);
  if (!read) {
    check_error(read.error(), text);
    return;
  }
  // The text reader refuses repeated members, so when it succeeds the tree (which keeps the last
  // of a repeated key) holds the same members, and the value reader must agree with it.
  if (auto parsed = parse_json_value(text)) {
    auto same = from_value<T>(*parsed);
    require(same && *same == *read);
  }
  const std::string compact = to_json(*read);
  auto from_compact = from_json<T>(compact);
  require(from_compact && *from_compact == *read);

  auto from_pretty = from_json<T>(to_json_pretty(*read));
  require(from_pretty && *from_pretty == *read);

  auto tree = parse_json_value(compact);
  require(static_cast<bool>(tree));
  auto from_tree = from_value<T>(*tree);
  require(from_tree && *from_tree == *read);
}

template <class T>
void require_same(const qd::Expected<T>& a, const qd::Expected<T>& b) {
  require(a.has_value() == b.has_value());
  require(a ? *a == *b : a.error() == b.error());
}

// A call's body kept as text answers every argument as its parsed tree does.
void check_text_payload(const std::string& body) {
  auto tree = parse_json_value(body);
  auto kept = CommandPayload::from_text(body);
  require(tree.has_value() == kept.has_value());
  if (!tree) {
    require(kept.error().message == tree.error().message);
    return;
  }
  const CommandPayload parsed(std::move(*tree));
  require_same(read_command_arg<AppConfig>("save_config", "config", *kept),
               read_command_arg<AppConfig>("save_config", "config", parsed));
  require_same(read_command_arg<ClipboardLibraryData>("save_clipboard_library", "data", *kept),
               read_command_arg<ClipboardLibraryData>("save_clipboard_library", "data", parsed));
  require_same(read_command_arg_with("launch_app", "data", *kept, read_text),
               read_command_arg_with("launch_app", "data", parsed, read_text));
}

// Whatever the parsed-value reader makes of the text, the records' value readers must answer.
void check_parsed_value(std::string_view text) {
  check_text_payload(std::string(text));
  check_text_payload("{\"config\":" + std::string(text) + ",\"data\":" + std::string(text) + "}");
  auto tree = parse_json_value(text);
  if (!tree) {
    check_error(tree.error(), text);
    return;
  }
  const CommandPayload payload(JsonValue(JsonValue::Object{{"config", *tree}, {"data", *tree}}));
  if (auto config = read_command_arg<AppConfig>("save_config", "config", payload)) {
    require(*from_json<AppConfig>(to_json(*config)) == *config);
  }
  if (auto library =
          read_command_arg<ClipboardLibraryData>("save_clipboard_library", "data", payload)) {
    require(*from_json<ClipboardLibraryData>(to_json(*library)) == *library);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_round_trip<AppConfig>(text);
  check_round_trip<ClipboardLibraryData>(text);
  auto manifest = from_json<LatestJson>(text);
  if (!manifest) check_error(manifest.error(), text);
  check_parsed_value(text);
  return 0;
}
