// Decoding command arguments: where they are looked up and the invalid-args texts.
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"

namespace qd::records {
namespace {

CommandPayload payload(std::string_view text) { return CommandPayload(*parse_json_value(text)); }

TEST(CommandArgs, ReadRecordArgumentsWithTheInvalidArgsText) {
  const std::string_view config =
      R"({"config":{"theme":"glass","auto_hide":false,"bar_position":"top","workspaces":[],"theme":"dark"}})";
  auto read = read_command_arg<AppConfig>("save_config", "config", payload(config));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->theme, "dark");  // a repeated key in an argument keeps its last value

  struct Case {
    std::string_view payload;
    std::string_view error;
  };
  const Case cases[] = {
      {"{}",
       "invalid args `config` for command `save_config`: command save_config missing required key "
       "config"},
      {"[]",
       "invalid args `config` for command `save_config`: command save_config missing required key "
       "config"},
      {R"({"config":{"auto_hide":false}})",
       "invalid args `config` for command `save_config`: missing field `theme`"},
      {R"({"config":{"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[],"pomodoro_minutes":12.5}})",
       "invalid args `config` for command `save_config`: invalid type: floating point `12.5`, "
       "expected u32"},
      {R"({"config":[1,2,3]})",
       "invalid args `config` for command `save_config`: invalid type: integer `1`, expected a "
       "string"},
      {R"({"config":["t",true,"top"]})",
       "invalid args `config` for command `save_config`: invalid length 3, expected struct "
       "AppConfig with 12 elements"},
      {R"({"config":{"theme":5,"auto_hide":"no"}})",
       "invalid args `config` for command `save_config`: invalid type: string \"no\", expected a "
       "boolean"},
  };
  for (const auto& c : cases) {
    auto result = read_command_arg<AppConfig>("save_config", "config", payload(c.payload));
    ASSERT_FALSE(result) << c.payload;
    EXPECT_EQ(result.error(), c.error) << c.payload;
  }

  auto bytes = read_command_arg<ClipboardLibraryData>(
      "save_clipboard_library", "data", CommandPayload(CommandPayload::Bytes{"\x01\x02"}));
  EXPECT_EQ(bytes.error(),
            "invalid args `data` for command `save_clipboard_library`: command "
            "save_clipboard_library expected a value for key data but the IPC call used a bytes "
            "payload");
}

TEST(CommandArgs, ReadPlainArgumentsThroughTheSameLookup) {
  auto path = read_command_arg_with("launch_app", "path", payload("{}"), read_text);
  EXPECT_EQ(
      path.error(),
      "invalid args `path` for command `launch_app`: command launch_app missing required key path");

  auto height = read_command_arg_with(
      "register_app_bar", "height", payload(R"({"height":2147483648})"),
      [](const JsonValue& v) { return read_signed(v, INT32_MIN, INT32_MAX, "i32"); });
  EXPECT_EQ(height.error(),
            "invalid args `height` for command `register_app_bar`: invalid value: integer "
            "`2147483648`, expected i32");

  for (std::string_view absent : {"{}", R"({"username":null})"}) {
    auto name = read_optional_command_arg_with("get_github_contributions", "username",
                                               payload(absent), read_text);
    ASSERT_TRUE(name) << absent;
    EXPECT_FALSE(name->has_value());
  }
  auto name = read_optional_command_arg_with("get_github_contributions", "username",
                                             payload(R"({"username":"octocat"})"), read_text);
  EXPECT_EQ(name->value(), "octocat");
  auto wrong = read_optional_command_arg_with("get_github_contributions", "username",
                                              payload(R"({"username":7})"), read_text);
  EXPECT_EQ(wrong.error(),
            "invalid args `username` for command `get_github_contributions`: invalid type: integer "
            "`7`, expected a string");
}

}  // namespace
}  // namespace qd::records
