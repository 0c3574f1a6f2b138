#include "clipboard/clipboard_bridge.h"

#include <spdlog/spdlog.h>

#include "clipboard/capture.h"
#include "clipboard/script_options.h"
#include "platform/scripts/clipboard_text.h"

namespace qd::clipboard {
namespace {

// Why a paste script did not paste: its own message, or how it ended.
std::string paste_failure(const platform::PowerShellResult& run) {
  if (run.timed_out) return "o PowerShell não terminou a tempo";
  if (!run.output.empty()) return run.output;
  return "o PowerShell terminou com o código " + std::to_string(run.exit_code);
}

}  // namespace

std::optional<std::string> read_system_clipboard_text() {
  auto run =
      platform::run_powershell(platform::scripts::kClipboardReadScript, clipboard_script_options());
  if (!run || run->exit_code != 0) return std::nullopt;
  // The runner answers the output decoded and trimmed.
  if (run->output.empty() || run->output.size() > kMaxClipBytes) return std::nullopt;
  return std::move(run->output);
}

Status paste_text_via_clipboard(std::string_view text) {
  if (text.empty()) return {};
  auto run = platform::run_powershell(
      platform::scripts::kPasteScript,
      clipboard_script_options({{"QUORIN_CLIP_TEXT", std::string(text)}}));
  if (!run) return unexpected("Falha ao colar no aplicativo ativo: " + run.error());
  if (run->exit_code != 0) return unexpected("Falha ao colar no aplicativo ativo: " + paste_failure(*run));
  return {};
}

void paste_with_backspaces(std::uint32_t backspaces, std::string_view text) {
  if (backspaces == 0 || text.empty()) return;
  // Started and left to run: the keyboard hook that calls this must not wait. A failure is only
  // logged; the script has sent no key then.
  (void)platform::start_powershell(
      platform::scripts::kPasteWithBackspacesScript,
      clipboard_script_options({{"QUORIN_BS_SEQ", "{BS " + std::to_string(backspaces) + "}"},
                                {"QUORIN_CLIP_TEXT", std::string(text)}}),
      [](const platform::ChildExit& exit) {
        if (exit.exit_code != 0) {
          spdlog::warn("a snippet was not typed: the paste script ended with code {}{}",
                       exit.exit_code, exit.timed_out ? " at its time limit" : "");
        }
      });
}

}  // namespace qd::clipboard
