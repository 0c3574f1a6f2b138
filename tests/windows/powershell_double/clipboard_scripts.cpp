// The clipboard text scripts: paste a text with Ctrl+V, and replace a typed trigger (backspaces in SendKeys notation, then Ctrl+V), with the pauses the scripts make.

#include "clipboard.h"
#include "double.h"
#include "platform/scripts/clipboard_text.h"

namespace qd::powershell_double {
namespace {

using windows_tests::OpenedClipboard;

void press(WORD vk, bool down, std::vector<INPUT>& keys) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  keys.push_back(input);
}

// Sends the keys to the foreground window and, as SendKeys.SendWait, lets them be handled.
void send(std::vector<INPUT> keys) {
  ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  ::Sleep(60);
}

void send_ctrl_v() {
  std::vector<INPUT> keys;
  press(VK_CONTROL, true, keys);
  press('V', true, keys);
  press('V', false, keys);
  press(VK_CONTROL, false, keys);
  send(std::move(keys));
}

// "{BS n}" (also BACKSPACE and BKSP, and without a count for one): the backspaces to send;
// none for any other notation, which SendKeys would refuse too.
std::optional<int> backspaces_of(std::string_view notation) {
  if (notation.size() < 3 || notation.front() != '{' || notation.back() != '}') return std::nullopt;
  notation = notation.substr(1, notation.size() - 2);
  const auto blank = notation.find(' ');
  const std::string_view key = notation.substr(0, blank);
  if (key != "BS" && key != "BACKSPACE" && key != "BKSP") return std::nullopt;
  if (blank == std::string_view::npos) return 1;
  int count = 0;
  for (char c : notation.substr(blank + 1)) {
    if (c < '0' || c > '9' || count > 10000) return std::nullopt;
    count = count * 10 + (c - '0');
  }
  return count;
}

bool put_text(std::string_view text) {
  OpenedClipboard clipboard;
  return clipboard && clipboard.replace_with_text(text);
}


// As the paste scripts do before any key: the text on the clipboard, and read back the same;
// otherwise the script's message on standard output and exit 1.
std::optional<Outcome> refuse_unless_placed(std::string_view text) {
  const Outcome refused{1, "Requested Clipboard operation did not succeed.", ""};
  if (!put_text(text)) return refused;
  const OpenedClipboard clipboard;
  if (!clipboard) return refused;
  if (clipboard.text() != text) return Outcome{1, "a área de transferência não ficou com o texto", ""};
  return std::nullopt;
}

Outcome paste(const Run& run) {
  if (auto refused = refuse_without_sta(run)) return *refused;
  const std::string text = run.env("QUORIN_CLIP_TEXT").value_or("");
  if (text.empty()) return {};
  if (auto refused = refuse_unless_placed(text)) return *refused;
  ::Sleep(140);
  send_ctrl_v();
  return {};
}

Outcome paste_with_backspaces(const Run& run) {
  if (auto refused = refuse_without_sta(run)) return *refused;
  const std::string text = run.env("QUORIN_CLIP_TEXT").value_or("");
  if (text.empty()) return {};
  if (auto refused = refuse_unless_placed(text)) return *refused;
  ::Sleep(40);
  const std::string notation = run.env("QUORIN_BS_SEQ").value_or("");
  const auto count = backspaces_of(notation);
  if (!count) return {1, "", "Keyword not supported: " + notation};
  std::vector<INPUT> keys;
  for (int i = 0; i < *count; ++i) {
    press(VK_BACK, true, keys);
    press(VK_BACK, false, keys);
  }
  send(std::move(keys));
  ::Sleep(40);
  send_ctrl_v();
  return {};
}

}  // namespace

std::vector<KnownScript> clipboard_scripts() {
  return {{platform::scripts::kPasteScript, paste},
          {platform::scripts::kPasteWithBackspacesScript, paste_with_backspaces}};
}

}  // namespace qd::powershell_double
