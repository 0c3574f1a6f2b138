// The clipboard commands that act on the running application.

#include "clipboard/library_commands.h"

#include <functional>

#include "clipboard/capture.h"
#include "clipboard_fixture.h"
#include "desktop/foreground_window.h"
#include "event_recorder.h"
#include "platform/kernel32.h"
#include "records/record.h"
#include "revision_in.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using LibraryCommands = testing::ClipboardTest;
using qd::test_support::revision_in;
using testing::clip;

TEST_F(LibraryCommands, SaveStoresTheLibraryAsSentAndAnnouncesItWithItsNewRevision) {
  records::ClipboardLibraryData library;
  for (int i = 0; i < 500; ++i) library.clips.push_back(clip(std::to_string(i)));
  // The load comes first because a save names the revision it was based on.
  const std::uint64_t loaded = revision_in(*library_answer());
  testing::EventRecorder recorder;

  const auto saved = save_clipboard_library(library, loaded, recorder.sink());

  ASSERT_TRUE(saved) << saved.error();
  EXPECT_GT(*saved, loaded);
  EXPECT_EQ(stored(), library);  // nothing is cut, merged or arranged
  const auto events = recorder.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "clipboard-library-updated");
  // The announcement carries the whole library with the new revision added as a member, so a
  // window can take it over without loading again.
  EXPECT_EQ(events[0].second, records::to_json_with_member(library, "revision", *saved));
  EXPECT_EQ(*library_answer(), events[0].second);  // what every window's load then answers
}

// Each case loads a revision, lets another writer change the library, and then saves with the
// revision that is now old.
TEST_F(LibraryCommands, ASaveLaidOverALibraryThatChangedSinceIsRefusedAndChangesNothing) {
  const records::ClipboardLibraryData mine{{clip("da janela", true)}, {}};
  const struct {
    const char* name;
    std::function<void()> meanwhile;
  } cases[] = {
      {"a copy filed by the dock", [] { ASSERT_TRUE(capture_clipboard_text("copiado")); }},
      {"another window's save",
       [] {
         // The lock is held across reading the revision and writing, so this save is laid over the
         // current library and is accepted.
         LibraryLock lock;
         auto other = std::make_shared<records::ClipboardLibraryData>(
             records::ClipboardLibraryData{{clip("da outra janela")}, {}});
         ASSERT_TRUE(write_clipboard_library_over(lock, other, library_revision(lock)));
       }},
      {"another program's write of the file",
       [this] {
         // This write goes past the store, so the change can only be noticed from the file itself.
         ASSERT_TRUE(storage::write_file_atomically(
             library_file(),
             records::to_json(records::ClipboardLibraryData{{clip("de outro programa")}, {}})));
       }},
  };
  for (const auto& [name, meanwhile] : cases) {
    SCOPED_TRACE(name);
    store({{clip("antes")}, {}});
    const std::uint64_t loaded = revision_in(*library_answer());
    meanwhile();
    // Read after the other writer is done: the refused save must leave that writer's bytes, not
    // those of "antes".
    const std::string file_before = *storage::read_whole_file(library_file());
    testing::EventRecorder recorder;

    const auto refused = save_clipboard_library(mine, loaded, recorder.sink());

    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), kLibraryChangedText);
    EXPECT_EQ(*storage::read_whole_file(library_file()), file_before);
    EXPECT_TRUE(recorder.events().empty());
    // Laid over the library as it is now, the change goes through.
    EXPECT_TRUE(save_clipboard_library(mine, revision_in(*library_answer()), recorder.sink()));
    EXPECT_EQ(stored(), mine);
  }
}

// Without a revision there is nothing to compare, so the clip captured in between is overwritten.
// A null sink is accepted and the save still succeeds.
TEST_F(LibraryCommands, ASaveWithoutARevisionIsWrittenOverWhateverIsStored) {
  (void)library_answer();
  ASSERT_TRUE(capture_clipboard_text("copiado"));
  const records::ClipboardLibraryData mine{{clip("da janela")}, {}};

  EXPECT_TRUE(save_clipboard_library(mine, std::nullopt, nullptr));
  EXPECT_EQ(stored(), mine);
}

