/*
 * Holds the shell's command lists, builds the permission catalogue from them, and expands a
 * capability into tables of allowed and denied commands. Permission names write "-" where commands
 * write "_", and the names are translated when a set is built or a rule is looked up.
 * resolve_capability walks from the named permissions through default sets to single commands and
 * files a grant under each command's key. check_page_call later looks up the same key and tests
 * the caller's context and window label against those grants.
 */
#include "manifest/permissions.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <span>

#include <fmt/format.h>

namespace qd::manifest {
namespace {

// The shell's page functions, module by module. The first `defaults` commands of a module are the
// members of its default set: the window and webview modules list their queries first, then the
// functions that change a window or a webview.
struct ModuleCommands {
  std::string_view name;
  std::span<const std::string_view> commands;
  std::size_t defaults;
};

// Order matters here: the count of 8 in kShellModules takes the commands before the inner comment
// as the default set. A command added among them needs a higher count, or the last one drops out.
constexpr std::string_view kAppCommands[] = {
    "version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
    "remove_listener", "supports_multiple_windows",
    // not in the default set
    "app_hide", "app_show", "default_window_icon", "exit", "fetch_data_store_identifiers",
    "remove_data_store", "set_app_theme", "set_dock_visibility"};
constexpr std::string_view kEventCommands[] = {"listen", "unlisten", "emit", "emit_to"};
constexpr std::string_view kImageCommands[] = {"new", "from_bytes", "from_path", "rgba", "size"};
constexpr std::string_view kMenuCommands[] = {
    "new",         "append",     "prepend",   "insert",         "remove",
    "remove_at",   "items",      "get",       "popup",          "create_default",
    "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
    "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};
constexpr std::string_view kPathCommands[] = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
    "is_absolute"};
constexpr std::string_view kResourcesCommands[] = {"close"};
constexpr std::string_view kTrayCommands[] = {
    "new",      "get_by_id",   "remove_by_id", "set_icon", "set_menu", "set_tooltip",
    "set_title", "set_visible", "set_temp_dir_path", "set_icon_as_template",
    "set_icon_with_as_template", "set_show_menu_on_left_click"};
constexpr std::string_view kWebviewCommands[] = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
    // not in the default set
    "create_webview", "create_webview_window", "webview_close", "webview_show", "webview_hide",
    "set_webview_position", "set_webview_size", "set_webview_focus", "set_webview_zoom",
    "reparent", "print", "set_webview_background_color", "set_webview_auto_resize",
    "clear_all_browsing_data"};
constexpr std::string_view kWindowCommands[] = {
    "get_all_windows", "scale_factor",     "inner_position",   "outer_position",
    "inner_size",      "outer_size",       "is_fullscreen",    "is_minimized",
    "is_maximized",    "is_focused",       "is_decorated",     "is_resizable",
    "is_maximizable",  "is_minimizable",   "is_closable",      "is_visible",
    "is_enabled",      "title",            "current_monitor",  "primary_monitor",
    "monitor_from_point", "available_monitors", "cursor_position", "theme",
    "is_always_on_top", "activity_name",   "scene_identifier", "internal_toggle_maximize",
    // not in the default set
    "show", "hide", "close", "destroy", "set_focus", "unminimize", "minimize", "maximize",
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
    "set_traffic_light_position"};

// A module whose count is the full array size grants all its commands by default. No count may
// exceed its array, since it is used to take the front part of the span.
constexpr ModuleCommands kShellModules[] = {
    {"core:app", kAppCommands, 8},
    {"core:event", kEventCommands, std::size(kEventCommands)},
    {"core:image", kImageCommands, std::size(kImageCommands)},
    {"core:menu", kMenuCommands, std::size(kMenuCommands)},
    {"core:path", kPathCommands, std::size(kPathCommands)},
    {"core:resources", kResourcesCommands, std::size(kResourcesCommands)},
    {"core:tray", kTrayCommands, std::size(kTrayCommands)},
    {"core:webview", kWebviewCommands, 4},
    {"core:window", kWindowCommands, 28}};

std::string permission_suffix(std::string_view command) {
  std::string suffix(command);
  std::replace(suffix.begin(), suffix.end(), '_', '-');
  return suffix;
}

// Whether `suffix` is `command` with each "_" written as "-".
bool names_command(std::string_view suffix, std::string_view command) {
  // Equal sizes let the loop index both views together. Comparing in place avoids building a
  // translated string for every command tried.
  if (suffix.size() != command.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (suffix[i] != (command[i] == '_' ? '-' : command[i])) return false;
  }
  return true;
}

// Splits "core:window:allow-show" into its module and its permission name; "core:default" is
// the default set of the module "core".
std::pair<std::string_view, std::string_view> split_permission(std::string_view qualified) {
  // The last colon divides the name, because module names contain one themselves. A name with no
  // colon at all is taken as a module and means its default set.
  const auto last = qualified.rfind(':');
  if (last == std::string_view::npos) return {qualified, "default"};
  return {qualified.substr(0, last), qualified.substr(last + 1)};
}

// "plugin:<plugin>|<command>".
std::string command_key(std::string_view plugin, std::string_view command) {
  constexpr std::string_view kPrefix = "plugin:";
  std::string key;
  key.reserve(kPrefix.size() + plugin.size() + 1 + command.size());
  key.append(kPrefix).append(plugin).append(1, '|').append(command);
  return key;
}

// Matches in one pass with backtracking to the latest star only. For "set*gs" and "settings", the
// star first takes nothing, then grows until it covers "tin" and the "gs" after it fits.
bool matches_pattern(std::string_view pattern, std::string_view text) {
  // Glob with '*' (any run of characters); window labels never hold '*' themselves.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Remembers where the star stands and where its run begins; the run starts empty.
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the star takes one more character and matching resumes just after it.
      // Earlier stars need no retry, as the latest one can absorb the same text.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so what is left of the pattern may only have been stars; anything else
  // means no match.
  return p == pattern.size();
}

}  // namespace

