// The watcher's step: each new clipboard text is filed once and announced with the library.

#include "clipboard/watcher.h"

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "clipboard_fixture.h"
#include "event_recorder.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using ClipboardWatcherTest = testing::ClipboardTest;
using testing::clip;
using Events = std::vector<std::pair<std::string, std::string>>;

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
  EXPECT_EQ(events[0].second, *library_answer());  // what the windows' loads answer
  EXPECT_EQ(stored().clips.front().content, "hello");

  sim::set_clipboard_text("world");
  watcher.check_clipboard();
  sim::set_clipboard_text("hello");
  watcher.check_clipboard();
  events = recorder.events();
  ASSERT_EQ(events.size(), 3u);
  const auto library = stored();
  EXPECT_EQ(events[2].second, *library_answer());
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

// A copied text that the library does not take is lost unless the windows are told: they get it
// once, with the save's own error text (what a page shows for a refused save of its own), and
// nothing is announced as filed. The log keeps the same reason, for when no window shows it, and
// never the text. A library past its limit is one such refusal (the store's tests pass the limit
// itself); here the save fails in ways that need no library of 128 MB.
TEST_F(ClipboardWatcherTest, ATextTheLibraryDoesNotTakeIsSaidOnceWithTheSavesOwnText) {
  using Path = std::filesystem::path;
  const struct {
    const char* name;
    void (*refuse)(const Path& root, const Path& library_file);
  } cases[] = {
      {"a data folder that cannot be made",
       [](const Path& root, const Path&) {
         std::ofstream(root / "not-a-folder") << "";
         ::setenv("APPDATA", (root / "not-a-folder").c_str(), 1);
       }},
      {"a folder in the library file's place",
       [](const Path&, const Path& library_file) {
         std::filesystem::remove(library_file);
         std::filesystem::create_directories(library_file / "blocker");
       }},
  };
  for (const auto& [name, refuse] : cases) {
    SCOPED_TRACE(name);
    ::setenv("APPDATA", root_.c_str(), 1);
    std::filesystem::remove_all(data_folder());
    store({{clip("older")}, {}});
    refuse(root_, library_file());
    testing::EventRecorder recorder;
    ClipboardWatcher watcher(recorder.sink());
    const auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    const auto saved_logger = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", log));

    const std::string copied = std::string("copiado com ") + name;
    sim::set_clipboard_text(copied);
    watcher.check_clipboard();
    sim::set_clipboard_text(copied);  // copied again: not tried, nor said, again
    watcher.check_clipboard();

    spdlog::set_default_logger(saved_logger);
    const Status save = write_clipboard_library(records::ClipboardLibraryData{{clip(copied)}, {}});
    ASSERT_FALSE(save);
    EXPECT_EQ(recorder.events(),
              (Events{{"clipboard-capture-refused", records::json_quote(save.error())}}));
    std::vector<std::string> logged;
    for (const auto& record : log->last_raw()) {
      logged.emplace_back(record.payload.begin(), record.payload.end());
      EXPECT_EQ(logged.back().find(copied), std::string::npos) << logged.back();
    }
    EXPECT_EQ(
        std::count(logged.begin(), logged.end(), "a copied text was not filed: " + save.error()),
        1);
  }
}

}  // namespace
}  // namespace qd::clipboard
