// The writers: escaping, numbers, and the two layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/records.h"

namespace qd::records {
namespace {

TEST(Writer, EscapesTextByteByByte) {
  EXPECT_EQ(json_quote("a\"b\\c\nd\x01/\xC3\xA7"), R"("a\"b\\c\nd\u0001/)"
                                                   "\xC3\xA7\"");
  EXPECT_EQ(json_quote(std::string("\b\t\n\f\r\x1f\x7f\0", 8)), R"("\b\t\n\f\r\u001f)"
                                                                "\x7f"
                                                                R"(\u0000")");
  EXPECT_EQ(json_quote(""), R"("")");
  // Long runs go through the wide scanner; the escape at the end must still be found.
  const std::string long_text = std::string(40, 'x') + "\"" + std::string(17, 'y');
  EXPECT_EQ(json_quote(long_text),
            "\"" + std::string(40, 'x') + "\\\"" + std::string(17, 'y') + "\"");
}

// The rule of EscapesTextByteByByte, one byte at a time.
std::string quoted_byte_by_byte(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += byte;
        }
    }
  }
  return out + "\"";
}

// Long texts are escaped sixteen bytes and then a block at a time: every byte value, and escapes
// on both sides of those boundaries, must come out as the byte-by-byte rule says.
TEST(Writer, EscapesLongTextsLikeTheByteByByteRule) {
  std::string every_byte;
  for (int i = 0; i < 1600; ++i) every_byte += static_cast<char>((i * 37 + i / 256) % 256);
  for (const std::size_t length : {15u, 16u, 17u, 33u, 511u, 512u, 513u, 1100u}) {
    for (const std::size_t start : {0u, 1u, 7u, 15u, 300u}) {
      const std::string text = every_byte.substr(start, length);
      EXPECT_EQ(json_quote(text), quoted_byte_by_byte(text)) << length << " from " << start;
    }
  }
  for (const std::size_t at : {0u, 14u, 15u, 16u, 17u, 495u, 496u, 511u, 512u, 513u, 1039u}) {
    for (const char escaped : {'"', '\n', '\x01'}) {
      std::string text(1040, 'a');
      text[at] = escaped;
      text[1039 - at / 2] = '\\';
      EXPECT_EQ(json_quote(text), quoted_byte_by_byte(text)) << at;
    }
  }
}

