// The text reader's syntax: strict JSON, the exact error texts and where they are placed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "records/json_value.h"
#include "records/records.h"

namespace qd::records {
namespace {

// Every text is also checked without building the tree, which must answer the same.
std::string parse_error(std::string_view text) {
  auto value = parse_json_value(text);
  auto checked = check_json_text(text);
  std::string answer = value ? "ok" : value.error().message;
  EXPECT_EQ(checked ? "ok" : checked.error().message, answer) << text;
  return answer;
}

struct SyntaxCase {
  std::string_view input;
  std::string_view error;
};

TEST(TextReader, RefusesWhatIsNotStrictJsonWithPosition) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},  // a byte-order mark is no space
      {"NaN", "expected value at line 1 column 1"},
      {"'a'", "expected value at line 1 column 1"},
      {"// note\n1", "expected value at line 1 column 1"},
      {"{a:1}", "key must be a string at line 1 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"True", "expected value at line 1 column 1"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{}\n x", "trailing characters at line 2 column 2"},
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", "expected `:` at line 3 column 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.input), c.error) << c.input;
}

TEST(TextReader, ReadsStringsStrictly) {
  const SyntaxCase cases[] = {
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\\x\"", "invalid escape at line 1 column 4"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"a\x01\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xC3\"", "invalid unicode code point at line 1 column 3"},          // cut-off sequence
      {"\"\xC0\xAF\"", "invalid unicode code point at line 1 column 4"},      // overlong "/"
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.input), c.error) << c.input;

  auto decoded = parse_json_value(R"("\"\\\/\b\f\n\r\t\u00e7\ud83d\ude00 ç")");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->as_string(), "\"\\/\b\f\n\r\t\xC3\xA7\xF0\x9F\x98\x80 \xC3\xA7");
}

TEST(TextReader, ChecksUtf8AtEveryPositionOfAString) {
  // Every sequence is tried at every offset, so that it also straddles the boundaries of the
  // blocks the reader checks at once.
  const std::string_view valid[] = {"\xC2\x80",        "\xDF\xBF",     "\xE0\xA0\x80",
                                    "\xED\x9F\xBF",    "\xEF\xBF\xBF", "\xF0\x90\x80\x80",
                                    "\xF4\x8F\xBF\xBF"};
  const std::string_view invalid[] = {"\x80",
                                      "\xC1\xBF",
                                      "\xC2",
                                      "\xC2\x41",
                                      "\xE0\x9F\xBF",
                                      "\xED\xA0\x80",
                                      "\xE1\x80",
                                      "\xF0\x8F\xBF\xBF",
                                      "\xF4\x90\x80\x80",
                                      "\xF5\x80\x80\x80",
                                      "\xFF",
                                      "\xE1\x80\xC0",
                                      "\xC2\x80\x80"};
  for (std::size_t offset = 0; offset < 36; ++offset) {
    const std::string before(offset, 'a');
    for (const auto sequence : valid) {
      const std::string text = "\"" + before + std::string(sequence) + "z\"";
      auto value = parse_json_value(text);
      ASSERT_TRUE(value) << offset << ": " << value.error().message;
      EXPECT_EQ(value->as_string(), text.substr(1, text.size() - 2));
    }
    for (const auto sequence : invalid) {
      const std::string text = "\"" + before + std::string(sequence) + "z\"";
      EXPECT_EQ(parse_error(text),
                "invalid unicode code point at line 1 column " + std::to_string(text.size()))
          << offset << " " << sequence.size();
    }
    // A sequence cut off by an escape or by the closing quote is bad too.
    EXPECT_EQ(parse_error("\"" + before + "\xE2\x82\\n\""),
              "invalid unicode code point at line 1 column " + std::to_string(offset + 6));
    EXPECT_EQ(parse_error("\"" + before + "\xE2\x82\""),
              "invalid unicode code point at line 1 column " + std::to_string(offset + 4));
  }
}

