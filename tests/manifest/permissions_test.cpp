#include "manifest/permissions.h"

#include <gtest/gtest.h>

#include "manifest/app_manifest.h"

namespace qd::manifest {
namespace {

TEST(AllowedCommands, TheCapabilityResolvesToOneHundredKeys) {
  const ResolvedPermissions resolved =
      resolve_capability(shell_permission_catalogue(), application_capability());
  std::size_t grants = 0;
  for (const auto& [key, list] : resolved.allowed) grants += list.size();
  EXPECT_EQ(resolved.allowed.size(), 100u);
  EXPECT_EQ(grants, 101u);
  EXPECT_TRUE(resolved.denied.empty());
  EXPECT_EQ(resolved.allowed.at("plugin:window|cursor_position").size(), 2u);
  const CommandGrant& grant = resolved.allowed.at("plugin:event|listen").front();
  EXPECT_EQ(grant.windows, (std::vector<std::string>{"clipboard-library", "main", "settings"}));
  EXPECT_EQ(grant.context, ExecutionContext::kLocal);
  EXPECT_TRUE(grant.webviews.empty());
}

TEST(AllowedCommands, PageCallsAreCheckedByKeyWindowAndContext) {
  const ResolvedPermissions resolved =
      resolve_capability(shell_permission_catalogue(), application_capability());
  const struct {
    const char* key;
    const char* window;
    ExecutionContext context;
    bool allowed;
  } cases[] = {
      {"plugin:event|listen", "main", ExecutionContext::kLocal, true},
      {"plugin:event|unlisten", "settings", ExecutionContext::kLocal, true},
      {"plugin:resources|close", "clipboard-library", ExecutionContext::kLocal, true},
      {"plugin:window|start_dragging", "main", ExecutionContext::kLocal, true},
      {"plugin:event|listen", "other", ExecutionContext::kLocal, false},
      {"plugin:event|listen", "main", ExecutionContext::kRemote, false},
      {"plugin:window|set_title", "main", ExecutionContext::kLocal, false},
      {"plugin:log|log", "main", ExecutionContext::kLocal, false},
      {"plugin:app|exit", "main", ExecutionContext::kLocal, false},
  };
  for (const auto& c : cases) {
    const Status status = check_page_call(resolved.allowed, c.key, c.window, c.context);
    EXPECT_EQ(status.has_value(), c.allowed) << c.key << " from " << c.window;
    if (!c.allowed) {
      EXPECT_EQ(status.error(), std::string("Command ") + c.key + " not allowed by ACL");
    }
  }
}

TEST(AllowedCommands, TheCatalogueHoldsEachModulesCommands) {
  const PermissionCatalogue catalogue = shell_permission_catalogue();
  const struct {
    const char* module;
    std::size_t commands;
    std::size_t defaults;
  } cases[] = {{"core:app", 16, 8},     {"core:event", 4, 4},      {"core:image", 5, 5},
               {"core:menu", 22, 22},   {"core:path", 8, 8},       {"core:resources", 1, 1},
               {"core:tray", 12, 12},   {"core:webview", 18, 4},   {"core:window", 79, 28}};
  for (const auto& c : cases) {
    const PermissionModule& module = catalogue.modules.at(c.module);
    EXPECT_EQ(module.commands.size(), c.commands) << c.module;
    EXPECT_EQ(catalogue.find(c.module, "default")->members.size(), c.defaults) << c.module;
  }
  EXPECT_EQ(catalogue.find("core", "default")->members.size(), 9u);
}

TEST(AllowedCommands, EachCommandHasItsAllowAndDenyPermission) {
  const PermissionCatalogue catalogue = shell_permission_catalogue();
  const Permission allow = *catalogue.find("core:window", "allow-start-dragging");
  EXPECT_EQ(allow.allow, std::vector<std::string>{"start_dragging"});
  EXPECT_TRUE(allow.deny.empty() && allow.members.empty());
  const Permission deny = *catalogue.find("core:window", "deny-start-dragging");
  EXPECT_EQ(deny.deny, std::vector<std::string>{"start_dragging"});
  EXPECT_TRUE(deny.allow.empty() && deny.members.empty());
  // The name writes the command's "_" as "-"; nothing else names a permission.
  for (const char* name : {"allow-start_dragging", "grant-start-dragging", "allow-", "deny",
                           "allow-start-dragging-now"}) {
    EXPECT_FALSE(catalogue.find("core:window", name)) << name;
  }
  EXPECT_FALSE(catalogue.find("core:windows", "allow-show"));
  EXPECT_FALSE(catalogue.find("core", "allow-show"));
}

}  // namespace
}  // namespace qd::manifest
