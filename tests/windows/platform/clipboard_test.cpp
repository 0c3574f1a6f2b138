// The clipboard's text read in the dock's own process, against Wine's clipboard: the text another
// program put there with the marks beside it, the sequence number that tells a change, and a
// clipboard that another program holds open.

#include <thread>

#include "wine_fixture.h"

namespace qd::platform {
namespace {

std::string helper() { return path_to_utf8(wine_test::helper_program()); }

// Waits up to ten seconds for `done`.
bool within_ten_seconds(const std::function<bool()>& done) {
  for (int i = 0; i < 100; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

TEST(Clipboard, TheTextOfAnotherProgramIsReadAndEachChangeMovesTheSequenceNumber) {
  ASSERT_TRUE(run_child_process({.program = helper(), .arguments = {"set-clipboard", "Olá ✓ 😀"}}));
  const std::uint32_t first = GetClipboardSequenceNumber();
  const auto read = read_clipboard_text();
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->text, "Olá ✓ 😀");
  EXPECT_EQ(GetClipboardSequenceNumber(), first);  // reading changes nothing

  ASSERT_TRUE(run_child_process({.program = helper(), .arguments = {"set-clipboard", "outro"}}));
  EXPECT_NE(GetClipboardSequenceNumber(), first);
  EXPECT_EQ(read_clipboard_text().value_or(ClipboardText{}).text, "outro");
}

// The registered formats a password manager puts beside a copy, read with its text and alone.
TEST(Clipboard, TheMarksBesideACopyAreReadWithItsText) {
  const struct {
    std::vector<std::string> formats;
    ClipboardMarks marks;
  } cases[] = {
      {{}, {}},
      {{"ExcludeClipboardContentFromMonitorProcessing", "0"}, {true, std::nullopt}},
      {{"CanIncludeInClipboardHistory", "0"}, {false, 0u}},
      {{"CanIncludeInClipboardHistory", "1"}, {false, 1u}},
      {{"ExcludeClipboardContentFromMonitorProcessing", "1", "CanIncludeInClipboardHistory", "0",
        "Clipboard Viewer Ignore", "0"},
       {true, 0u}},
  };
  for (const auto& [formats, marks] : cases) {
    std::vector<std::string> arguments{"set-clipboard", "s3nh@ secreta"};
    arguments.insert(arguments.end(), formats.begin(), formats.end());
    const auto set = run_child_process({.program = helper(), .arguments = arguments});
    ASSERT_TRUE(set && set->exit_code == 0) << formats.size();
    const auto read = read_clipboard_text();
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->text, "s3nh@ secreta");
    EXPECT_EQ(read->marks, marks) << formats.size();
    EXPECT_EQ(read_clipboard_marks().value_or(ClipboardMarks{}), marks) << formats.size();
  }
}

TEST(Clipboard, AClipboardHeldOpenByAnotherProgramIsAFailedReadUntilItIsReleased) {
  ASSERT_TRUE(run_child_process({.program = helper(), .arguments = {"set-clipboard", "guardado"}}));
  ASSERT_TRUE(start_child_process({.program = helper(), .arguments = {"hold-clipboard", "3000"}}));
  EXPECT_TRUE(within_ten_seconds([] { return !read_clipboard_text(); }));
  EXPECT_TRUE(within_ten_seconds([] {
    const auto read = read_clipboard_text();
    return read && read->text == "guardado";
  }));
}

}  // namespace
}  // namespace qd::platform
