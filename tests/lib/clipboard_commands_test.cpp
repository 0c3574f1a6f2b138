// The clipboard commands through the dispatcher: argument errors, the event after a save, the
// library window hidden for a paste, and the clipboard and recognition commands' answers.

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/foreground_window.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using testing::read_file;
using testing::RunningDock;
using namespace std::chrono_literals;

class ClipboardCommands : public testing::DockTest {
 protected:
  std::filesystem::path library_path() const { return data_folder() / "clipboard_library.json"; }
};

constexpr const char* kLibrary =
    R"({"clips":[{"id":"clip-1","content":"olá","clip_type":"text","pinned":true,)"
    R"("timestamp":"09:05","is_sensitive":null,"image_preview":null,"windows_path":null,)"
    R"("wsl_path":null,"dimensions":null,"ocr_text":null,"shortcut":";ola",)"
    R"("collection_id":null}],"collections":[]})";

TEST_F(ClipboardCommands, SaveRefusesDataThatIsNoLibraryAndThenWritesAndAnnouncesNothing) {
  RunningDock dock;
  auto event = dock.listen("clipboard-library-updated");

  const shell::Answer answer =
      dock.call("save_clipboard_library", R"({"data":{"clips":[]}})", "clipboard-library");

  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.body,
            "invalid args `data` for command `save_clipboard_library`: missing field "
            "`collections`");
  EXPECT_FALSE(std::filesystem::exists(library_path()));
  auto none = event->next(50ms);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST_F(ClipboardCommands, SaveStoresAndAnnouncesTheLibraryThatLoadThenAnswers) {
  RunningDock dock;
  auto event = dock.listen("clipboard-library-updated");

  const shell::Answer saved =
      dock.call("save_clipboard_library", std::string(R"({"data":)") + kLibrary + "}");

  EXPECT_EQ(saved.body, "null");
  auto announced = event->next(0ms);
  ASSERT_TRUE(announced && *announced);
  EXPECT_EQ((*announced)->payload, kLibrary);
  EXPECT_EQ(dock.call("load_clipboard_library").body, kLibrary);
  EXPECT_FALSE(read_file(library_path()).empty());
}

TEST_F(ClipboardCommands, PasteHidesTheLibraryWindowAndPastesIntoTheLastForegroundWindow) {
  RunningDock dock;
  const shell::Window library = *dock.app().get_window("clipboard-library");
  ASSERT_TRUE(library.show());
  const auto editor = platform::sim::add_window({.title = u"Editor"});
  desktop::LAST_FOREGROUND_WINDOW = editor;

  EXPECT_EQ(dock.call("paste_into_active_app", R"({"text":"olá"})", "clipboard-library").body,
            "null");
  platform::sim::wait_for_children();

  EXPECT_FALSE(*library.is_visible());
  EXPECT_EQ(platform::sim::foreground_window(), editor);
  EXPECT_EQ(platform::sim::window_info(editor)->typed_text, "olá");
}

TEST_F(ClipboardCommands, ClipboardAndImageCommandsAnswerTheirValuesAndSentences) {
  RunningDock dock;
  EXPECT_EQ(dock.call("read_system_clipboard_text").body, "null");
  platform::sim::set_clipboard_text("  copiado \n");
  EXPECT_EQ(dock.call("read_system_clipboard_text").body, R"("copiado")");

  const shell::Answer no_image = dock.call("save_clipboard_image_for_wsl");
  EXPECT_FALSE(no_image.ok);
  EXPECT_EQ(no_image.body, "Nenhuma imagem encontrada na área de transferência do Windows.");
  const shell::Answer missing_file =
      dock.call("copy_image_file_to_clipboard", R"({"windowsPath":"/mnt/c/nada.png"})");
  EXPECT_EQ(missing_file.body, "Arquivo de imagem não encontrado.");

  const shell::Answer unreadable = dock.call("extract_image_ocr", R"({"windowsPath":"C:\\x.png"})");
  EXPECT_FALSE(unreadable.ok);
  EXPECT_EQ(unreadable.body, "Não foi possível extrair texto desta imagem.");
  EXPECT_EQ(dock.call("extract_image_ocr").body,
            "invalid args `windowsPath` for command `extract_image_ocr`: command "
            "extract_image_ocr missing required key windowsPath");
}

}  // namespace
}  // namespace qd::lib
