#pragma once
// The US keyboard layout of the simulated desktop: the character of a key, and the key that types
// a character. Internal to the sim.

#include <cstdint>
#include <optional>

namespace qd::platform::sim::detail {

struct KeyForCharacter {
  std::uint32_t vk = 0;
  bool shift = false;
};

// The character a key types, with or without Shift; 0 for a key without one. Without Shift this
// is MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR), letters in upper case as Windows reports them.
char32_t character_of_key(std::uint32_t vk, bool shift);
std::optional<KeyForCharacter> key_for_character(char32_t c);

}  // namespace qd::platform::sim::detail
