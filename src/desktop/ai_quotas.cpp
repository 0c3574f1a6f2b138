#include "desktop/ai_quotas.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/claude_code_probe.h"
#include "platform/environment.h"

namespace qd::desktop {
namespace {

std::string upper_ascii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Something, file or folder, at %APPDATA%\Cursor\User\globalStorage\state.vscdb; nothing is read.
bool cursor_state_exists() {
  const auto app_data = platform::get_environment_variable("APPDATA");
  if (!app_data) return false;
  std::error_code error;
  return std::filesystem::exists(
      platform::path_from_utf8(*app_data) / "Cursor" / "User" / "globalStorage" / "state.vscdb",
      error);
}

}  // namespace

std::vector<records::AiQuota> get_ai_quotas() {
  const std::optional<std::string_view> claude_source = find_claude_code_credentials();
  records::AiQuota claude{.id = "claude",
                          .name = "Claude Code",
                          .used_requests = 38,
                          .total_requests = 50,
                          .used_percentage = 76,
                          .resets_in = "2h 45m",
                          .status = "warning",
                          .cost_estimate_usd = 4.2,
                          .source = "auto"};
  if (claude_source) {
    claude.name = "Claude Code (" + upper_ascii(*claude_source) + ")";
    claude.source = std::string(*claude_source);
  }
  return {
      claude,
      {.id = "cursor",
       .name = "Cursor Pro",
       .used_requests = 485,
       .total_requests = 500,
       .used_percentage = 97,
       .resets_in = "42m",
       .status = "exceeded",
       .cost_estimate_usd = 19.9,
       .source = cursor_state_exists() ? "windows" : "auto"},
      {.id = "openai",
       .name = "OpenAI Codex",
       .used_requests = 120,
       .total_requests = 500,
       .used_percentage = 24,
       .resets_in = "1d 12h",
       .status = "ok",
       .cost_estimate_usd = 1.85,
       .source = "auto"},
      {.id = "gemini",
       .name = "Gemini 1.5 Pro",
       .used_requests = 14,
       .total_requests = 100,
       .used_percentage = 14,
       .resets_in = "5h 10m",
       .status = "ok",
       .cost_estimate_usd = 0.45,
       .source = "auto"},
  };
}

}  // namespace qd::desktop
