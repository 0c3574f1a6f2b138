#include "platform/sim/keyboard_layout.h"

#include <array>
#include <string_view>

#include "platform/constants.h"

namespace qd::platform::sim::detail {
namespace {

struct Punctuation {
  std::uint32_t vk;
  char plain;
  char shifted;
};

constexpr std::array<Punctuation, 11> kPunctuation{{{VK_OEM_1, ';', ':'},
                                                    {VK_OEM_PLUS, '=', '+'},
                                                    {VK_OEM_COMMA, ',', '<'},
                                                    {VK_OEM_MINUS, '-', '_'},
                                                    {VK_OEM_PERIOD, '.', '>'},
                                                    {VK_OEM_2, '/', '?'},
                                                    {VK_OEM_3, '`', '~'},
                                                    {VK_OEM_4, '[', '{'},
                                                    {VK_OEM_5, '\\', '|'},
                                                    {VK_OEM_6, ']', '}'},
                                                    {VK_OEM_7, '\'', '"'}}};

constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

}  // namespace

char32_t character_of_key(std::uint32_t vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk + ('a' - 'A');
  if (vk >= '0' && vk <= '9') return shift ? static_cast<char32_t>(kShiftedDigits[vk - '0']) : vk;
  for (const auto& p : kPunctuation) {
    if (p.vk == vk) return static_cast<char32_t>(shift ? p.shifted : p.plain);
  }
  switch (vk) {
    case VK_SPACE:
      return U' ';
    case VK_BACK:
      return 0x08;
    case VK_TAB:
      return U'\t';
    case VK_RETURN:
      return U'\r';
    case VK_ESCAPE:
      return 0x1B;
    case VK_MULTIPLY:
      return U'*';
    case VK_ADD:
      return U'+';
    case VK_SUBTRACT:
      return U'-';
    case VK_DECIMAL:
      return U'.';
    case VK_DIVIDE:
      return U'/';
    default:
      break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return U'0' + (vk - VK_NUMPAD0);
  return 0;
}

std::optional<KeyForCharacter> key_for_character(char32_t c) {
  if (c >= U'a' && c <= U'z') return KeyForCharacter{static_cast<std::uint32_t>(c - 0x20), false};
  if (c >= U'A' && c <= U'Z') return KeyForCharacter{static_cast<std::uint32_t>(c), true};
  if (c >= U'0' && c <= U'9') return KeyForCharacter{static_cast<std::uint32_t>(c), false};
  if (c < 0x80) {
    const auto at = kShiftedDigits.find(static_cast<char>(c));
    if (at != std::string_view::npos)
      return KeyForCharacter{static_cast<std::uint32_t>('0' + at), true};
    for (const auto& p : kPunctuation) {
      if (static_cast<char32_t>(p.plain) == c) return KeyForCharacter{p.vk, false};
      if (static_cast<char32_t>(p.shifted) == c) return KeyForCharacter{p.vk, true};
    }
  }
  switch (c) {
    case U' ':
      return KeyForCharacter{VK_SPACE, false};
    case U'\n':
      return KeyForCharacter{VK_RETURN, false};
    case U'\t':
      return KeyForCharacter{VK_TAB, false};
    default:
      return std::nullopt;
  }
}

}  // namespace qd::platform::sim::detail
