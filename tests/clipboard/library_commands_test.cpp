// The clipboard commands that act on the running application.

#include "clipboard/library_commands.h"

#include "clipboard_fixture.h"
#include "desktop/foreground_window.h"
#include "event_recorder.h"
#include "platform/kernel32.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using LibraryCommands = testing::ClipboardTest;
using testing::clip;

TEST_F(LibraryCommands, SaveStoresTheLibraryAsSentAndAnnouncesIt) {
  records::ClipboardLibraryData library;
  for (int i = 0; i < 500; ++i) library.clips.push_back(clip(std::to_string(i)));
  testing::EventRecorder recorder;

  ASSERT_TRUE(save_clipboard_library(library, recorder.sink()));

  EXPECT_EQ(stored(), library);  // nothing is cut, merged or arranged
  const auto events = recorder.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "clipboard-library-updated");
  EXPECT_EQ(events[0].second, records::to_json(library));
}

TEST_F(LibraryCommands, SaveAnnouncesTheLibraryEvenWhenTheWriteFails) {
  std::filesystem::create_directories(library_file() / "blocker");
  const records::ClipboardLibraryData library{{clip("a")}, {}};
  testing::EventRecorder recorder;

  const Status saved = save_clipboard_library(library, recorder.sink());

  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("Falha ao salvar biblioteca de clipboard: "));
  ASSERT_EQ(recorder.events().size(), 1u);
  EXPECT_EQ(recorder.events()[0].second, records::to_json(library));
}

class PasteIntoActiveApp : public testing::ClipboardTest {
 protected:
  void SetUp() override {
    testing::ClipboardTest::SetUp();
    editor_ = sim::add_window({.title = u"Editor"});
    library_window_ =
        sim::add_window({.title = u"Biblioteca", .process_id = platform::GetCurrentProcessId()});
    ASSERT_TRUE(sim::set_foreground(library_window_));
    desktop::LAST_FOREGROUND_WINDOW = editor_;
  }
  void TearDown() override {
    desktop::LAST_FOREGROUND_WINDOW = 0;
    testing::ClipboardTest::TearDown();
  }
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
  sim::wait_for_children();
  EXPECT_EQ(hidden_, 1);
  EXPECT_EQ(sim::foreground_window(), editor_);
  EXPECT_EQ(sim::window_info(editor_)->typed_text, "colado");
}

TEST_F(PasteIntoActiveApp, AnEmptyTextStillHidesAndBringsTheWindowBackButTypesNothing) {
  ASSERT_TRUE(paste_into_active_app("", hide()));
  EXPECT_EQ(hidden_, 1);
  EXPECT_EQ(sim::foreground_window(), editor_);
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(PasteIntoActiveApp, WithoutARecordedWindowItPastesIntoWhateverIsInFront) {
  desktop::LAST_FOREGROUND_WINDOW = 0;
  ASSERT_TRUE(sim::set_foreground(editor_));
  sim::fail_launches_of("powershell");
  const Status pasted = paste_into_active_app("x", hide());
  ASSERT_FALSE(pasted);
  EXPECT_TRUE(pasted.error().starts_with("Falha ao colar no aplicativo ativo: "));
  EXPECT_EQ(hidden_, 1);
}

}  // namespace
}  // namespace qd::clipboard
