#pragma once
// The configuration commands: load_config, get_workspaces, save_config.

#include <cstdint>
#include <string>
#include <string_view>

#include "records/config_records.h"
#include "shell/request.h"

namespace qd::lib {

// Sent to every window when the configuration changed, with the configuration and its revision.
inline constexpr std::string_view kConfigUpdatedEvent = "config-updated";
// The configuration's compact JSON with its revision as one more member at its end: the answer of
// load_config and the payload of config-updated.
std::string config_with_revision(const records::AppConfig& config, std::uint64_t revision);

// The stored configuration (or the defaults), whole, with its revision. Never fails.
void invoke_load_config(shell::Request& request);
// The stored configuration's workspaces. Never fails.
void invoke_get_workspaces(shell::Request& request);
// `config`: an AppConfig; `revision`: the revision the window laid its change over (absent or
// null: over whatever is stored). Writes it, tells the shortcut thread to register the saved
// shortcuts, sends config-updated with it to every window (whatever the write gave), then answers
// the new revision (null when none was sent) or the write's error. A save refused before any
// write (laid over an older revision, the file held by another program) does nothing of that.
void invoke_save_config(shell::Request& request);

}  // namespace qd::lib
