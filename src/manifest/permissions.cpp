#include "manifest/permissions.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include <fmt/format.h>

namespace qd::manifest {
namespace {

struct ModuleSpec {
  const char* name;
  std::vector<std::string> commands;
  std::vector<std::string> default_commands;  // the members of the module's default set
};

// The shell's page functions, module by module. The window and webview modules list the queries
// of their default sets first, then the functions that change a window or a webview.
std::vector<ModuleSpec> shell_modules() {
  std::vector<std::string> app_default = {"version",          "name",
                                          "shell_version",    "identifier",
                                          "bundle_type",      "register_listener",
                                          "remove_listener",  "supports_multiple_windows"};
  std::vector<std::string> app = app_default;
  for (const char* c : {"app_hide", "app_show", "default_window_icon", "exit",
                        "fetch_data_store_identifiers", "remove_data_store", "set_app_theme",
                        "set_dock_visibility"}) {
    app.emplace_back(c);
  }

  std::vector<std::string> event = {"listen", "unlisten", "emit", "emit_to"};
  std::vector<std::string> image = {"new", "from_bytes", "from_path", "rgba", "size"};
  std::vector<std::string> menu = {
      "new",         "append",     "prepend",   "insert",         "remove",
      "remove_at",   "items",      "get",       "popup",          "create_default",
      "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
      "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};
  std::vector<std::string> path = {"resolve_directory", "resolve", "normalize", "join",
                                   "dirname",           "extname", "basename",  "is_absolute"};
  std::vector<std::string> resources = {"close"};
  std::vector<std::string> tray = {"new",      "get_by_id",   "remove_by_id",
                                   "set_icon", "set_menu",    "set_tooltip",
                                   "set_title", "set_visible", "set_temp_dir_path",
                                   "set_icon_as_template", "set_icon_with_as_template",
                                   "set_show_menu_on_left_click"};

  std::vector<std::string> webview_default = {"get_all_webviews", "webview_position",
                                              "webview_size", "internal_toggle_devtools"};
  std::vector<std::string> webview = webview_default;
  for (const char* c :
       {"create_webview", "create_webview_window", "webview_close", "webview_show",
        "webview_hide", "set_webview_position", "set_webview_size", "set_webview_focus",
        "set_webview_zoom", "reparent", "print", "set_webview_background_color",
        "set_webview_auto_resize", "clear_all_browsing_data"}) {
    webview.emplace_back(c);
  }

  std::vector<std::string> window_default = {
      "get_all_windows", "scale_factor",     "inner_position",   "outer_position",
      "inner_size",      "outer_size",       "is_fullscreen",    "is_minimized",
      "is_maximized",    "is_focused",       "is_decorated",     "is_resizable",
      "is_maximizable",  "is_minimizable",   "is_closable",      "is_visible",
      "is_enabled",      "title",            "current_monitor",  "primary_monitor",
      "monitor_from_point", "available_monitors", "cursor_position", "theme",
      "is_always_on_top", "activity_name",   "scene_identifier", "internal_toggle_maximize"};
  std::vector<std::string> window = window_default;
  for (const char* c :
       {"show", "hide", "close", "destroy", "set_focus", "unminimize", "minimize", "maximize",
        "unmaximize", "toggle_maximize", "set_position", "set_size", "set_min_size",
        "set_max_size", "set_title", "set_ignore_cursor_events", "start_dragging",
        "start_resize_dragging", "set_always_on_top", "set_always_on_bottom", "set_decorations",
        "set_shadow", "set_resizable", "set_fullscreen", "set_skip_taskbar", "set_icon",
        "set_cursor_position", "set_cursor_visible", "set_cursor_grab", "set_cursor_icon",
        "set_enabled", "set_focusable", "set_closable", "set_maximizable", "set_minimizable",
        "set_content_protected", "set_visible_on_all_workspaces", "set_theme", "set_effects",
        "set_progress_bar", "set_badge_count", "set_badge_label", "set_overlay_icon",
        "set_title_bar_style", "set_background_color", "set_size_constraints",
        "request_user_attention", "center", "create", "set_simple_fullscreen",
        "set_traffic_light_position"}) {
    window.emplace_back(c);
  }

  return {{"core:app", app, app_default},
          {"core:event", event, event},
          {"core:image", image, image},
          {"core:menu", menu, menu},
          {"core:path", path, path},
          {"core:resources", resources, resources},
          {"core:tray", tray, tray},
          {"core:webview", webview, webview_default},
          {"core:window", window, window_default}};
}

std::string permission_suffix(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

// Splits "core:window:allow-show" into its module and its permission name; "core:default" is
// the default set of the module "core".
std::pair<std::string, std::string> split_permission(const std::string& qualified) {
  const auto last = qualified.rfind(':');
  if (last == std::string::npos) return {qualified, "default"};
  return {qualified.substr(0, last), qualified.substr(last + 1)};
}

bool matches_pattern(std::string_view pattern, std::string_view text) {
  // Glob with '*' (any run of characters); window labels never hold '*' themselves.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

PermissionCatalogue shell_permission_catalogue() {
  PermissionCatalogue catalogue;
  Permission core_default;
  for (const char* module :
       {"core:path", "core:event", "core:window", "core:webview", "core:app", "core:image",
        "core:resources", "core:menu", "core:tray"}) {
    core_default.members.push_back(std::string(module) + ":default");
  }
  catalogue.modules["core"]["default"] = core_default;

  for (const ModuleSpec& module : shell_modules()) {
    auto& permissions = catalogue.modules[module.name];
    for (const std::string& command : module.commands) {
      permissions["allow-" + permission_suffix(command)].allow = {command};
      permissions["deny-" + permission_suffix(command)].deny = {command};
    }
    Permission defaults;
    for (const std::string& command : module.default_commands) {
      defaults.members.push_back(std::string(module.name) + ":allow-" + permission_suffix(command));
    }
    permissions["default"] = defaults;
  }
  return catalogue;
}

Capability application_capability() {
  Capability capability;
  capability.windows = {"main", "settings", "clipboard-library"};
  capability.local = true;
  capability.permissions = {"core:default"};
  for (const char* name :
       {"allow-close", "allow-hide", "allow-set-focus", "allow-set-ignore-cursor-events",
        "allow-set-position", "allow-set-size", "allow-show", "allow-start-dragging",
        "allow-cursor-position"}) {
    capability.permissions.push_back(std::string("core:window:") + name);
  }
  return capability;
}

ResolvedPermissions resolve_capability(const PermissionCatalogue& catalogue,
                                       const Capability& capability) {
  CommandGrant grant;
  grant.context = capability.local ? ExecutionContext::kLocal : ExecutionContext::kRemote;
  grant.windows = capability.windows;
  std::sort(grant.windows.begin(), grant.windows.end());
  grant.webviews = capability.webviews;

  ResolvedPermissions resolved;
  // Depth-first expansion: a set stands for its members; every allowing or denying permission
  // reached adds one grant per command, so a command reached twice holds two grants.
  auto expand = [&](auto& self, const std::string& qualified) -> void {
    const auto [module, name] = split_permission(qualified);
    const auto module_it = catalogue.modules.find(module);
    if (module_it == catalogue.modules.end()) return;
    const auto permission_it = module_it->second.find(name);
    if (permission_it == module_it->second.end()) return;
    const Permission& permission = permission_it->second;
    for (const std::string& member : permission.members) self(self, member);
    const std::string prefix = module == "core" ? "" : module.substr(std::string("core:").size());
    for (const std::string& command : permission.allow) {
      resolved.allowed["plugin:" + prefix + "|" + command].push_back(grant);
    }
    for (const std::string& command : permission.deny) {
      resolved.denied["plugin:" + prefix + "|" + command].push_back(grant);
    }
  };
  for (const std::string& permission : capability.permissions) expand(expand, permission);
  return resolved;
}

Status check_page_call(const AllowedCommandTable& allowed, std::string_view key,
                       std::string_view window_label, ExecutionContext context) {
  const auto it = allowed.find(std::string(key));
  if (it != allowed.end()) {
    for (const CommandGrant& grant : it->second) {
      if (grant.context != context) continue;
      for (const std::string& pattern : grant.windows) {
        if (matches_pattern(pattern, window_label)) return {};
      }
    }
  }
  return unexpected(fmt::format("Command {} not allowed by ACL", key));
}

}  // namespace qd::manifest
