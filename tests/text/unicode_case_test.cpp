// One table of Unicode case cases for the case mapping and its user, the shortcut parser, which
// reads upper case. The Linux build and the
// Windows build (ICU cross-built from Debian's source, run under Wine) run this same table and
// must give the same answers.

#include "text/unicode_case.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hotkeys/shortcut_text.h"

namespace qd {
namespace {

struct CaseCase {
  std::string text;
  std::string upper;
  std::string lower;
  // The key of the shortcut "Ctrl+<text>"; none when the text names no key.
  std::optional<std::uint32_t> shortcut_key;
};

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::vector<CaseCase> kCases{
    {"v", "V", "v", 0x56},
    {"esc", "ESC", "esc", 0x1B},
    {"espaço", "ESPAÇO", "espaço", 0x20},
    {"ÉCOLE", "ÉCOLE", "école", std::nullopt},
    {"ß", "SS", "ß", std::nullopt},                 // grows: one letter, two upper-case
    {"\u017F", "S", "\u017F", 0x53},                // long s upper-cases to ASCII S
    {"\u0131", "I", "\u0131", 0x49},                // dotless i upper-cases to ASCII I
    {"İ", "İ", "i\u0307", std::nullopt},            // root locale, not the Turkish one
    {"\u212A", "\u212A", "k", std::nullopt},        // Kelvin sign: lower-cases to ASCII k
    {"\uFB01", "FI", "\uFB01", std::nullopt},       // ligature fi: two letters upper-case
    {"\u01F0", "J\u030C", "\u01F0", std::nullopt},  // j with caron: J and a combining mark
    {"\u0149", "\u02BCN", "\u0149", std::nullopt},  // apostrophe n
    {"\u01C5", "\u01C4", "\u01C6", std::nullopt},   // title-case digraph Dž
    {"ΣΟΦΙΑΣ", "ΣΟΦΙΑΣ", "σοφιας", std::nullopt},   // final sigma
    {"\u0390", "\u0399\u0308\u0301", "\u0390", std::nullopt},
    {"\U00010428", "\U00010400", "\U00010428", std::nullopt},  // Deseret, four bytes each
    // Lower case longer than the text (2 bytes become 3), past any small buffer.
    {repeated("\u023A", 40), repeated("\u023A", 40), repeated("\u2C65", 40), std::nullopt},
};

TEST(UnicodeCase, EachTextMapsToItsFullUpperAndLowerCase) {
  for (const auto& c : kCases) {
    EXPECT_EQ(text::to_upper(c.text), c.upper) << c.text;
    char small[8];
    const auto needed = text::to_lower_utf8(c.text, small, sizeof small);
    ASSERT_TRUE(needed) << c.text;
    std::string lower(*needed, '\0');
    EXPECT_EQ(text::to_lower_utf8(c.text, lower.data(), lower.size()), needed);
    EXPECT_EQ(lower, c.lower) << c.text;
  }
}

TEST(UnicodeCase, TheShortcutParserReadsTheUpperCase) {
  for (const auto& c : kCases) {
    const auto entry = hotkeys::parse_shortcut(3, "Ctrl+" + c.text);
    if (!c.shortcut_key) {
      EXPECT_FALSE(entry) << c.text;
      continue;
    }
    ASSERT_TRUE(entry) << c.text;
    EXPECT_EQ(*entry, (hotkeys::HotkeyEntry{3, *c.shortcut_key, true})) << c.text;
  }
}

}  // namespace
}  // namespace qd