TEST(Writer, WritesFloatsShortestAtTheirWidth) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case doubles[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {3.0, "3.0"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {-2.75, "-2.75"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e30, "1e30"},
      {1.234e33, "1.234e33"},
      {123456.789, "123456.789"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1e-7, "1e-7"},
      {1.5e-300, "1.5e-300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
  };
  for (const auto& c : doubles) EXPECT_EQ(to_json(c.value), c.text) << c.text;

  struct FloatCase {
    float value;
    std::string_view text;
  };
  const FloatCase floats[] = {
      {50.0f, "50.0"},           {0.1f, "0.1"},
      {33.333332f, "33.333332"}, {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},           {0.000001f, "0.000001"},
      {1e-7f, "1e-7"},
  };
  for (const auto& c : floats) EXPECT_EQ(to_json(c.value), c.text) << c.text;

  EXPECT_EQ(to_json(std::nanf("")), "null");
  EXPECT_EQ(to_json(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(to_json(-std::numeric_limits<float>::infinity()), "null");
}

TEST(Writer, WritesThePlainValuesCommandsAnswer) {
  EXPECT_EQ(to_json(true), "true");
  EXPECT_EQ(to_json(nullptr), "null");
  EXPECT_EQ(to_json(std::optional<std::string>()), "null");
  EXPECT_EQ(to_json(std::optional<std::string>("C:\\a")), R"("C:\\a")");
  EXPECT_EQ(to_json(std::pair<std::int32_t, std::int32_t>{-4, 12}), "[-4,12]");
  EXPECT_EQ(to_json(std::vector<std::vector<std::uint32_t>>{{1, 2}, {}, {3}}), "[[1,2],[],[3]]");
  EXPECT_EQ(to_json(std::uint64_t{18446744073709551615u}), "18446744073709551615");
}

TEST(Writer, LaysOutThePrettyForm) {
  Workspace empty{"w", "Trabalho", "#3b82f6", {}, {}};
  EXPECT_EQ(to_json(empty),
            R"({"id":"w","name":"Trabalho","color":"#3b82f6","pinned_apps":[],"widgets":[]})");
  EXPECT_EQ(to_json_pretty(empty),
            "{\n"
            "  \"id\": \"w\",\n"
            "  \"name\": \"Trabalho\",\n"
            "  \"color\": \"#3b82f6\",\n"
            "  \"pinned_apps\": [],\n"
            "  \"widgets\": []\n"
            "}");
  EXPECT_EQ(to_json_pretty(ClipboardLibraryData{}),
            "{\n  \"clips\": [],\n  \"collections\": []\n}");

  // A writer standing at a deeper level, as the configuration store uses it for its members.
  OutputBuffer out;
  PrettyWriter writer(out);
  writer.begin_object();
  writer.begin_member(true, "shortcuts");
  write_json_pretty(writer, ShortcutConfig{"1", "2", "3", "4", "5"});
  writer.end_value();
  writer.begin_member(false, "workspaces");
  write_json_pretty(writer, std::vector<Workspace>{});
  writer.end_value();
  writer.end_object();
  EXPECT_EQ(out.view(),
            "{\n"
            "  \"shortcuts\": {\n"
            "    \"quick_paste\": \"1\",\n"
            "    \"clipboard_library\": \"2\",\n"
            "    \"command_palette\": \"3\",\n"
            "    \"settings\": \"4\",\n"
            "    \"toggle_dock\": \"5\"\n"
            "  },\n"
            "  \"workspaces\": []\n"
            "}");
}

// Indentation is written in one piece up to a depth and unit by unit beyond it, or for a unit
// that is not spaces; every way gives the same text.
TEST(Writer, IndentsEveryDepthWithAnyUnit) {
  for (const std::string_view unit : {"  ", "\t", "    "}) {
    for (const int depth : {1, 3, 63, 64, 65, 200}) {
      OutputBuffer out(1);
      PrettyWriter writer(out, unit);
      std::string expected;
      for (int level = 0; level < depth; ++level) {
        writer.begin_array();
        writer.begin_element(true);
        expected += "[\n";
        for (int i = 0; i <= level; ++i) expected += unit;
      }
      writer.begin_object();
      writer.begin_member(true, "a\"b");
      write_json_pretty(writer, true);
      writer.end_value();
      writer.end_object();
      expected += "{\n";
      for (int i = 0; i <= depth; ++i) expected += unit;
      expected += "\"a\\\"b\": true\n";
      for (int i = 0; i < depth; ++i) expected += unit;
      expected += "}";
      for (int level = depth - 1; level >= 0; --level) {
        writer.end_value();
        writer.end_array();
        expected += "\n";
        for (int i = 0; i < level; ++i) expected += unit;
        expected += "]";
      }
      EXPECT_EQ(std::move(out).take(), expected) << depth;
    }
  }
}

TEST(Writer, GrowsTheBufferAsNeeded) {
  OutputBuffer out(1);
  const std::string chunk(1000, 'z');
  for (int i = 0; i < 100; ++i) out.append(chunk);
  out.push('!');
  EXPECT_EQ(out.size(), 100001u);
  const std::string text = std::move(out).take();
  EXPECT_EQ(text.size(), 100001u);
  EXPECT_EQ(text.back(), '!');
}

// A buffer that drains (a file written as its text is made) hands over the very text it would
// have held, and grows only for a single value larger than itself.
TEST(Writer, ADrainingBufferHandsOverTheWholeTextInPieces) {
  ClipboardLibraryData library;
  for (int i = 0; i < 40; ++i) {
    ClipItem clip;
    clip.id = "clip-" + std::to_string(i);
    clip.content = "Reunião às 15h \"sala 2\"\n" + std::string(static_cast<std::size_t>(i) * 37, 'x');
    if (i % 9 == 0) clip.image_preview = "data:image/png;base64," + std::string(5000, 'A');
    library.clips.push_back(clip);
  }
  const std::string whole = to_json_pretty(library);
  for (const std::size_t capacity : {1, 64, 1000, 4096, 1 << 20}) {
    SCOPED_TRACE(capacity);
    OutputBuffer out(capacity);
    std::string drained;
    out.set_drain([&](std::string_view piece) { drained += piece; });
    PrettyWriter writer(out);
    write_json_pretty(writer, library);
    out.drain();
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(drained, whole);
    EXPECT_LE(out.capacity(), std::max<std::size_t>(capacity, 16 << 10));  // a preview at most
  }
}

// A whole text is the text written in one piece, whether it fits a kept buffer or is larger and
// written twice (counted, then made): escapes, a value larger than the kept buffer, and a text
// that ends just past a buffer's end included.
TEST(Writer, WholeTextsOfAnySizeAreTheTextWrittenInOnePiece) {
  const std::size_t kept = TextScratch::kKeptTextBytes;
  const struct {
    const char* name;
    std::vector<std::size_t> previews;
  } cases[] = {
      {"small", {10}},
      {"just under a kept buffer", {kept - 400}},
      {"several buffers", {kept / 2, kept / 2, kept / 2, 3000}},
      {"one value larger than a buffer", {kept + kept / 3, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClipboardLibraryData library;
    for (const std::size_t size : c.previews) {
      ClipItem clip;
      clip.id = "clip-" + std::to_string(library.clips.size());
      clip.content = "Reunião \"às\" 15h\n";
      clip.image_preview = "data:image/png;base64," + std::string(size, 'A');
      library.clips.push_back(clip);
    }
    OutputBuffer compact;
    write_json(compact, library);
    EXPECT_EQ(to_json(library), compact.view());
    OutputBuffer pretty;
    PrettyWriter writer(pretty);
    write_json_pretty(writer, library);
    EXPECT_EQ(to_json_pretty(library), pretty.view());
  }
}

}  // namespace
}  // namespace qd::records
