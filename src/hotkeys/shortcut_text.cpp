#include "hotkeys/shortcut_text.h"

#include <array>

#include "platform/constants.h"
#include "platform/text_encoding.h"
#include "text/unicode_case.h"

namespace qd::hotkeys {
namespace {

enum class Meaning { kCtrl, kAlt, kShift, kWin, kKey };

struct Token {
  std::string_view name;  // upper case
  Meaning meaning;
  std::uint32_t vk = 0;
};

constexpr std::array kTokens{
    Token{"CTRL", Meaning::kCtrl},
    Token{"CONTROL", Meaning::kCtrl},
    Token{"ALT", Meaning::kAlt},
    Token{"OPTION", Meaning::kAlt},
    Token{"SHIFT", Meaning::kShift},
    Token{"WIN", Meaning::kWin},
    Token{"CMD", Meaning::kWin},
    Token{"COMMAND", Meaning::kWin},
    Token{"META", Meaning::kWin},
    Token{"SUPER", Meaning::kWin},
    Token{"F1", Meaning::kKey, platform::VK_F1},
    Token{"F2", Meaning::kKey, platform::VK_F1 + 1},
    Token{"F3", Meaning::kKey, platform::VK_F1 + 2},
    Token{"F4", Meaning::kKey, platform::VK_F1 + 3},
    Token{"F5", Meaning::kKey, platform::VK_F1 + 4},
    Token{"F6", Meaning::kKey, platform::VK_F1 + 5},
    Token{"F7", Meaning::kKey, platform::VK_F1 + 6},
    Token{"F8", Meaning::kKey, platform::VK_F1 + 7},
    Token{"F9", Meaning::kKey, platform::VK_F1 + 8},
    Token{"F10", Meaning::kKey, platform::VK_F1 + 9},
    Token{"F11", Meaning::kKey, platform::VK_F1 + 10},
    Token{"F12", Meaning::kKey, platform::VK_F12},
    Token{"TAB", Meaning::kKey, platform::VK_TAB},
    Token{"ESC", Meaning::kKey, platform::VK_ESCAPE},
    Token{"ESCAPE", Meaning::kKey, platform::VK_ESCAPE},
    Token{"SPACE", Meaning::kKey, platform::VK_SPACE},
    Token{"ESPACO", Meaning::kKey, platform::VK_SPACE},
    Token{"ESPA\u00C7O", Meaning::kKey, platform::VK_SPACE},
    Token{"ENTER", Meaning::kKey, platform::VK_RETURN},
    Token{"RETURN", Meaning::kKey, platform::VK_RETURN},
    Token{"BACKSPACE", Meaning::kKey, platform::VK_BACK},
    Token{"COMMA", Meaning::kKey, platform::VK_OEM_COMMA},
    Token{",", Meaning::kKey, platform::VK_OEM_COMMA},
    Token{"PERIOD", Meaning::kKey, platform::VK_OEM_PERIOD},
    Token{".", Meaning::kKey, platform::VK_OEM_PERIOD},
    Token{"SLASH", Meaning::kKey, platform::VK_OEM_2},
    Token{"/", Meaning::kKey, platform::VK_OEM_2},
    Token{"SEMICOLON", Meaning::kKey, platform::VK_OEM_1},
    Token{";", Meaning::kKey, platform::VK_OEM_1},
};

std::optional<Token> find_token(std::string_view piece) {
  for (const Token& token : kTokens) {
    if (token.name == piece) return token;
  }
  // A letter's key code is its upper-case ASCII code, a digit's its own.
  if (piece.size() == 1 &&
      ((piece[0] >= 'A' && piece[0] <= 'Z') || (piece[0] >= '0' && piece[0] <= '9'))) {
    return Token{piece, Meaning::kKey, static_cast<std::uint32_t>(piece[0])};
  }
  return std::nullopt;
}

}  // namespace

std::optional<HotkeyEntry> parse_shortcut(HotkeyId id, std::string_view shortcut_text) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(shortcut_text);
  if (trimmed.empty()) return std::nullopt;

  HotkeyEntry entry{.id = id};
  bool has_key = false;
  std::size_t start = 0;
  while (start <= trimmed.size()) {
    std::size_t plus = trimmed.find('+', start);
    if (plus == std::string_view::npos) plus = trimmed.size();
    const std::string_view piece =
        platform::trim_unicode_whitespace(trimmed.substr(start, plus - start));
    start = plus + 1;
    if (piece.empty()) continue;
    const std::optional<std::string> upper = text::to_upper(piece);
    if (!upper) continue;
    const std::optional<Token> token = find_token(*upper);
    if (!token) continue;
    switch (token->meaning) {
      case Meaning::kCtrl:
        entry.ctrl = true;
        break;
      case Meaning::kAlt:
        entry.alt = true;
        break;
      case Meaning::kShift:
        entry.shift = true;
        break;
      case Meaning::kWin:
        entry.win = true;
        break;
      case Meaning::kKey:
        entry.vk = token->vk;
        has_key = true;
        break;
    }
  }
  if (!has_key) return std::nullopt;
  return entry;
}

}  // namespace qd::hotkeys
