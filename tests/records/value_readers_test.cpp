// The parsed-value tree and the plain-value readers that the command dispatcher builds on.
#include "records/value_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "records/json_value.h"

namespace qd::records {
namespace {

JsonValue parse(std::string_view text) {
  auto value = parse_json_value(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : JsonValue();
}

TEST(JsonValueTree, SortsKeysByBytesAndKeepsTheLastOfARepeatedKey) {
  const JsonValue value = parse(R"({"b":1,"a":2,"é":3,"B":4,"a":5,"":6})");
  std::string order;
  for (const auto& member : value.as_object()) order += "[" + member.key + "]";
  EXPECT_EQ(order, "[][B][a][b][é]");
  EXPECT_EQ(value.find("a")->as_unsigned(), 5u);
  EXPECT_EQ(value.find("missing"), nullptr);
  EXPECT_EQ(parse("[1]").find("a"), nullptr);
}

TEST(JsonValueTree, DescribesWhatWasFound) {
  struct Case {
    std::string_view input;
    std::string_view found;
  };
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"5", "integer `5`"},
      {"-5", "integer `-5`"},
      {"1.0", "floating point `1.0`"},
      {"1e30", "floating point `1e30`"},
      {R"("x")", R"(string "x")"},
      {R"("a\"b\\c\n\u0001\u007f\u0085ç")", R"(string "a\"b\\c\n\u{1}\u{7f}\u{85}ç")"},
      {"[]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(parse(c.input)), c.found) << c.input;
}

TEST(ValueReaders, CheckKindAndRange) {
  constexpr std::int64_t kI32Min = INT32_MIN;
  constexpr std::int64_t kI32Max = INT32_MAX;
  auto as_i32 = [&](std::string_view text) {
    auto result = read_signed(parse(text), kI32Min, kI32Max, "i32");
    return result ? std::to_string(*result) : result.error();
  };
  EXPECT_EQ(as_i32("2147483647"), "2147483647");
  EXPECT_EQ(as_i32("-2147483648"), "-2147483648");
  EXPECT_EQ(as_i32("2147483648"), "invalid value: integer `2147483648`, expected i32");
  EXPECT_EQ(as_i32("-2147483649"), "invalid value: integer `-2147483649`, expected i32");
  EXPECT_EQ(as_i32("40.0"), "invalid type: floating point `40.0`, expected i32");

  auto as_isize = [&](std::string_view text) {
    auto result = read_signed(parse(text), INT64_MIN, INT64_MAX, "isize");
    return result ? std::to_string(*result) : result.error();
  };
  EXPECT_EQ(as_isize("-1"), "-1");
  EXPECT_EQ(as_isize("9223372036854775808"),
            "invalid value: integer `9223372036854775808`, expected isize");
  EXPECT_EQ(as_isize("1.0"), "invalid type: floating point `1.0`, expected isize");
  EXPECT_EQ(as_isize(R"("12")"), R"(invalid type: string "12", expected isize)");

  auto index = read_unsigned(parse("-1"), UINT64_MAX, "usize");
  EXPECT_EQ(index.error(), "invalid value: integer `-1`, expected usize");
  EXPECT_EQ(*read_unsigned(parse("3"), UINT64_MAX, "usize"), 3u);

  EXPECT_EQ(*read_text(parse(R"("chrome.exe")")), "chrome.exe");
  EXPECT_EQ(read_text(parse("null")).error(), "invalid type: null, expected a string");
  EXPECT_EQ(read_boolean(parse(R"("true")")).error(),
            R"(invalid type: string "true", expected a boolean)");

  auto none = read_optional(parse("null"), read_text);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(read_optional(parse("3"), read_text).error(),
            "invalid type: integer `3`, expected a string");
}

}  // namespace
}  // namespace qd::records
