// Shortcut texts as the settings panel stores them, read as a key and its modifiers.

#include "hotkeys/shortcut_text.h"

#include <gtest/gtest.h>

namespace qd::hotkeys {
namespace {

// A table of shortcut texts is run through parse_shortcut, each row pairing a text with the key
// code and modifiers it must give, or with nothing where the text must be refused. Combination
// holds an expected result without an id; the loop adds the id it passed in and compares the whole
// HotkeyEntry, so an extra modifier fails just as a missing one does.
struct Combination {
  std::uint32_t vk;
  // The flags are positional and default to false, so a row may stop after the last one it sets:
  // {0x56, true, true} is V with Ctrl and Alt.
  bool ctrl = false, alt = false, shift = false, win = false;
};

TEST(ParseShortcut, ReadsEveryKeyNameAndModifierAndNothingElse) {
  const struct {
    const char* text;
    std::optional<Combination> parsed;
  } cases[] = {
      {"Ctrl+Alt+V", Combination{0x56, true, true}},
      {"ctrl+alt+v", Combination{0x56, true, true}},
      {"  Ctrl + Alt +\tV ", Combination{0x56, true, true}},
      {"Ctrl+Alt+Espaço", Combination{0x20, true, true}},
      {"Ctrl+Alt+ESPACO", Combination{0x20, true, true}},
      {"ctrl+alt+space", Combination{0x20, true, true}},
      {"control+option+espaço", Combination{0x20, true, true}},  // lower-case "ç" too
      {"Shift+Cmd+F12", Combination{0x7B, false, false, true, true}},
      {"Command+F1", Combination{0x70, false, false, false, true}},
      {"Meta+F9", Combination{0x78, false, false, false, true}},
      {"Super+Tab", Combination{0x09, false, false, false, true}},
      {"Win+;", Combination{0xBA, false, false, false, true}},
      {"Alt+Semicolon", Combination{0xBA, false, true, false, false}},
      {"Ctrl+Esc", Combination{0x1B, true}},
      {"Escape", Combination{0x1B}},
      {"Alt+Enter", Combination{0x0D, false, true, false, false}},
      {"Alt+Return", Combination{0x0D, false, true, false, false}},
      {"Ctrl+Backspace", Combination{0x08, true}},
      {"Ctrl+,", Combination{0xBC, true}},
      {"Ctrl+Comma", Combination{0xBC, true}},
      {"Ctrl+.", Combination{0xBE, true}},
      {"Ctrl+period", Combination{0xBE, true}},
      {"Ctrl+/", Combination{0xBF, true}},
      {"Ctrl+Slash", Combination{0xBF, true}},
      {"Ctrl+Ctrl+Shift+7", Combination{0x37, true, false, true}},  // a repeated modifier
      {"Ctrl+A+B", Combination{0x42, true}},                        // the last key wins
      {"Ctrl+Foo+V", Combination{0x56, true}},                      // unknown pieces are ignored
      {"Ctrl+Home+Z", Combination{0x5A, true}},
      {"\u017Fhift+x", Combination{0x58, false, false, true, false}},  // "ſ" upper-cases to "S"
      {"Ctrl+Alt", std::nullopt},
      {"Ctrl++", std::nullopt},  // "+" is never the key
      {"Ctrl+F13", std::nullopt},
      {"Ctrl+Delete", std::nullopt},
      {"Ctrl+Up", std::nullopt},
      {"Ctrl+Plus", std::nullopt},
      {"Ctrl+-", std::nullopt},
      {"Ctrl+Ç", std::nullopt},
      {"Ctrl+VV", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<HotkeyEntry> entry = parse_shortcut(7, c.text);
    // Rows that expect a refusal end here, because *c.parsed below needs a value.
    if (!c.parsed) {
      EXPECT_FALSE(entry.has_value());
      continue;
    }
    // A fatal check, since *entry must not be read when empty; the rows after a failing one are
    // then not run.
    ASSERT_TRUE(entry.has_value());
    const Combination& want = *c.parsed;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(*entry, (HotkeyEntry{7, want.vk, want.ctrl, want.alt, want.shift, want.win}));
  }
}

}  // namespace
}  // namespace qd::hotkeys