// Recognises only single-command names, so "default" gives no rule and callers handle it before
// they come here. The command in the result is a view of the module's list, not of the name passed
// in.
std::optional<PermissionModule::CommandRule> PermissionModule::command_rule(
    std::string_view name) const {
  const bool allows = name.starts_with("allow-");
  if (!allows && !name.starts_with("deny-")) return std::nullopt;
  // Cuts at the first hyphen only, which ends the allow or deny prefix: "allow-set-focus" leaves
  // "set-focus", which then matches "set_focus".
  const std::string_view suffix = name.substr(name.find('-') + 1);
  for (const std::string_view command : commands) {
    if (names_command(suffix, command)) return CommandRule{command, allows};
  }
  return std::nullopt;
}

std::optional<Permission> PermissionCatalogue::find(std::string_view module,
                                                    std::string_view name) const {
  const auto it = modules.find(module);
  if (it == modules.end()) return std::nullopt;
  // A default set is returned unexpanded, as names of further permissions with no commands of its
  // own.
  if (name == "default") return Permission{{}, {}, it->second.default_set};
  const auto rule = it->second.command_rule(name);
  if (!rule) return std::nullopt;
  Permission permission;
  (rule->allows ? permission.allow : permission.deny).emplace_back(rule->command);
  return permission;
}

// Builds two levels: "core" has only a default set, which names the default sets of the nine
// modules, and each of those names single allow permissions.
PermissionCatalogue shell_permission_catalogue() {
  PermissionCatalogue catalogue;
  PermissionModule& core = catalogue.modules["core"];
  for (const char* module :
       {"core:path", "core:event", "core:window", "core:webview", "core:app", "core:image",
        "core:resources", "core:menu", "core:tray"}) {
    core.default_set.push_back(std::string(module) + ":default");
  }
  for (const ModuleCommands& listed : kShellModules) {
    PermissionModule& module = catalogue.modules[std::string(listed.name)];
    // The module keeps a view of the constant array, which lasts as long as the program, so no
    // command text is copied.
    module.commands = listed.commands;
    for (const std::string_view command : listed.commands.first(listed.defaults)) {
      // Gives fully qualified names, such as "core:window:allow-scale-factor", because
      // resolve_capability splits members in the same way as top-level permissions.
      module.default_set.push_back(std::string(listed.name) + ":allow-" +
                                   permission_suffix(command));
    }
  }
  return catalogue;
}

// The permissions the application's own windows are given: the core defaults plus the window
// commands listed below. Most of those change a window and are outside the default set; without
// their line here a page's call to them would find no grant.
Capability application_capability() {
  Capability capability;
  // These are patterns matched against window labels; having no star, each fits one label exactly.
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
  // The order has no effect on what check_page_call decides, since one matching pattern is enough.
  std::sort(grant.windows.begin(), grant.windows.end());
  grant.webviews = capability.webviews;

  ResolvedPermissions resolved;
  // Depth-first expansion: a set stands for its members; every allowing or denying permission
  // reached adds one grant per command, so a command reached twice holds two grants.
  auto expand = [&](auto& self, std::string_view qualified) -> void {
    const auto [module_name, name] = split_permission(qualified);
    const auto module = catalogue.modules.find(module_name);
    // An unknown module, like an unknown permission name below, is skipped without an error and
    // grants nothing.
    if (module == catalogue.modules.end()) return;
    if (name == "default") {
      for (const std::string& member : module->second.default_set) self(self, member);
      return;
    }
    const auto rule = module->second.command_rule(name);
    if (!rule) return;
    // Keys use the module name without "core:", so "core:window" becomes "window". The bare "core"
    // is shorter than that prefix, and substr would throw on it.
    const std::string_view plugin =
        module_name == "core" ? "" : module_name.substr(std::string_view("core:").size());
    auto& table = rule->allows ? resolved.allowed : resolved.denied;
    // With application_capability, cursor_position is reached through the window defaults and
    // again by name, so "plugin:window|cursor_position" holds two equal grants. The repeat does
    // not change the outcome of a check.
    table[command_key(plugin, rule->command)].push_back(grant);
  };
  for (const std::string& permission : capability.permissions) expand(expand, permission);
  return resolved;
}

// Refuses unless a grant fits: an absent key, a different context and an unmatched label all end
// in the same error. The key must have the form command_key builds, such as "plugin:window|show".
Status check_page_call(const AllowedCommandTable& allowed, std::string_view key,
                       std::string_view window_label, ExecutionContext context) {
  const auto it = allowed.find(std::string(key));
  if (it != allowed.end()) {
    for (const CommandGrant& grant : it->second) {
      // A grant for local pages does not serve a remote one, whatever the window label.
      if (grant.context != context) continue;
      for (const std::string& pattern : grant.windows) {
        if (matches_pattern(pattern, window_label)) return {};
      }
    }
  }
  return unexpected(fmt::format("Command {} not allowed by ACL", key));
}

}  // namespace qd::manifest