TEST(TextReader, ReadsNumbersInTheirOwnKind) {
  const SyntaxCase errors[] = {
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"+1", "expected value at line 1 column 1"},
      {"1e400", "number out of range at line 1 column 5"},
      {"[1e99999999999]", "number out of range at line 1 column 13"},
  };
  for (const auto& c : errors) EXPECT_EQ(parse_error(c.input), c.error) << c.input;

  using Kind = JsonValue::Kind;
  struct NumberCase {
    std::string_view input;
    Kind kind;
  };
  const NumberCase kinds[] = {
      {"0", Kind::kUnsigned}, {"18446744073709551615", Kind::kUnsigned},
      {"-1", Kind::kSigned},  {"-9223372036854775808", Kind::kSigned},
      {"-0", Kind::kFloat},   {"-9223372036854775809", Kind::kFloat},
      {"48.0", Kind::kFloat}, {"18446744073709551616", Kind::kFloat},
      {"1e2", Kind::kFloat},  {"1e-99999999999", Kind::kFloat},
  };
  for (const auto& c : kinds) {
    auto value = parse_json_value(c.input);
    ASSERT_TRUE(value) << c.input;
    EXPECT_EQ(value->kind(), c.kind) << c.input;
  }
  EXPECT_EQ(parse_json_value("18446744073709551615")->as_unsigned(), 18446744073709551615u);
  EXPECT_EQ(parse_json_value("-9223372036854775808")->as_signed(), INT64_MIN);
  EXPECT_EQ(parse_json_value("12.5e-1")->as_float(), 1.25);
}

std::string nested(int depth, std::string_view open, std::string_view close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(TextReader, EnteredNestingStopsAtTheBudget) {
  EXPECT_EQ(parse_error(nested(127, "[", "]")), "ok");
  EXPECT_EQ(parse_error(nested(128, "[", "]")), "recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(parse_error(nested(128, "{\"a\":", "}")),
            "recursion limit exceeded at line 1 column 636");

  // Records count their own objects and lists: the pinned application of a workspace inside a
  // configuration is the fifth level, which a budget of 5 does not allow.
  const std::string config =
      R"({"theme":"glass","auto_hide":false,"bar_position":"top","workspaces":)"
      R"([{"id":"w","name":"W","color":"#000000","pinned_apps":[{}],"widgets":[]}]})";
  TextReader reader(config, 5);
  AppConfig record;
  EXPECT_FALSE(read_json(reader, record));
  EXPECT_EQ(reader.take_error().message, "recursion limit exceeded at line 1 column 125");
}

TEST(TextReader, SkipsUnknownValuesOfAnyDepthWithoutRecursion) {
  const std::string deep = nested(100000, "[", "]");
  const std::string text = R"({"theme":"glass","extra":)" + deep +
                           R"(,"other":{"a":[1,-2.5e3,"x\n",true,null,{}]},"auto_hide":true,)"
                           R"("bar_position":"top","workspaces":[]})";
  auto config = from_json<AppConfig>(text);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_TRUE(config->auto_hide);

  // Skipped values are still checked for their syntax.
  const SyntaxCase cases[] = {
      {R"({"x":[1,]})", "expected value at line 1 column 9"},
      {R"({"x":{"a":1,}})", "key must be a string at line 1 column 13"},
      {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
      {R"({"x":{"a" 1}})", "expected `:` at line 1 column 11"},
      {R"({"x":"a)"
       "\x01"
       R"("})",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 7"},
      {R"({"x":01})", "invalid number at line 1 column 7"},
      {R"({"x":[[[)", "EOF while parsing a list at line 1 column 8"},
  };
  for (const auto& c : cases) {
    auto result = from_json<AppConfig>(c.input);
    ASSERT_FALSE(result) << c.input;
    EXPECT_EQ(result.error().message, c.error) << c.input;
  }
  // A skipped string is not decoded, so lone surrogates and stray bytes pass.
  auto lenient = from_json<AppConfig>(
      "{\"x\":\"\\udc00\xFF\",\"theme\":\"t\",\"auto_hide\":true,\"bar_position\":\"top\","
      "\"workspaces\":[]}");
  EXPECT_TRUE(lenient);
}

TEST(TextReader, ReportsLineAndColumnOfTheError) {
  auto result = from_json<PinnedApp>("{\n  \"id\": \"a\",\n  \"name\": 7\n}");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message,
            "invalid type: integer `7`, expected a string at line 3 column 11");
  EXPECT_EQ(result.error().line, 3u);
  EXPECT_EQ(result.error().column, 11u);
}

}  // namespace
}  // namespace qd::records
