#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/file_picker.h"
#include "desktop/icon_probe.h"
#include "platform/error_text.h"
#include "platform/powershell.h"
#include "platform/scripts/file_picker.h"
#include "platform/sim/control.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;

class FilePickerAndIcon : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
};

TEST_F(FilePickerAndIcon, TheDialogRunsVisiblyAndAnswersTheChosenPathOrNothing) {
  // Nobody picks a file on the simulated desktop: the dialog is cancelled.
  auto cancelled = select_file();
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(cancelled->has_value());
  const sim::LaunchRecord run = sim::log().launches.at(0);
  EXPECT_EQ(run.program, platform::powershell_program());
  EXPECT_EQ(run.arguments,
            (std::vector<std::string>{"-NoProfile", "-Command",
                                      std::string(platform::scripts::kFilePickerScript)}));
  EXPECT_EQ(run.creation_flags, 0u);  // a console window accompanies the dialog
  EXPECT_TRUE(run.waited);

  // The user picks a file; the script's exit code is not looked at.
  sim::register_script_handler(platform::scripts::kFilePickerScript, [](const sim::ScriptRun&) {
    return sim::ScriptOutcome{1, "  C:\\Usuários\\João\\Programa.exe\r\n"};
  });
  EXPECT_EQ(select_file().value(), std::optional<std::string>("C:\\Usuários\\João\\Programa.exe"));

  sim::fail_launches_of("powershell", 2);
  EXPECT_EQ(select_file().error(), "Erro ao abrir seletor: " + platform::process_error_text(2));
}

TEST_F(FilePickerAndIcon, OnlyAFileWithAnIconIsExtractedAndEveryIconIsReleased) {
  const auto folder = std::filesystem::temp_directory_path() / "quorin-icon-probe";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "tool.exe") << "MZ";
  std::ofstream(folder / "notes.txt") << "text";

  EXPECT_EQ(extract_icon((folder / "tool.exe").string()), std::optional<std::string>("extracted"));
  EXPECT_EQ(extract_icon((folder / "notes.txt").string()), std::nullopt);
  EXPECT_EQ(extract_icon((folder / "missing.exe").string()), std::nullopt);
  EXPECT_EQ(sim::live_icon_count(), 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qd::desktop
