// What the record readers accept and refuse, from text and from a parsed value.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "records/records.h"

namespace qd::records {
namespace {

// Feeds JSON texts to the record readers and compares the exact outcome, "ok" or the full error
// message. One helper reads a record straight from text, where errors carry a line and column; the
// other parses the text into a value first and reads the record from that, where positions are
// gone. Most tests run tables through one or both helpers, then check the contents of accepted
// records separately. The messages are compared whole, so a change in wording, in the order of
// checks or in column counting shows up here.
template <class T>
std::string text_error(std::string_view text) {
  auto result = from_json<T>(text);
  return result ? "ok" : result.error().message;
}

// The parse step gets its own prefix, so a table can tell text that is not valid JSON from a value
// the record reader refused. A trailing comma, for example, stops at the parse and from_value is
// not reached.
template <class T>
std::string value_error(std::string_view text) {
  auto value = parse_json_value(text);
  if (!value) return "unparsed: " + value.error().message;
  auto result = from_value<T>(*value);
  return result ? "ok" : result.error();
}

// For tables that only read from text.
struct TextCase {
  std::string_view input;
  std::string_view error;
};

// The same input can have two outcomes, so both are listed. The views must point at text that
// outlives the table; string literals do.
struct Case {
  std::string_view input;
  std::string_view from_text;
  std::string_view from_value;
};

// A complete object of 99 characters with nothing after its closing brace; the checks on trailing
// text count columns from its size.
constexpr std::string_view kApp =
    R"({"id":"browser","name":"Navegador","exec_path":"chrome.exe","icon_name":"Globe","is_running":false})";

TEST(RecordReaders, ApplyTheRulesOfPresenceKindAndForm) {
  // Columns start at 1 and name the last character consumed. A wrong scalar is reported at its
  // end: in {"id":null} the null fills columns 7 to 10, giving 10. A wrong array or object is
  // reported before its bracket is taken: in {"id":["a"]} the bracket is column 7, giving 6. A
  // repeated key is reported at its closing quote, before its value is read.
  const Case cases[] = {
      // Missing members: the first in declaration order, after the whole object.
      {"{}", "missing field `id` at line 1 column 2", "missing field `id`"},
      {R"({"is_running":true,"exec_path":"x"})", "missing field `id` at line 1 column 35",
       "missing field `id`"},
      // A repeated key fails in text at its second occurrence; a parsed value keeps the last.
      {R"({"id":"a","id":"b","name":"n","exec_path":"e","icon_name":"i","is_running":true})",
       "duplicate field `id` at line 1 column 14", "ok"},
      // Wrong kinds.
      {R"({"id":null})", "invalid type: null, expected a string at line 1 column 10",
       "invalid type: null, expected a string"},
      {R"({"is_running":1})", "invalid type: integer `1`, expected a boolean at line 1 column 15",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"id":["a"]})", "invalid type: sequence, expected a string at line 1 column 6",
       "invalid type: sequence, expected a string"},
      {"5", "invalid type: integer `5`, expected struct PinnedApp at line 1 column 1",
       "invalid type: integer `5`, expected struct PinnedApp"},
      {"\"app\"", "invalid type: string \"app\", expected struct PinnedApp at line 1 column 5",
       "invalid type: string \"app\", expected struct PinnedApp"},
      // Keys match exactly; others are skipped whatever their value.
      {R"({"Id":"x","id ":1,"id":"a","name":"n","exec_path":"e","icon_name":"i","is_running":true,"extra":{"deep":[[[]]]}})",
       "ok", "ok"},
      // The array form: one value per member, in declaration order.
      {R"(["a","n","e","i",true])", "ok", "ok"},
      {R"(["a","n","e","i"])",
       "invalid length 4, expected struct PinnedApp with 5 elements at line 1 column 17",
       "invalid length 4, expected struct PinnedApp with 5 elements"},
      {R"(["a","n","e","i",true,6])", "trailing characters at line 1 column 23",
       "invalid length 6, expected fewer elements in array"},
      {R"(["a","n","e","i",true,])", "trailing comma at line 1 column 23",
       "unparsed: trailing comma at line 1 column 23"},
      {"[]", "invalid length 0, expected struct PinnedApp with 5 elements at line 1 column 2",
       "invalid length 0, expected struct PinnedApp with 5 elements"},
  };
  for (const auto& c : cases) {
    // The input is printed on failure because all rows share this line.
    EXPECT_EQ(text_error<PinnedApp>(c.input), c.from_text) << c.input;
    EXPECT_EQ(value_error<PinnedApp>(c.input), c.from_value) << c.input;
  }
  // Space, newline, tab and carriage return are JSON whitespace and may follow the record.
  EXPECT_EQ(text_error<PinnedApp>(std::string(kApp) + " \n\t\r"), "ok");
  // The record ends at column 99, the space is 100 and the x is 101, which is the size plus 2.
  EXPECT_EQ(text_error<PinnedApp>(std::string(kApp) + " x"),
            "trailing characters at line 1 column " + std::to_string(kApp.size() + 2));
}

