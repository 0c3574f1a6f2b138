#include "shell/fronts/browser/sim_desktop_control.h"

#include <fmt/format.h>

#include "platform/sim/control.h"
#include "platform/text_encoding.h"
#include "shell/app_handle.h"
#include "shell/flat_json.h"

namespace qd::shell {
namespace {

using Arguments = std::map<std::string, FlatValue>;
namespace sim = platform::sim;

template <class T>
Expected<T> required(const Arguments& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end()) return unexpected(fmt::format("missing argument `{}`", key));
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return unexpected(fmt::format("argument `{}` has the wrong type", key));
}

template <class T>
T optional_or(const Arguments& args, const char* key, T fallback) {
  const auto it = args.find(key);
  if (it == args.end()) return fallback;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : fallback;
}

std::string json_list(const std::vector<std::string>& items) {
  return "[" + fmt::format("{}", fmt::join(items, ",")) + "]";
}

std::string json_strings(const std::vector<std::string>& texts) {
  std::vector<std::string> quoted;
  for (const std::string& text : texts) quoted.push_back(quote_json_string(text));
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
        quote_json_string(l.program), json_strings(l.arguments), quote_json_string(l.command_line),
        l.creation_flags, l.waited, l.exit_code ? std::to_string(*l.exit_code) : "null"));
  }
  for (const sim::PostedMessage& m : log.posted_messages) posted.push_back(json_message(m));
  for (const sim::PostedMessage& m : log.broadcasts) broadcasts.push_back(json_message(m));
  for (const sim::AppBarMessage& a : log.app_bar_messages) {
    app_bars.push_back(fmt::format(R"({{"message":{},"hwnd":{},"edge":{},"rect":{}}})", a.message,
                                   a.data.hWnd, a.data.uEdge, json_rect(a.data.rc)));
  }
  for (const sim::RegistryWrite& w : log.registry_writes) {
    registry.push_back(fmt::format(R"({{"operation":{},"key":{},"name":{},"data":{}}})",
                                   quote_json_string(w.operation), quote_json_string(w.key),
                                   quote_json_string(w.name), quote_json_string(w.data)));
  }
  return fmt::format(
      R"({{"launches":{},"posted_messages":{},"broadcasts":{},"app_bars":{},"registry_writes":{},"pasted_texts":{}}})",
      json_list(launches), json_list(posted), json_list(broadcasts), json_list(app_bars),
      json_list(registry), json_strings(log.pasted_texts));
}

std::string windows_json() {
  std::vector<std::string> windows;
  for (const sim::WindowInfo& w : sim::list_windows()) {
    windows.push_back(fmt::format(
        R"({{"hwnd":{},"title":{},"process_id":{},"visible":{},"minimized":{},"ignore_cursor":{},"shell_window":{},"rect":{}}})",
        w.hwnd, quote_json_string(platform::utf8_from_utf16(w.title)), w.process_id, w.visible,
        w.minimized, w.ignore_cursor, w.shell_window, json_rect(w.rect)));
  }
  return json_list(windows);
}

Expected<std::string> add_window(const Arguments& args) {
  sim::WindowSpec spec;
  spec.title = platform::utf16_from_utf8(optional_or<std::string>(args, "title", ""));
  spec.visible = optional_or<bool>(args, "visible", true);
  if (const auto it = args.find("rect"); it != args.end()) {
    const auto* raw = std::get_if<RawJson>(&it->second);
    if (raw == nullptr) return unexpected(std::string("argument `rect` has the wrong type"));
    auto rect = read_flat_object(raw->text);
    if (!rect) return unexpected("argument `rect`: " + rect.error());
    const auto side = [&](const char* key) -> Expected<std::int32_t> {
      auto value = required<std::int64_t>(*rect, key);
      if (!value) return unexpected("argument `rect`: " + value.error());
      return static_cast<std::int32_t>(*value);
    };
    auto left = side("left"), top = side("top"), right = side("right"), bottom = side("bottom");
    for (const auto* part : {&left, &top, &right, &bottom}) {
      if (!*part) return unexpected(part->error());
    }
    spec.rect = {*left, *top, *right, *bottom};
  }
  return fmt::format(R"({{"hwnd":{}}})", sim::add_window(spec));
}

Expected<std::string> done(const Status& status) {
  if (!status) return unexpected(status.error());
  return std::string("null");
}

}  // namespace

Expected<std::string> SimDesktopControl::run(const AppHandle& app, std::string_view action,
                                             std::string_view arguments_json) {
  auto parsed = read_flat_object(arguments_json);
  if (!parsed) return unexpected("invalid arguments: " + parsed.error());
  const Arguments& args = *parsed;

  if (action == "set_clipboard_text") {
    auto text = required<std::string>(args, "text");
    if (!text) return unexpected(text.error());
    sim::set_clipboard_text(*text);
    return std::string("null");
  }
  if (action == "get_clipboard_text") {
    const auto text = sim::clipboard_text();
    return text ? quote_json_string(*text) : std::string("null");
  }
  if (action == "add_window") return add_window(args);
  if (action == "set_foreground") {
    auto hwnd = required<std::int64_t>(args, "hwnd");
    if (!hwnd) return unexpected(hwnd.error());
    return done(sim::set_foreground(*hwnd));
  }
  if (action == "type") {
    auto text = required<std::string>(args, "text");
    if (!text) return unexpected(text.error());
    return done(sim::type_keys(*text));
  }
  if (action == "list_windows") return windows_json();
  if (action == "tray_menu") {
    auto id = required<std::string>(args, "id");
    if (!id) return unexpected(id.error());
    if (!app.activate_tray_menu_item(*id)) return unexpected(fmt::format("no tray menu item `{}`", *id));
    return std::string("null");
  }
  if (action == "log") return log_json();
  return unexpected(fmt::format("unknown action `{}`", action));
}

}  // namespace qd::shell
