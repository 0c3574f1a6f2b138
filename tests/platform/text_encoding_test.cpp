#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace qd::platform {
namespace {

TEST(TextEncoding, InvalidUtf8BecomesOneReplacementPerMaximalSubpart) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases{
      {"plain", "plain"},
      {"caf\xC3\xA9", "café"},
      {"a\xFF"
       "b",
       "a\uFFFDb"},
      {"\xE2\x82", "\uFFFD"},  // a truncated three-byte sequence is one subpart
      {"\xE2\x82"
       "A",
       "\uFFFDA"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is invalid byte by byte
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong
      {"\xF0\x9F\x98\x80", "\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << c.bytes;
}

TEST(TextEncoding, Utf16UnpairedSurrogatesAreReplaced) {
  EXPECT_EQ(utf8_from_utf16(u"Tela \U0001F600"), "Tela \U0001F600");
  EXPECT_EQ(utf8_from_utf16(std::u16string{u'a', char16_t{0xD800}, u'b'}), "a\uFFFDb");
  EXPECT_EQ(utf8_from_utf16(std::u16string{char16_t{0xDC00}}), "\uFFFD");
  EXPECT_EQ(utf16_from_utf8("Configura\xC3\xA7\xC3\xB5"
                            "es"),
            u"Configurações");
  // UTF-16LE bytes: a last odd byte is dropped.
  EXPECT_EQ(decode_utf16le_lossy(std::string("U\0b\0u\0", 6) + "x"), "Ubu");
}

TEST(TextEncoding, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_unicode_whitespace(" \t\r\n texto \u00A0\u3000\n"), "texto");
  EXPECT_EQ(trim_unicode_whitespace("\u200Bzero-width\u200B"), "\u200Bzero-width\u200B");
  EXPECT_EQ(trim_unicode_whitespace("   "), "");
}

}  // namespace
}  // namespace qd::platform