TEST(RecordReaders, ReportTheFirstWrongMemberInTextOrderOrInKeyOrder) {
  // The value reader meets members in ascending key order; the text reader in text order.
  const std::string_view workspace =
      R"({"id":1,"name":"n","color":2,"pinned_apps":[],"widgets":[]})";
  // The id is met first in the text, and its 1 stands at column 7, so the wrong color is not
  // reached.
  EXPECT_EQ(text_error<Workspace>(workspace),
            "invalid type: integer `1`, expected a string at line 1 column 7");
  // "color" sorts before "id", so the integer 2 is reported although it comes later in the text.
  EXPECT_EQ(value_error<Workspace>(workspace), "invalid type: integer `2`, expected a string");

  const std::string_view config =
      R"({"theme":1,"auto_hide":"x","bar_position":"top","workspaces":[]})";
  // Same split with other kinds: the text reader stops at theme, while the value reader meets
  // auto_hide first, since "auto_hide" sorts before "bar_position" and "theme".
  EXPECT_EQ(text_error<AppConfig>(config),
            "invalid type: integer `1`, expected a string at line 1 column 10");
  EXPECT_EQ(value_error<AppConfig>(config), "invalid type: string \"x\", expected a boolean");
}

TEST(RecordReaders, KeepUnsignedNumbersInRange) {
  // The head is 80 characters long, so a number starts at column 81 and its error column is 80
  // plus its length: 90 for the ten digits of 4294967296, 82 for -1. Changing the head shifts
  // every column in the table.
  const std::string head =
      R"({"theme":"t","auto_hide":false,"bar_position":"top","workspaces":[],"icon_size":)";
  // Kind is decided by how the number is written, before its range. 48.0 and 4.8e1 are floating
  // point and refused although they equal 48, and -0 counts as floating point too. Only integers
  // reach the range check, with 4294967295 as the largest accepted value.
  const Case cases[] = {
      {"0", "ok", "ok"},
      {"4294967295", "ok", "ok"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 90",
       "invalid value: integer `4294967296`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 82",
       "invalid value: integer `-1`, expected u32"},
      {"48.0", "invalid type: floating point `48.0`, expected u32 at line 1 column 84",
       "invalid type: floating point `48.0`, expected u32"},
      {"4.8e1", "invalid type: floating point `48.0`, expected u32 at line 1 column 85",
       "invalid type: floating point `48.0`, expected u32"},
      {"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 82",
       "invalid type: floating point `-0.0`, expected u32"},
      {"\"48\"", "invalid type: string \"48\", expected u32 at line 1 column 84",
       "invalid type: string \"48\", expected u32"},
      {"true", "invalid type: boolean `true`, expected u32 at line 1 column 84",
       "invalid type: boolean `true`, expected u32"},
  };
  for (const auto& c : cases) {
    // The whole text is built here and stays alive for both readers.
    const std::string text = head + std::string(c.input) + "}";
    EXPECT_EQ(text_error<AppConfig>(text), c.from_text) << c.input;
    EXPECT_EQ(value_error<AppConfig>(text), c.from_value) << c.input;
  }
  // The table shows only that the limit is accepted; this shows that it is stored without wrapping
  // or clamping.
  EXPECT_EQ(*from_json<AppConfig>(head + "4294967295}")->icon_size, 4294967295u);
}

