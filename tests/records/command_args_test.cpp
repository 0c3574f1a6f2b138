// Decoding command arguments: where they are looked up and the invalid-args texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// A body kept as text gives every command what the parsed tree gives it: the same record, or
// the same error text, also where the text reader alone would answer otherwise (a member given
// twice, errors met in another order), and the same plain arguments.
TEST(CommandArgs, ATextPayloadAnswersAsTheParsedTree) {
  const std::string clip =
      R"({"id":"clip-1","content":"a\"b\\c\u00e7\ud83d\ude00 ção","clip_type":"text",)"
      R"("pinned":true,"timestamp":"Agora","image_preview":"data:image/png;base64,AAAA",)"
      R"("is_sensitive":null,"shortcut":";oi"})";
  const std::string library = R"({"clips":[)" + clip + R"(],"collections":[)" +
                              R"({"id":"c","name":"Coleção","color":"#fff"}]})";
  const std::string deep_but_allowed =
      std::string(120, '[') + std::string(120, ']');  // within the budget with the call's object
  const std::string cases[] = {
      R"({"data":)" + library + "}",
      R"({"data":)" + library + R"(,"data":{"clips":[],"collections":[]}})",  // the last counts
      R"({"data":5,"data":)" + library + "}",
      R"({"data":)" + library + R"(,"data":5})",
      R"({"data":{"clips":[],"collections":[],"clips":[)" + clip + "]}}",
      R"({"data":{"clips":[{"id":5,"id":"x","content":"","clip_type":"t","pinned":false,)"
      R"("timestamp":""}],"collections":[]}})",
      R"({"data":{"clips":[],"collections":[],"collections":null}})",
      R"({"data":{"collections":5,"clips":7}})",  // two errors: the tree meets clips first
      R"({"data":{"clips":[{"id":"x"}],"collections":[]}})",
      R"({"data":{"clips":[]}})",
      R"({"data":"x"})",
      R"({"data":null})",
      R"({"data":[[],[]]})",
      R"({"data":[[]]})",
      R"({"data":[[],[],[]]})",
      R"({"data":{"clips":[],"collections":[],"pinned":1,"more":{"a":[1,2,{"b":null}]}}})",
      R"({"other":)" + deep_but_allowed + R"(,"data":{"clips":[],"collections":[],"x":)" +
          deep_but_allowed + "}}",
      R"({"d\u0061ta":{"clips":[],"collections":[]},"path":"C:\\Usu\u00e1rios\\Jo\u00e3o"})",
      R"({"path":7,"data":{"clips":[],"collections":[]}})",
      " \n{ \"data\" :\t{ \"clips\" : [ ] , \"collections\" : [ ] } } \n",
      "{}",
      "[]",
      "5",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    const CommandPayload tree(*parse_json_value(text));
    auto kept = CommandPayload::from_text(text);
    ASSERT_TRUE(kept) << kept.error().message;

    auto expected = read_command_arg<ClipboardLibraryData>("save_clipboard_library", "data", tree);
    auto read = read_command_arg<ClipboardLibraryData>("save_clipboard_library", "data", *kept);
    ASSERT_EQ(static_cast<bool>(read), static_cast<bool>(expected));
    if (expected) {
      EXPECT_EQ(*read, *expected);
    } else {
      EXPECT_EQ(read.error(), expected.error());
    }

    for (std::string_view key : {"data", "path"}) {
      auto text_read = read_command_arg_with("launch_app", key, *kept, read_text);
      auto text_expected = read_command_arg_with("launch_app", key, tree, read_text);
      EXPECT_EQ(text_read ? *text_read : text_read.error(),
                text_expected ? *text_expected : text_expected.error());
    }
    EXPECT_EQ(*kept->arguments(), *tree.arguments());
  }

  // A text that is not JSON is refused whole, with the parser's error.
  for (const std::string& faulty :
       {std::string(R"({"data":{"clips":[],"collections":[]},})"),
        R"({"data":)" + std::string(128, '[') + std::string(128, ']') + "}",
        std::string("{\"path\":\"\xC3\"}"), std::string()}) {
    auto kept = CommandPayload::from_text(faulty);
    ASSERT_FALSE(kept) << faulty;
    EXPECT_EQ(kept.error().message, parse_json_value(faulty).error().message);
  }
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

// Large texts are written into the strings their last holders gave back: of those kept, the
// smallest that holds the text, else the largest; two at most, none under a megabyte.
TEST(KeptText, TheNextLargeTextTakesAStringGivenBack) {
  const std::size_t mb = kKeptLargeTextBytes;
  while (take_large_text(0).capacity() >= kKeptLargeTextBytes) {
  }
  const struct {
    std::vector<std::size_t> given;  // capacities given back, in order
    std::size_t wanted;
    std::size_t taken;  // the capacity taken, 0 for none
  } cases[] = {
      {{}, 5 * mb, 0},
      {{mb / 2}, 0, 0},
      {{3 * mb}, 5 * mb, 3 * mb},
      {{3 * mb, 6 * mb}, 2 * mb, 3 * mb},
      {{3 * mb, 6 * mb}, 4 * mb, 6 * mb},
      {{3 * mb, 6 * mb}, 8 * mb, 6 * mb},
      {{3 * mb, 6 * mb, 2 * mb}, 2 * mb, 3 * mb},
      {{3 * mb, 6 * mb, 4 * mb}, 2 * mb, 4 * mb},
  };
  for (const auto& c : cases) {
    std::string description;
    for (const std::size_t size : c.given) {
      std::string text;
      text.reserve(size);
      text.resize(7, 'x');
      description += std::to_string(text.capacity() / mb) + " MB ";
      give_back_large_text(std::move(text));
    }
    SCOPED_TRACE(description + "given, wanted " + std::to_string(c.wanted / mb) + " MB");
    const std::string taken = take_large_text(c.wanted);
    EXPECT_EQ(taken.capacity() / mb, c.taken / mb);
    if (c.taken > 0) {
      EXPECT_EQ(taken, "xxxxxxx");  // as its holder left it
    }
    while (take_large_text(0).capacity() >= kKeptLargeTextBytes) {
    }
  }
}

// A large call's text is read into a kept string, which its payload gives back when it ends;
// small calls never take one.
TEST(KeptText, ALargeCallIsReadIntoTheStringTheLastOneGaveBack) {
  const std::size_t large = 3 * kKeptLargeTextBytes;
  while (take_large_text(0).capacity() >= kKeptLargeTextBytes) {
  }
  const auto payload_of = [](std::string text) {
    std::fill(text.begin(), text.end(), ' ');
    text.front() = '[';
    text.back() = ']';
    return CommandPayload::from_text(std::move(text));
  };
  const char* first = nullptr;
  {
    std::string text = take_call_text(large);
    ASSERT_EQ(text.size(), large);
    first = text.data();
    ASSERT_TRUE(payload_of(std::move(text)));
  }
  EXPECT_LT(take_call_text(1000).capacity(), large);
  std::string again = take_call_text(large - 100);
  EXPECT_EQ(again.data(), first);
  EXPECT_EQ(again.size(), large - 100);
}

}  // namespace
}  // namespace qd::records
