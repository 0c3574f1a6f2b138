#include "clipboard/clipboard_bridge.h"

#include "clipboard/capture.h"
#include "clipboard/script_options.h"
#include "platform/scripts/clipboard_text.h"

namespace qd::clipboard {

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
  auto started = platform::start_powershell(
      platform::scripts::kPasteScript,
      clipboard_script_options({{"QUORIN_CLIP_TEXT", std::string(text)}}));
  if (!started) return unexpected("Falha ao colar no aplicativo ativo: " + started.error());
  return {};
}

void paste_with_backspaces(std::uint32_t backspaces, std::string_view text) {
  if (backspaces == 0 || text.empty()) return;
  (void)platform::run_powershell(
      platform::scripts::kPasteWithBackspacesScript,
      clipboard_script_options({{"QUORIN_BS_SEQ", "{BS " + std::to_string(backspaces) + "}"},
                                {"QUORIN_CLIP_TEXT", std::string(text)}}));
}

}  // namespace qd::clipboard