TEST(RecordReaders, ReadAConfigurationWithOptionalAndNestedMembers) {
  const std::string_view minimal =
      R"({"theme":"glass","auto_hide":false,"bar_position":"bottom","workspaces":[]})";
  // Names each of the eight optional members with an explicit null, to be compared with the text
  // that leaves them all out.
  const std::string_view nulls =
      R"({"theme":"glass","auto_hide":false,"bar_position":"bottom","icon_size":null,)"
      R"("autostart":null,"github_username":null,"weather_city":null,"pomodoro_minutes":null,)"
      R"("pause_in_fullscreen":null,"auto_update_on_restart":null,"shortcuts":null,"workspaces":[]})";
  auto a = from_json<AppConfig>(minimal);
  auto b = from_json<AppConfig>(nulls);
  ASSERT_TRUE(a && b);
  // An absent member and a null one give the same record, so the difference is lost once it is
  // read.
  EXPECT_EQ(*a, *b);
  EXPECT_FALSE(a->shortcuts.has_value());
  // The value reader has to treat null the same way as the text reader.
  EXPECT_EQ(*a, *from_value<AppConfig>(*parse_json_value(nulls)));

  // All twelve positions in the array form, optional ones as null.
  auto array = from_json<AppConfig>(
      R"(["glass",false,"bottom",null,null,null,null,null,null,null,null,[]])");
  ASSERT_TRUE(array);
  EXPECT_EQ(*array, *a);
  // The array form has no names to show which members are missing, so a short array is refused for
  // its length; the message counts all twelve members, optional ones included.
  EXPECT_EQ(text_error<AppConfig>(R"(["glass",false,"bottom"])"),
            "invalid length 3, expected struct AppConfig with 12 elements at line 1 column 24");

  // Nested records obey the same rules, and their errors come out without a path to the member:
  // only the record or field name and, in text, the position tell where it was. In the last row
  // the text reader stops at the second "name". The parsed value has already merged the two, so
  // the value reader goes on and reports exec_path, the first of the three members still missing.
  const Case cases[] = {
      {"{}", "missing field `theme` at line 1 column 2", "missing field `theme`"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[],)"
       R"("shortcuts":{"quick_paste":"a","clipboard_library":"b","command_palette":"c","settings":"d"}})",
       "missing field `toggle_dock` at line 1 column 159", "missing field `toggle_dock`"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[],"shortcuts":["a","b","c","d","e"]})",
       "ok", "ok"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[],"shortcuts":5})",
       "invalid type: integer `5`, expected struct ShortcutConfig at line 1 column 80",
       "invalid type: integer `5`, expected struct ShortcutConfig"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":{}})",
       "invalid type: map, expected a sequence at line 1 column 64",
       "invalid type: map, expected a sequence"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[{"id":"w","name":"W","color":"c","pinned_apps":[],"widgets":[5]}]})",
       "invalid type: integer `5`, expected struct DockWidget at line 1 column 127",
       "invalid type: integer `5`, expected struct DockWidget"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[{"id":"w","name":"W","color":"c","pinned_apps":[],"widgets":[{"id":"x","widget_type":"clock","size":"tile"}]}]})",
       "missing field `title` at line 1 column 172", "missing field `title`"},
      {R"({"theme":"t","auto_hide":true,"bar_position":"top","workspaces":[{"id":"w","name":"W","color":"c","pinned_apps":[{"id":"a","name":"x","name":"y"}],"widgets":[]}]})",
       "duplicate field `name` at line 1 column 140", "missing field `exec_path`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_error<AppConfig>(c.input), c.from_text) << c.input;
    EXPECT_EQ(value_error<AppConfig>(c.input), c.from_value) << c.input;
  }
}

