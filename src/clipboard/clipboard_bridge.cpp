#include "clipboard/clipboard_bridge.h"

#include <spdlog/spdlog.h>

#include "clipboard/capture.h"
#include "clipboard/script_options.h"
#include "platform/clipboard.h"
#include "platform/scripts/clipboard_text.h"
#include "platform/text_encoding.h"

namespace qd::clipboard {
namespace {

// Why a paste script did not paste: its own message, or how it ended.
std::string paste_failure(const platform::PowerShellResult& run) {
  if (run.timed_out) return "o PowerShell não terminou a tempo";
  if (!run.output.empty()) return run.output;
  return "o PowerShell terminou com o código " + std::to_string(run.exit_code);
}

}  // namespace

bool marked_not_to_keep(const platform::ClipboardMarks& marks) {
  return marks.exclude_from_monitor_processing || marks.can_include_in_clipboard_history == 0u;
}

Expected<SystemClipboardText> try_read_system_clipboard_text() {
  auto read = platform::read_clipboard_text();
  if (!read) return unexpected(std::move(read).error());
  if (marked_not_to_keep(read->marks)) return SystemClipboardText{.marked_not_to_keep = true};
  if (!read->text) return SystemClipboardText{};
  const std::string_view trimmed = platform::trim_unicode_whitespace(*read->text);
  if (trimmed.empty() || trimmed.size() > kMaxClipBytes) return SystemClipboardText{};
  return SystemClipboardText{.text = std::string(trimmed)};
}

std::optional<std::string> read_system_clipboard_text() {
  auto read = try_read_system_clipboard_text();
  return read ? std::move(read->text) : std::nullopt;
}

Status paste_text_via_clipboard(std::string_view text) {
  if (text.empty()) return {};
  auto run =
      platform::run_powershell(platform::scripts::kPasteScript,
                               clipboard_script_options({{"QUORIN_CLIP_TEXT", std::string(text)}}));
  if (!run) return unexpected("Falha ao colar no aplicativo ativo: " + run.error());
  if (run->exit_code != 0)
    return unexpected("Falha ao colar no aplicativo ativo: " + paste_failure(*run));
  return {};
}

void paste_with_backspaces(std::uint32_t backspaces, std::string_view text) {
  if (backspaces == 0 || text.empty()) return;
  // Waited for: the keys the user typed meanwhile are held back until it has ended. A failure is
  // only logged; the script has sent no key then.
  const auto ran = platform::run_powershell(
      platform::scripts::kPasteWithBackspacesScript,
      clipboard_script_options({{"QUORIN_BS_SEQ", "{BS " + std::to_string(backspaces) + "}"},
                                {"QUORIN_CLIP_TEXT", std::string(text)}}));
  if (!ran) {
    spdlog::warn("a snippet was not typed: {}", ran.error());
  } else if (ran->exit_code != 0) {
    spdlog::warn("a snippet was not typed: the paste script ended with code {}{}", ran->exit_code,
                 ran->timed_out ? " at its time limit" : "");
  }
}

}  // namespace qd::clipboard
