// The clipboard commands through the dispatcher: argument errors, the event after a save, the
// library window hidden for a paste, and the clipboard and recognition commands' answers.

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/foreground_window.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "revision_in.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using test_support::revision_in;
using testing::read_file;
using testing::RunningDock;
using namespace std::chrono_literals;

// Commands are called by name with JSON text on a running dock, and the tests compare the answer's
// ok flag and exact body, then look for the effects: the library file, the queued update event,
// the simulated windows and clipboard. The save tests depend on order, since the revision from a
// load or an earlier save decides whether the next save is accepted.
class ClipboardCommands : public testing::DockTest {
 protected:
  std::filesystem::path library_path() const { return data_folder() / "clipboard_library.json"; }
};

// Answers and event payloads are compared with this text character by character, so the member
// order, the explicit nulls and the lack of spaces all matter.
constexpr const char* kLibrary =
    R"({"clips":[{"id":"clip-1","content":"olá","clip_type":"text","pinned":true,)"
    R"("timestamp":"09:05","is_sensitive":null,"image_preview":null,"windows_path":null,)"
    R"("wsl_path":null,"dimensions":null,"ocr_text":null,"shortcut":";ola",)"
    R"("collection_id":null}],"collections":[]})";

TEST_F(ClipboardCommands, SaveRefusesDataThatIsNoLibraryAndThenWritesAndAnnouncesNothing) {
  RunningDock dock;
  // Listening starts before the call, so an event sent during the save would be caught.
  auto event = dock.listen("clipboard-library-updated");

  const shell::Answer answer =
      dock.call("save_clipboard_library", R"({"data":{"clips":[]}})", "clipboard-library");

  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.body,
            "invalid args `data` for command `save_clipboard_library`: missing field "
            "`collections`");
  EXPECT_FALSE(std::filesystem::exists(library_path()));
  // The outer value must be present and the inner one empty, meaning that the wait worked but
  // brought no event; 50ms leaves time for a late one.
  auto none = event->next(50ms);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

// kLibrary as a load answers it and an update event carries it: with its revision at the end.
std::string with_revision(std::uint64_t revision) {
  const std::string library = kLibrary;
  // Drops the closing brace and adds it again after the new member: for revision 5 the text ends
  // in "collections":[],"revision":5}.
  return library.substr(0, library.size() - 1) + R"(,"revision":)" + std::to_string(revision) + "}";
}

TEST_F(ClipboardCommands, SavesLaidOverTheLoadedRevisionAreStoredAnnouncedAndAnsweredWithTheNext) {
  RunningDock dock;
  auto event = dock.listen("clipboard-library-updated");
  // The outer object is left open here, so that each call below can add its own revision, or none,
  // before the closing brace.
  const std::string data = std::string(R"({"data":)") + kLibrary;
  const std::uint64_t loaded = revision_in(dock.call("load_clipboard_library").body);

  const shell::Answer saved =
      dock.call("save_clipboard_library", data + R"(,"revision":)" + std::to_string(loaded) + "}");

  ASSERT_TRUE(saved.ok) << saved.body;
  const std::uint64_t next = std::stoull(saved.body);
  // Only growth is required, not a step of exactly one.
  EXPECT_GT(next, loaded);
  // A zero wait passes only if the event was already queued when the save was answered.
  auto announced = event->next(0ms);
  ASSERT_TRUE(announced && *announced);
  EXPECT_EQ((*announced)->payload_text(), with_revision(next));
  EXPECT_EQ(dock.call("load_clipboard_library").body, with_revision(next));
  EXPECT_FALSE(read_file(library_path()).empty());

  // Laid over the revision before it: refused, and nothing is announced.
  const shell::Answer stale =
      dock.call("save_clipboard_library", data + R"(,"revision":)" + std::to_string(loaded) + "}");
  EXPECT_FALSE(stale.ok);
  EXPECT_EQ(stale.body, "A biblioteca de clipboard mudou desde a última leitura desta janela.");
  // Without a revision (null too), the save goes through whatever is stored, and answers null.
  EXPECT_EQ(dock.call("save_clipboard_library", data + R"(,"revision":null})").body, "null");
  EXPECT_EQ(dock.call("save_clipboard_library", data + "}").body, "null");
  // A revision sent as a string is an argument error, so it adds no announcement to the count
  // below.
  EXPECT_TRUE(
      dock.call("save_clipboard_library", data + R"(,"revision":"1"})")
          .body.starts_with("invalid args `revision` for command `save_clipboard_library`"));
  std::size_t announcements = 0;
  while (true) {
    auto more = event->next(0ms);
    if (!more || !*more) break;
    ++announcements;
  }
  // The first save's event was taken above and the stale and malformed saves send none, which
  // leaves one each for the null and the omitted revision.
  EXPECT_EQ(announcements, 2u);
}

TEST_F(ClipboardCommands, PasteHidesTheLibraryWindowAndPastesIntoTheLastForegroundWindow) {
  RunningDock dock;
  const shell::Window library = *dock.app().get_window("clipboard-library");
  // Shown first, so that finding it hidden at the end proves that the paste hid it.
  ASSERT_TRUE(library.show());
  const auto editor = platform::sim::add_window({.title = u"Editor"});
  // Set by hand to make the editor the paste's target.
  desktop::LAST_FOREGROUND_WINDOW = editor;

  EXPECT_EQ(dock.call("paste_into_active_app", R"({"text":"olá"})", "clipboard-library").body,
            "null");
  // The window checks come after this wait, because the answer alone does not show that the typing
  // has finished.
  platform::sim::wait_for_children();

  EXPECT_FALSE(*library.is_visible());
  EXPECT_EQ(platform::sim::foreground_window(), editor);
  EXPECT_EQ(platform::sim::window_info(editor)->typed_text, "olá");
}

TEST_F(ClipboardCommands, ClipboardAndImageCommandsAnswerTheirValuesAndSentences) {
  RunningDock dock;
  // Nothing has put text on the clipboard yet, and that is answered as null, not as an error.
  EXPECT_EQ(dock.call("read_system_clipboard_text").body, "null");
  platform::sim::set_clipboard_text("  copiado \n");
  // The spaces and the line break around the text are trimmed, and the quotes belong to the JSON
  // answer.
  EXPECT_EQ(dock.call("read_system_clipboard_text").body, R"("copiado")");

  // The clipboard holds only the text set above, so there is no image to save.
  const shell::Answer no_image = dock.call("save_clipboard_image_for_wsl");
  EXPECT_FALSE(no_image.ok);
  EXPECT_EQ(no_image.body, "Nenhuma imagem encontrada na área de transferência do Windows.");
  const shell::Answer missing_file =
      dock.call("copy_image_file_to_clipboard", R"({"windowsPath":"/mnt/c/nada.png"})");
  EXPECT_EQ(missing_file.body, "Arquivo de imagem não encontrado.");

  const shell::Answer unreadable = dock.call("extract_image_ocr", R"({"windowsPath":"C:\\x.png"})");
  EXPECT_FALSE(unreadable.ok);
  EXPECT_EQ(unreadable.body, "Não foi possível extrair texto desta imagem.");
  // A missing argument is named before any image is looked for, in other words than the missing
  // member inside `data` in the first test.
  EXPECT_EQ(dock.call("extract_image_ocr").body,
            "invalid args `windowsPath` for command `extract_image_ocr`: command "
            "extract_image_ocr missing required key windowsPath");
}

}  // namespace
}  // namespace qd::lib
