#include "shell/app_handle.h"

#include "shell/app_core.h"

namespace qd::shell {

const manifest::AppManifest& AppHandle::manifest() const { return core_->manifest; }

const std::optional<manifest::RgbaImage>& AppHandle::default_window_icon() const {
  return core_->manifest.default_window_icon;
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  std::lock_guard lock(core_->windows_mutex);
  const auto it = core_->windows.find(label);
  if (it == core_->windows.end()) return std::nullopt;
  return Window(core_, it->second);
}

std::vector<Window> AppHandle::windows() const {
  std::lock_guard lock(core_->windows_mutex);
  std::vector<Window> all;
  for (const auto& [label, record] : core_->windows) all.emplace_back(core_, record);
  return all;
}

Expected<Window> AppHandle::create_window(const manifest::WindowDefinition& definition) const {
  auto ran = core_->loop.run_sync([&] { return core_->create_window(definition); });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*ran);
}

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Status AppHandle::emit(std::string_view event, std::string payload_json) const {
  return emit(event, SharedText(), std::move(payload_json));
}

Status AppHandle::emit(std::string_view event, SharedText head, std::string tail_json) const {
  if (!is_valid_event_name(event)) {
    return unexpected(std::string(
        "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
  }
  core_->events.emit(event, std::move(head), std::move(tail_json));
  return {};
}

Expected<std::vector<Monitor>> AppHandle::available_monitors() const {
  auto ran = core_->loop.run_sync([&] { return core_->desktop->monitors(); });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*ran);
}

Expected<std::optional<Monitor>> AppHandle::primary_monitor() const {
  auto ran = core_->loop.run_sync([&] { return core_->desktop->primary_monitor(); });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*ran);
}

Expected<CursorPosition> AppHandle::cursor_position() const {
  auto ran = core_->loop.run_sync([&] { return core_->desktop->cursor_position(); });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*ran);
}

Status AppHandle::add_tray_icon(TrayIcon tray) const {
  {
    std::lock_guard lock(core_->tray_mutex);
    for (const TrayIcon& existing : core_->trays) {
      if (existing.id == tray.id) return unexpected("a tray icon with the id `" + tray.id + "` exists");
    }
    core_->trays.push_back(tray);
  }
  if (core_->tray_presenter) core_->tray_presenter->show(*this, tray);
  return {};
}

std::vector<TrayIcon> AppHandle::tray_icons() const {
  std::lock_guard lock(core_->tray_mutex);
  return core_->trays;
}

bool AppHandle::activate_tray_menu_item(std::string_view item_id) const {
  MenuEventHandler handler;
  {
    std::lock_guard lock(core_->tray_mutex);
    for (const TrayIcon& tray : core_->trays) {
      for (const MenuItem& item : tray.menu) {
        if (item.id == item_id && item.enabled) handler = tray.on_menu_event;
      }
    }
  }
  if (!handler) return false;
  return core_->loop.post([app = *this, handler, event = MenuEvent{std::string(item_id)}] {
    handler(app, event);
  });
}

bool AppHandle::end_session() const {
  SessionEndHandler handler;
  {
    std::lock_guard lock(core_->tray_mutex);
    for (const TrayIcon& tray : core_->trays) {
      if (tray.on_session_end) {
        handler = tray.on_session_end;
        break;
      }
    }
  }
  if (!handler) return false;
  return core_->loop.post([app = *this, handler] { handler(app); });
}

void AppHandle::spawn(std::function<void()> task) const { core_->tasks.spawn(std::move(task)); }

Status AppHandle::run_on_main_thread(std::function<void()> work) const {
  return core_->loop.run_sync(work);
}

bool AppHandle::on_main_thread() const { return core_->loop.is_loop_thread(); }

void AppHandle::exit(int code) const { core_->loop.request_exit(code); }

std::shared_ptr<void> AppHandle::managed_state(std::type_index type) const {
  const auto it = core_->managed.find(type);
  return it == core_->managed.end() ? nullptr : it->second;
}

}  // namespace qd::shell
