#pragma once
// What the pages may call of the shell's own page functions: the shell's permission catalogue,
// the application's one capability, the table of allowed commands it resolves to, and the check
// made on every page call of a shell function. The system's own commands are not shell
// functions and are not checked here.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace qd::manifest {

enum class ExecutionContext { kLocal, kRemote };

struct CommandGrant {
  ExecutionContext context = ExecutionContext::kLocal;
  std::vector<std::string> windows;   // window-label patterns
  std::vector<std::string> webviews;  // webview-label patterns
  bool has_scope = false;
  friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

// "plugin:<module>|<command>" -> grants, sorted by key in byte order.
using AllowedCommandTable = std::map<std::string, std::vector<CommandGrant>>;

// A permission allows or denies commands, or names other permissions (a permission set).
struct Permission {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::vector<std::string> members;  // permission sets only: fully qualified names
};

// module name ("core:window") -> permission name ("allow-show", "default") -> permission.
struct PermissionCatalogue {
  std::map<std::string, std::map<std::string, Permission>> modules;
};

struct Capability {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool local = true;
  std::vector<std::string> permissions;  // "core:default", "core:window:allow-show", ...
};

PermissionCatalogue shell_permission_catalogue();
Capability application_capability();

// Expands the capability's permissions against the catalogue into command grants.
struct ResolvedPermissions {
  AllowedCommandTable allowed;
  AllowedCommandTable denied;
};
ResolvedPermissions resolve_capability(const PermissionCatalogue& catalogue,
                                       const Capability& capability);

// The check of a page call of a shell function ("plugin:event|listen") from the window with the
// given label. Fails with "Command <key> not allowed by ACL".
Status check_page_call(const AllowedCommandTable& allowed, std::string_view key,
                       std::string_view window_label, ExecutionContext context);

}  // namespace qd::manifest