TEST(RecordReaders, ReadTheClipboardLibrary) {
  // Gives only the five required members of a clip; the other eight are optional and stay unset.
  const std::string_view five_members =
      R"({"clips":[{"id":"c","content":"x","clip_type":"text","pinned":false,"timestamp":"Agora"}],"collections":[]})";
  auto library = from_json<ClipboardLibraryData>(five_members);
  ASSERT_TRUE(library);
  const ClipItem& clip = library->clips.at(0);
  // Unset is distinct from false here, so code using the flag has to handle three states.
  EXPECT_FALSE(clip.is_sensitive.has_value());
  EXPECT_FALSE(clip.shortcut.has_value());

  // An optional member may be left out of an object but needs its null in an array: twelve values
  // are refused and thirteen accepted. In [[5]] the wrong clip is reported rather than the outer
  // length of 1, since elements are read before the count is known. The last row repeats a key
  // with null both times, so repetition is judged by the key seen, not by a value stored.
  const Case cases[] = {
      {R"({"clips":[],"collections":[]})", "ok", "ok"},
      {R"({"clips":[{"id":"c","content":"x","clip_type":"text","pinned":null,"timestamp":"t"}],"collections":[]})",
       "invalid type: null, expected a boolean at line 1 column 66",
       "invalid type: null, expected a boolean"},
      {R"({"clips":[["c","x","text",false,"t",null,null,null,null,null,null,null]],"collections":[]})",
       "invalid length 12, expected struct ClipItem with 13 elements at line 1 column 71",
       "invalid length 12, expected struct ClipItem with 13 elements"},
      {R"({"clips":[["c","x","text",false,"t",null,null,null,null,null,null,null,null]],"collections":[]})",
       "ok", "ok"},
      {R"([[]])",
       "invalid length 1, expected struct ClipboardLibraryData with 2 elements at line 1 column 4",
       "invalid length 1, expected struct ClipboardLibraryData with 2 elements"},
      {R"([[5]])", "invalid type: integer `5`, expected struct ClipItem at line 1 column 3",
       "invalid type: integer `5`, expected struct ClipItem"},
      {R"({"collections":[],"clips":[{"id":"c","content":"x","clip_type":"text","pinned":true,"timestamp":"t","is_sensitive":null,"is_sensitive":null}]})",
       "duplicate field `is_sensitive` at line 1 column 134", "ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_error<ClipboardLibraryData>(c.input), c.from_text) << c.input;
    EXPECT_EQ(value_error<ClipboardLibraryData>(c.input), c.from_value) << c.input;
  }

  // One clip without its timestamp fails the whole file, wherever it stands.
  const std::string file =
      "{\n"
      "  \"clips\": [\n"
      R"(    {"id":"c","content":"x","clip_type":"text","pinned":false,"timestamp":"Agora"},)"
      "\n"
      R"(    {"id":"d","content":"y","clip_type":"text","pinned":false})"
      "\n"
      "  ],\n"
      "  \"collections\": []\n"
      "}";
  EXPECT_EQ(text_error<ClipboardLibraryData>(file),
            "missing field `timestamp` at line 4 column 62");
}

TEST(RecordReaders, ReadTheUpdateManifestAndPendingRecord) {
  // The size is the largest unsigned 64-bit number. "app" and "version" are not members of a
  // manifest asset, so they are skipped, even with an array as the value.
  const std::string asset =
      R"({"name":"q-setup.exe","platform":"windows-x64","size":18446744073709551615,)"
      R"("sha256":"ab","url":"https://u/q-setup.exe","signature":"s","app":"x","version":[1]})";
  auto manifest = from_json<LatestJson>(
      R"({"schema":2,"app":"quorin-dock","version":"0.5.0","notes":"n","assets":[)" + asset + "]}");
  ASSERT_TRUE(manifest) << manifest.error().message;
  // Above 2^53 a double cannot hold each integer, so this fails if the size passes through
  // floating point.
  EXPECT_EQ(manifest->assets.at(0).size, 18446744073709551615u);
  EXPECT_EQ(manifest->notes, "n");

  // Assets may be left out and become an empty list, unlike the workspaces of a configuration,
  // which are required.
  auto smallest = from_json<LatestJson>(R"({"schema":1,"app":"quorin-dock","version":"0.5.0"})");
  ASSERT_TRUE(smallest);
  EXPECT_TRUE(smallest->assets.empty());
  EXPECT_FALSE(smallest->tag_name || smallest->published_at || smallest->notes ||
               smallest->page_url);

  // Puts app and version before the schema in the text; members may come in any order.
  const std::string_view head = R"({"app":"quorin-dock","version":"0.5.0",)";
  // Owns its input because most rows are joined from pieces. A string_view would point at a
  // temporary that is gone once the table is built.
  struct OwnedCase {
    std::string input;
    std::string_view error;
  };
  // Assets have a default but are not optional: absent is accepted, null is refused. As the last
  // member they may also be missing from the array form, so seven values pass, six fail and a
  // ninth is trailing text. The size 18446744073709551616 no longer fits 64 bits and is parsed as
  // floating point, so it fails for its kind, while a u32 that is merely too large fails for its
  // range.
  const OwnedCase cases[] = {
      {std::string(head) + R"("schema":1,"assets":null})",
       "invalid type: null, expected a sequence at line 1 column 63"},
      {std::string(head) + R"("schema":1,"assets":[]})", "ok"},
      {R"({"app":"quorin-dock"})", "missing field `schema` at line 1 column 21"},
      {R"({"schema":1,"version":"1.0.0"})", "missing field `app` at line 1 column 30"},
      {R"({"schema":1,"app":"quorin-dock","Version":"1.0.0"})",
       "missing field `version` at line 1 column 50"},
      {std::string(head) + R"("schema":1,"notes":null,"notes":"x"})",
       "duplicate field `notes` at line 1 column 70"},
      {std::string(head) + R"("schema":1.0})",
       "invalid type: floating point `1.0`, expected u32 at line 1 column 51"},
      {std::string(head) +
           R"("schema":1,"assets":[{"name":"a","platform":"p","size":18446744073709551616,"sha256":"s","url":"u","signature":"g"}]})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 114"},
      {std::string(head) +
           R"("schema":1,"assets":[{"name":"a","platform":"p","size":1,"sha256":"s","url":"u"}]})",
       "missing field `signature` at line 1 column 119"},
      {R"([1,"quorin-dock","0.5.0",null,null,null,null])", "ok"},
      {R"([1,"quorin-dock","0.5.0",null,null,null])",
       "invalid length 6, expected struct LatestJson with 8 elements at line 1 column 40"},
      {R"([1,"quorin-dock","0.5.0",null,null,null,null,[],0])",
       "trailing characters at line 1 column 49"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_error<LatestJson>(c.input), c.error) << c.input;

  // The members come in reverse order with an unknown one at the end; neither matters in the
  // object form.
  EXPECT_EQ(
      text_error<VerifiedAsset>(R"({"signature":"g","url":"u","sha256":"s","size":0,)"
                                R"("platform":"p","name":"n","version":"v","app":"a","x":1})"),
      "ok");
  // All members but the signature are given, so the record is refused at its closing brace.
  EXPECT_EQ(text_error<VerifiedAsset>(R"({"app":"a","version":"v","name":"n","platform":"p",)"
                                      R"("size":0,"sha256":"s","url":"u"})"),
            "missing field `signature` at line 1 column 83");
}

TEST(RecordReaders, ReadTheContributionServiceAnswer) {
  auto empty = from_json<ApiResponse>("{}");
  auto nulls = from_json<ApiResponse>(R"({"total":null,"contributions":null})");
  ASSERT_TRUE(empty && nulls);
  // Both members are optional, so an empty object is a valid answer and callers must check for
  // each part before using it.
  EXPECT_EQ(*empty, ApiResponse{});
  EXPECT_EQ(*nulls, ApiResponse{});

  auto blank = from_json<ApiResponse>(R"({"total":{},"contributions":[]})");
  ASSERT_TRUE(blank);
  // An empty object or list is present, not unset: an unset optional would not equal these values.
  EXPECT_EQ(blank->total, TotalObj{});
  EXPECT_EQ(blank->contributions, std::vector<DayItem>{});

  // Only lastYear and level are kept; "2024", "date" and "count" are skipped. The second day uses
  // the array form, so one list may mix both forms.
  auto full = from_json<ApiResponse>(
      R"({"total":{"lastYear":321,"2024":5},"contributions":[{"date":"x","level":2,"count":9},[3]]})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->total->lastYear, 321u);
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(full->contributions, (std::vector<DayItem>{{2}, {3}}));

  // Three levels of the array form: the answer, its list of days, and one day with level 3.
  auto positional = from_json<ApiResponse>("[null,[[3]]]");
  ASSERT_TRUE(positional);
  EXPECT_FALSE(positional->total);
  EXPECT_EQ(positional->contributions, std::vector<DayItem>{{3}});

  // Keys are case-sensitive, so LastYear is skipped and the total stays at its default. The array
  // forms are stricter than the objects: {} is accepted for the answer and for the total, but []
  // is refused for both because each position must be filled.
  const TextCase cases[] = {
      {R"({"total":{"LastYear":5}})", "ok"},
      {R"({"total":{"lastYear":4294967296}})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 31"},
      {R"({"contributions":[{"date":"x"}]})", "missing field `level` at line 1 column 30"},
      {R"({"contributions":[{"level":2.0}]})",
       "invalid type: floating point `2.0`, expected u32 at line 1 column 30"},
      {R"({"contributions":[{"level":-1}]})",
       "invalid value: integer `-1`, expected u32 at line 1 column 29"},
      {R"({"total":null,"total":null})", "duplicate field `total` at line 1 column 21"},
      {"[]", "invalid length 0, expected struct ApiResponse with 2 elements at line 1 column 2"},
      {"[null]",
       "invalid length 1, expected struct ApiResponse with 2 elements at line 1 column 6"},
      {R"({"total":[]})",
       "invalid length 0, expected struct TotalObj with 1 element at line 1 column 11"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_error<ApiResponse>(c.input), c.error) << c.input;
}

}  // namespace
}  // namespace qd::records
