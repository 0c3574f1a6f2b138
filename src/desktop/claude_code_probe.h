#pragma once
// Whether Claude Code has left its credentials file on this machine, on Windows itself or inside
// a WSL distribution. Only the presence of a credential member is tested; nothing of the file is
// kept, logged or passed on.

#include <optional>
#include <string_view>

namespace qd::desktop {

// The candidates, in the order tested: ".claude\.credentials.json" in the Windows profile
// (USERPROFILE, else HOME), then in every home folder of every WSL distribution that `wsl.exe -l
// -q` lists (distributions whose name contains "docker" skipped), in listing order. The first
// that is a JSON object with a top-level "sessionKey" or "accessToken" is the find: its source,
// "windows" or "wsl"; none when no candidate passes.
std::optional<std::string_view> find_claude_code_credentials();

}  // namespace qd::desktop
