#include "shell/fronts/browser/sim_desktop_control.h"

#include <fmt/format.h>

#include "platform/sim/control.h"
#include "platform/text_encoding.h"
#include "records/json_value.h"
#include "records/record.h"
#include "records/value_readers.h"
#include "shell/app_handle.h"

namespace qd::shell {
namespace {

using records::JsonValue;
namespace sim = platform::sim;

// A member of the argument object read by `read`; the error names the argument.
template <class Read>
auto required(const JsonValue& args, const char* key, Read&& read)
    -> std::invoke_result_t<Read, const JsonValue&> {
  const JsonValue* value = args.find(key);
  if (value == nullptr) return unexpected(fmt::format("missing argument `{}`", key));
  auto result = read(*value);
  if (!result) return unexpected(fmt::format("argument `{}`: {}", key, result.error()));
  return result;
}

Expected<std::int64_t> read_handle(const JsonValue& value) {
  return records::read_signed(value, INT64_MIN, INT64_MAX, "isize");
}

Expected<std::int32_t> read_coordinate(const JsonValue& value) {
  auto number = records::read_signed(value, INT32_MIN, INT32_MAX, "i32");
  if (!number) return unexpected(number.error());
  return static_cast<std::int32_t>(*number);
}

std::string json_list(const std::vector<std::string>& items) {
  return "[" + fmt::format("{}", fmt::join(items, ",")) + "]";
}

std::string json_strings(const std::vector<std::string>& texts) {
  std::vector<std::string> quoted;
  for (const std::string& text : texts) quoted.push_back(records::json_quote(text));
  return json_list(quoted);
}

std::string json_rect(const platform::Rect& r) {
  return fmt::format(R"({{"left":{},"top":{},"right":{},"bottom":{}}})", r.left, r.top, r.right,
                     r.bottom);
}

std::string json_message(const sim::PostedMessage& m) {
  return fmt::format(R"({{"hwnd":{},"thread_id":{},"message":{},"wparam":{},"lparam":{}}})", m.hwnd,
                     m.thread_id, m.message, m.wParam, m.lParam);
}

std::string log_json() {
  const sim::Log log = sim::log();
  std::vector<std::string> launches, posted, broadcasts, app_bars, registry;
  for (const sim::LaunchRecord& l : log.launches) {
    launches.push_back(fmt::format(
        R"({{"program":{},"arguments":{},"command_line":{},"creation_flags":{},"waited":{},"exit_code":{}}})",
        records::json_quote(l.program), json_strings(l.arguments),
        records::json_quote(l.command_line), l.creation_flags, l.waited,
        l.exit_code ? std::to_string(*l.exit_code) : "null"));
  }
  for (const sim::PostedMessage& m : log.posted_messages) posted.push_back(json_message(m));
  for (const sim::PostedMessage& m : log.broadcasts) broadcasts.push_back(json_message(m));
  for (const sim::AppBarMessage& a : log.app_bar_messages) {
    app_bars.push_back(fmt::format(R"({{"message":{},"hwnd":{},"edge":{},"rect":{}}})", a.message,
                                   a.data.hWnd, a.data.uEdge, json_rect(a.data.rc)));
  }
  for (const sim::RegistryWrite& w : log.registry_writes) {
    registry.push_back(fmt::format(R"({{"operation":{},"key":{},"name":{},"data":{}}})",
                                   records::json_quote(w.operation), records::json_quote(w.key),
                                   records::json_quote(w.name), records::json_quote(w.data)));
  }
  return fmt::format(
      R"({{"launches":{},"posted_messages":{},"broadcasts":{},"app_bars":{},"registry_writes":{},"pasted_texts":{},"web_requests":{}}})",
      json_list(launches), json_list(posted), json_list(broadcasts), json_list(app_bars),
      json_list(registry), json_strings(log.pasted_texts), json_strings(log.web_requests));
}

std::string windows_json() {
  std::vector<std::string> windows;
  for (const sim::WindowInfo& w : sim::list_windows()) {
    windows.push_back(fmt::format(
        R"({{"hwnd":{},"title":{},"process_id":{},"visible":{},"minimized":{},"ignore_cursor":{},"shell_window":{},"rect":{},"typed_text":{}}})",
        w.hwnd, records::json_quote(platform::utf8_from_utf16(w.title)), w.process_id, w.visible,
        w.minimized, w.ignore_cursor, w.shell_window, json_rect(w.rect),
        records::json_quote(w.typed_text)));
  }
  return json_list(windows);
}

Expected<std::string> add_window(const JsonValue& args) {
  sim::WindowSpec spec;
  if (const JsonValue* title = args.find("title")) {
    auto text = records::read_text(*title);
    if (!text) return unexpected("argument `title`: " + text.error());
    spec.title = platform::utf16_from_utf8(*text);
  }
  if (const JsonValue* visible = args.find("visible")) {
    auto flag = records::read_boolean(*visible);
    if (!flag) return unexpected("argument `visible`: " + flag.error());
    spec.visible = *flag;
  }
  if (const JsonValue* rect = args.find("rect")) {
    auto left = required(*rect, "left", read_coordinate);
    auto top = required(*rect, "top", read_coordinate);
    auto right = required(*rect, "right", read_coordinate);
    auto bottom = required(*rect, "bottom", read_coordinate);
    for (const auto* side : {&left, &top, &right, &bottom}) {
      if (!*side) return unexpected("argument `rect`: " + side->error());
    }
    spec.rect = {*left, *top, *right, *bottom};
  }
  return fmt::format(R"({{"hwnd":{}}})", sim::add_window(spec));
}

// The answer the simulated web gives for one address from now on, in place of a real request.
Expected<std::string> set_web_answer(const JsonValue& args) {
  auto url = required(args, "url", records::read_text);
  if (!url) return unexpected(url.error());
  auto status = required(args, "status", [](const JsonValue& value) -> Expected<std::uint64_t> {
    auto number = records::read_unsigned(value, 599, "an HTTP status");
    if (number && *number < 100) {
      return unexpected(
          fmt::format("invalid value: integer `{}`, expected an HTTP status", *number));
    }
    return number;
  });
  if (!status) return unexpected(status.error());
  auto body = required(args, "body", records::read_text);
  if (!body) return unexpected(body.error());
  sim::set_web_answer(*url, {static_cast<long>(*status), *body});
  return std::string("null");
}

// A copied text, with the marks a password manager puts beside it when they are given:
// `exclude_from_monitor_processing` (true: the format is there) and
// `can_include_in_clipboard_history` (the DWORD the format holds).
Expected<std::string> set_clipboard_text(const JsonValue& args) {
  auto text = required(args, "text", records::read_text);
  if (!text) return unexpected(text.error());
  platform::ClipboardMarks marks;
  if (const JsonValue* exclude = args.find("exclude_from_monitor_processing")) {
    auto flag = records::read_boolean(*exclude);
    if (!flag) return unexpected("argument `exclude_from_monitor_processing`: " + flag.error());
    marks.exclude_from_monitor_processing = *flag;
  }
  if (const JsonValue* history = args.find("can_include_in_clipboard_history")) {
    auto value = records::read_unsigned(*history, UINT32_MAX, "u32");
    if (!value) return unexpected("argument `can_include_in_clipboard_history`: " + value.error());
    marks.can_include_in_clipboard_history = static_cast<std::uint32_t>(*value);
  }
  sim::set_clipboard_text(*text, marks);
  return std::string("null");
}

Expected<std::string> done(const Status& status) {
  if (!status) return unexpected(status.error());
  return std::string("null");
}

}  // namespace

Expected<std::string> SimDesktopControl::run(const AppHandle& app, std::string_view action,
                                             std::string_view arguments_json) {
  auto parsed = records::parse_json_value(arguments_json);
  if (!parsed) return unexpected("invalid arguments: " + parsed.error().message);
  const JsonValue& args = *parsed;

  if (action == "set_clipboard_text") return set_clipboard_text(args);
  if (action == "get_clipboard_text") {
    const auto text = sim::clipboard_text();
    return text ? records::json_quote(*text) : std::string("null");
  }
  if (action == "add_window") return add_window(args);
  if (action == "set_foreground") {
    auto hwnd = required(args, "hwnd", read_handle);
    if (!hwnd) return unexpected(hwnd.error());
    return done(sim::set_foreground(*hwnd));
  }
  if (action == "type") {
    auto text = required(args, "text", records::read_text);
    if (!text) return unexpected(text.error());
    return done(sim::type_keys(*text));
  }
  if (action == "list_windows") return windows_json();
  if (action == "tray_menu") {
    auto id = required(args, "id", records::read_text);
    if (!id) return unexpected(id.error());
    if (!app.activate_tray_menu_item(*id))
      return unexpected(fmt::format("no tray menu item `{}`", *id));
    return std::string("null");
  }
  if (action == "log") return log_json();
  if (action == "http") return set_web_answer(args);
  return unexpected(fmt::format("unknown action `{}`", action));
}

}  // namespace qd::shell