TEST_F(LibraryCommands, AFailedSaveAnnouncesNothingAndKeepsTheRevision) {
  // A folder that is not empty stands under the library's name, so the file cannot be put in its
  // place.
  std::filesystem::create_directories(library_file() / "blocker");
  const std::uint64_t loaded = revision_in(*library_answer());
  testing::EventRecorder recorder;

  const auto saved = save_clipboard_library({{clip("a")}, {}}, loaded, recorder.sink());

  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("Falha ao salvar biblioteca de clipboard: "))
      << saved.error();
  EXPECT_TRUE(recorder.events().empty());
  // The revision is unchanged, so a window may try again with the one it already has.
  EXPECT_EQ(revision_in(*library_answer()), loaded);
}

// Sets up the moment before a paste: the library window, owned by this process, is in front, and
// the editor is recorded as the window that was in front before it.
class PasteIntoActiveApp : public testing::ClipboardTest {
 protected:
  void SetUp() override {
    // Must come first, since it resets the simulated desktop to which the windows are then added.
    testing::ClipboardTest::SetUp();
    editor_ = sim::add_window({.title = u"Editor"});
    library_window_ =
        sim::add_window({.title = u"Biblioteca", .process_id = platform::GetCurrentProcessId()});
    ASSERT_TRUE(sim::set_foreground(library_window_));
    desktop::LAST_FOREGROUND_WINDOW = editor_;
  }
  void TearDown() override {
    // The recorded window is a global that outlives the test, so it is cleared to keep a stale
    // handle from the next one.
    desktop::LAST_FOREGROUND_WINDOW = 0;
    testing::ClipboardTest::TearDown();
  }
  // Stands in for the application's own hiding of the library; it counts its calls and really
  // hides the simulated window. It refers to the fixture and must not outlive it.
  std::function<void()> hide() {
    return [this] {
      ++hidden_;
      (void)sim::update_window(library_window_, {.visible = false});
    };
  }

  platform::Hwnd editor_ = 0;
  platform::Hwnd library_window_ = 0;
  int hidden_ = 0;
};

TEST_F(PasteIntoActiveApp, HidesTheLibraryAndPastesIntoTheLastForegroundWindow) {
  ASSERT_TRUE(paste_into_active_app("colado", hide()));
  // The typing is done by a launched process, so the editor's text is complete only once that has
  // ended.
  sim::wait_for_children();
  EXPECT_EQ(hidden_, 1);
  EXPECT_EQ(sim::foreground_window(), editor_);
  EXPECT_EQ(sim::window_info(editor_)->typed_text, "colado");
}

TEST_F(PasteIntoActiveApp, AnEmptyTextStillHidesAndBringsTheWindowBackButTypesNothing) {
  ASSERT_TRUE(paste_into_active_app("", hide()));
  EXPECT_EQ(hidden_, 1);
  EXPECT_EQ(sim::foreground_window(), editor_);
  // With nothing to type, PowerShell is not even started, though the focus still moves back to the
  // editor.
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(PasteIntoActiveApp, WithoutARecordedWindowItPastesIntoWhateverIsInFront) {
  // Zero means that no window is recorded, so the paste goes ahead with the editor that the test
  // itself puts in front.
  desktop::LAST_FOREGROUND_WINDOW = 0;
  ASSERT_TRUE(sim::set_foreground(editor_));
  sim::fail_launches_of("powershell");
  const Status pasted = paste_into_active_app("x", hide());
  ASSERT_FALSE(pasted);
  EXPECT_TRUE(pasted.error().starts_with("Falha ao colar no aplicativo ativo: "));
  // Hiding comes before the launch, so it has happened once even though the paste failed.
  EXPECT_EQ(hidden_, 1);
}

}  // namespace
}  // namespace qd::clipboard
