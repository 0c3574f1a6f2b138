// The clipboard's text read in the dock's own process, against Wine's clipboard: the text another
// program put there, the sequence number that tells a change, and a clipboard that another
// program holds open.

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
  EXPECT_EQ(*read, "Olá ✓ 😀");
  EXPECT_EQ(GetClipboardSequenceNumber(), first);  // reading changes nothing

  ASSERT_TRUE(run_child_process({.program = helper(), .arguments = {"set-clipboard", "outro"}}));
  EXPECT_NE(GetClipboardSequenceNumber(), first);
  EXPECT_EQ(read_clipboard_text().value_or(std::nullopt), "outro");
}

TEST(Clipboard, AClipboardHeldOpenByAnotherProgramIsAFailedReadUntilItIsReleased) {
  ASSERT_TRUE(run_child_process({.program = helper(), .arguments = {"set-clipboard", "guardado"}}));
  ASSERT_TRUE(start_child_process({.program = helper(), .arguments = {"hold-clipboard", "3000"}}));
  EXPECT_TRUE(within_ten_seconds([] { return !read_clipboard_text(); }));
  EXPECT_TRUE(within_ten_seconds([] {
    const auto read = read_clipboard_text();
    return read && *read == "guardado";
  }));
}

}  // namespace
}  // namespace qd::platform
