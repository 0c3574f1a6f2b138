#include "desktop/program_launch.h"

#include <gtest/gtest.h>

#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/sim/control.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;

class ProgramLaunch : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
};

TEST_F(ProgramLaunch, RefusesEmptyPathsCommandCharactersAndOtherExtensions) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view path;
    const char* error;
  } cases[] = {
      {"", "Caminho do executável não pode ser vazio"},
      {" \t\u3000 ", "Caminho do executável não pode ser vazio"},
      {"  &  ", "Caracteres ilegais detectados no comando"},
      {"C:\\a&b.exe", "Caracteres ilegais detectados no comando"},
      {"app.exe\nmore", "Caracteres ilegais detectados no comando"},
      {"app\r.exe", "Caracteres ilegais detectados no comando"},
      {"$x.exe", "Caracteres ilegais detectados no comando"},
      {"a;b.exe", "Caracteres ilegais detectados no comando"},
      {"a<b.exe", "Caracteres ilegais detectados no comando"},
      {"a>b.exe", "Caracteres ilegais detectados no comando"},
      {"a`b.exe", "Caracteres ilegais detectados no comando"},
      {"a|b.exe", "Caracteres ilegais detectados no comando"},
      {"C:\\Apps\\a\" \"calc.exe", "Caracteres ilegais detectados no comando"},
      // Control characters, checked before the extension: a NUL would cut the path there.
      {"C:\\x\\payload.js\0.exe"sv, "Caracteres ilegais detectados no comando"},
      {"C:\\x\\payload.js\x1f.exe", "Caracteres ilegais detectados no comando"},
      {"C:\\Program\tFiles\\app.exe", "Caracteres ilegais detectados no comando"},
      {"run\x01.ps1", "Caracteres ilegais detectados no comando"},
      {"run.ps1", "Extensão de arquivo não permitida para execução: .ps1"},
      {"C:\\Tools\\RUN.PS1", "Extensão de arquivo não permitida para execução: .PS1"},
      {"notes.TXT", "Extensão de arquivo não permitida para execução: .TXT"},
      {"C:\\Apps\\file.", "Extensão de arquivo não permitida para execução: ."},
      {"C:\\Apps.exe\\setup.msi\\", "Extensão de arquivo não permitida para execução: .msi"},
  };
  for (const auto& [path, error] : cases) {
    const auto launched = launch_app(path);
    ASSERT_FALSE(launched) << path;
    EXPECT_EQ(launched.error(), error) << path;
  }
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(ProgramLaunch, StartsAllowedExtensionsAndPathsWithoutOneTrimmed) {
  const struct {
    const char* requested;
    const char* launched;
  } cases[] = {
      {"  C:\\Apps\\Tool.EXE \t", "C:\\Apps\\Tool.EXE"},
      {"shortcut.Lnk", "shortcut.Lnk"},
      {"build.bat", "build.bat"},
      {"tools/setup.CMD", "tools/setup.CMD"},
      {"notepad", "notepad"},
      {"C:\\Users\\ana\\Desktop\\", "C:\\Users\\ana\\Desktop\\"},
      {"C:\\dir.v2\\tool", "C:\\dir.v2\\tool"},
      {"C:\\Apps\\.exe", "C:\\Apps\\.exe"},
      {"C:\\Apps\\..", "C:\\Apps\\.."},
      {"app.LN\u212A", "app.LN\u212A"},  // the Kelvin sign lower-cases to k
  };
  for (const auto& [requested, launched] : cases) {
    const auto answer = launch_app(requested);
    ASSERT_TRUE(answer) << requested << ": " << answer.error();
    EXPECT_EQ(*answer, std::string("Aplicativo iniciado: ") + launched);
    EXPECT_EQ(sim::log().launches.back().environment[0].value, std::string("\"") + launched + "\"");
  }
}

TEST_F(ProgramLaunch, ThePathReachesStartOnlyThroughItsEnvironmentVariable) {
  // Characters that cmd would read as its own syntax on its command line.
  const char* paths[] = {
      "C:\\Program Files\\App\\app.exe",
      "C:\\%PATH%\\%USERPROFILE%.exe",
      "C:\\caret^^^\\app^.exe",
      "C:\\(x86)\\app (1).exe",
      "C:\\Bang!\\!QUORIN_LAUNCH_PATH!.exe",
      "C:\\Usuários\\João\\programa.exe",
      "\\\\server\\share\\tool.exe",
      "C:\\trailing backslash\\",
  };
  for (const char* path : paths) {
    sim::clear_log();
    ASSERT_TRUE(launch_app(path)) << path;
    sim::wait_for_children();
    const auto launches = sim::log().launches;
    ASSERT_EQ(launches.size(), 1u);
    const sim::LaunchRecord& cmd = launches[0];
    EXPECT_EQ(cmd.program, platform::system_program("cmd.exe"));
    EXPECT_EQ(cmd.command_line, "C:\\Windows\\System32\\cmd.exe /V:ON /C start \"\" !QUORIN_LAUNCH_PATH!")
        << path;
    ASSERT_EQ(cmd.environment.size(), 1u);
    EXPECT_EQ(cmd.environment[0].name, "QUORIN_LAUNCH_PATH");
    EXPECT_EQ(cmd.environment[0].value, std::string("\"") + path + "\"");
    EXPECT_EQ(cmd.creation_flags, platform::CREATE_NO_WINDOW);
    EXPECT_FALSE(cmd.waited);
    EXPECT_EQ(cmd.exit_code, 0u) << "start received one quoted path";
  }
}

TEST_F(ProgramLaunch, AStartFailureIsAnsweredWithTheProcessError) {
  sim::fail_launches_of("cmd", 2);
  const auto launched = launch_app("app.exe");
  ASSERT_FALSE(launched);
  EXPECT_EQ(launched.error(), "Falha ao iniciar aplicativo: " + platform::process_error_text(2));
}

}  // namespace
}  // namespace qd::desktop
