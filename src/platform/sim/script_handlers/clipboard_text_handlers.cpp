// The clipboard text scripts on the simulated desktop. The paste scripts act as on Windows: they
// put the text on the clipboard, then send their keys to the foreground window as injected key
// events (so the low-level hooks see them marked LLKHF_INJECTED), and the pasted text is logged.
// The scripts' short sleeps only let the real clipboard settle; the sim needs none.

#include "platform/scripts/clipboard_text.h"
#include "platform/sim/script_handlers/clipboard_handlers.h"

namespace qd::platform::sim::detail {
namespace {

// What Windows Forms throws when another program holds the clipboard through all its retries;
// the paste scripts write it and send no key.
const ScriptOutcome kClipboardBusy{1, "Requested Clipboard operation did not succeed."};

ScriptOutcome serve_paste(const ScriptRun& run) {
  const std::string text = run.env("QUORIN_CLIP_TEXT").value_or("");
  if (text.empty()) return {0, ""};
  if (clipboard_held()) return kClipboardBusy;
  set_clipboard_text(text);
  (void)send_injected_keys("^v");
  record_pasted_text(text);
  return {0, ""};
}

ScriptOutcome serve_paste_with_backspaces(const ScriptRun& run) {
  const std::string text = run.env("QUORIN_CLIP_TEXT").value_or("");
  if (text.empty()) return {0, ""};
  if (clipboard_held()) return kClipboardBusy;
  set_clipboard_text(text);
  if (!send_injected_keys(run.env("QUORIN_BS_SEQ").value_or(""))) {
    return {1, ""};  // SendWait throws on keys it cannot parse; the script stops there
  }
  (void)send_injected_keys("^v");
  record_pasted_text(text);
  return {0, ""};
}

}  // namespace

void install_clipboard_text_handlers(State& s) {
  s.script_handlers.emplace_back(std::string(scripts::kPasteScript), serve_paste);
  s.script_handlers.emplace_back(std::string(scripts::kPasteWithBackspacesScript),
                                 serve_paste_with_backspaces);
}

}  // namespace qd::platform::sim::detail
