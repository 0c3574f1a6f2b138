// The watcher's step: each new clipboard text is filed once and announced with the library.

#include "clipboard/watcher.h"

#include "clipboard_fixture.h"
#include "event_recorder.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using ClipboardWatcherTest = testing::ClipboardTest;
using testing::clip;

TEST_F(ClipboardWatcherTest, EachNewTextIsFiledOnceAndAnnouncedWithTheSavedLibrary) {
  store({{clip("older")}, {}});
  testing::EventRecorder recorder;
  ClipboardWatcher watcher(recorder.sink());

  watcher.check_clipboard();  // an empty clipboard files nothing
  sim::set_clipboard_text("  hello ");
  watcher.check_clipboard();
  watcher.check_clipboard();  // unchanged
  sim::set_clipboard_image({"png", 1, 1});
  watcher.check_clipboard();  // an image leaves the last text as it was
  sim::set_clipboard_text("hello");
  watcher.check_clipboard();

  auto events = recorder.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "clipboard-library-updated");
  EXPECT_EQ(events[0].second, records::to_json(stored()));
  EXPECT_EQ(stored().clips.front().content, "hello");

  sim::set_clipboard_text("world");
  watcher.check_clipboard();
  sim::set_clipboard_text("hello");
  watcher.check_clipboard();
  events = recorder.events();
  ASSERT_EQ(events.size(), 3u);
  const auto library = stored();
  EXPECT_EQ(events[2].second, records::to_json(library));
  ASSERT_EQ(library.clips.size(), 3u);
  EXPECT_EQ(library.clips[0].content, "hello");
  EXPECT_EQ(library.clips[1].content, "world");
}

// The read happens in the dock's process; a clipboard that another program held at one cycle is
// read at the next, though its contents (and sequence number) did not change in between.
TEST_F(ClipboardWatcherTest, ReadsWithoutAChildProcessAndAgainAfterTheClipboardWasHeld) {
  store({{clip("older")}, {}});
  testing::EventRecorder recorder;
  ClipboardWatcher watcher(recorder.sink());
  sim::set_clipboard_text("primeiro");
  sim::hold_clipboard(true);
  watcher.check_clipboard();
  EXPECT_TRUE(recorder.events().empty());
  sim::hold_clipboard(false);
  watcher.check_clipboard();
  watcher.check_clipboard();
  EXPECT_EQ(recorder.events().size(), 1u);
  EXPECT_EQ(stored().clips.front().content, "primeiro");
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(ClipboardWatcherTest, ATextThatIsAlreadyTheNewestClipIsNotAnnounced) {
  store({{clip("same")}, {}});
  testing::EventRecorder recorder;
  ClipboardWatcher watcher(recorder.sink());
  sim::set_clipboard_text("same");
  watcher.check_clipboard();
  EXPECT_TRUE(recorder.events().empty());
}

}  // namespace
}  // namespace qd::clipboard
