#pragma once
// What the pages may call of the shell's own page functions: the shell's permission catalogue,
// the application's one capability, the table of allowed commands it resolves to, and the check
// made on every page call of a shell function. The system's own commands are not shell
// functions and are not checked here.

#include <map>
#include <optional>
#include <span>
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

// One module of the catalogue: each of its commands has the pair of permissions
// `allow-<command>` and `deny-<command>` (the command name with each "_" written as "-"), which
// allow or deny exactly that command, and the module has one permission set, "default".
struct PermissionModule {
  std::span<const std::string_view> commands;  // constant lists of the program
  std::vector<std::string> default_set;        // fully qualified member names

  // The command of the permission `name` ("allow-show", "deny-show") and whether it allows it;
  // none for a name that is not one of this module's allow- and deny- permissions.
  struct CommandRule {
    std::string_view command;
    bool allows = true;
  };
  std::optional<CommandRule> command_rule(std::string_view name) const;
};

// Module name ("core:window") -> module. The permissions are answered from the modules' command
// lists rather than stored one by one: the catalogue is built at every start.
struct PermissionCatalogue {
  std::map<std::string, PermissionModule, std::less<>> modules;

  // The permission `name` ("allow-show", "deny-show", "default") of `module`; none when the
  // catalogue holds no such permission.
  std::optional<Permission> find(std::string_view module, std::string_view name) const;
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
