// Child processes as the dock starts them, against real Windows programs: the quoting of each
// argument, the added environment, exit codes and start failures, detached starts through
// `cmd /C start`, and `reg add|delete` on HKCU as the log-on start uses it.

#include <atomic>
#include <fstream>
#include <thread>

#include "quoting_cases.h"
#include "wine_fixture.h"

namespace qd::platform {
namespace {

std::string helper() { return path_to_utf8(wine_test::helper_program()); }

// Each part has to be closed by a zero byte; anything after the last one is dropped. Empty parts
// are kept, so the bytes of "a", "" and "b", each with its zero, give three parts and an empty
// argument is not lost.
std::vector<std::string> split_at_zeros(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(bytes.substr(start, end - start));
  }
  return parts;
}

// Success here means only that the child started and ended; its own result is in exit_code and
// output. The program can be replaced so that the same call also works from another path.
Expected<ChildExit> run_helper(std::vector<std::string> arguments,
                               std::vector<EnvironmentVariable> environment = {},
                               std::string program = helper()) {
  return run_child_process({.program = std::move(program),
                            .arguments = std::move(arguments),
                            .environment = std::move(environment),
                            .creation_flags = CREATE_NO_WINDOW,
                            .capture_output = true});
}

TEST(ChildProcesses, EachArgumentArrivesAsGiven) {
  std::vector<std::string> sent;
  for (const auto& c : kQuotingCases) sent.push_back(c.argument);
  // These add what splitting a command line makes hard: text outside ASCII, two blanks in a row,
  // backslashes at the end, a lone quote, and a backslash before a quote, where Windows gives
  // backslashes a special meaning.
  sent.insert(sent.end(), {"ação ✓ \U0001F600", "two  blanks", "end\\\\", "\"", "\\\"\\"});
  // Also from a program whose path holds a blank.
  const auto folder = wine_test::scratch_folder() / "pasta com espaço";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(wine_test::helper_program(), folder / "helper.exe");
  for (const std::string& program : {helper(), path_to_utf8(folder / "helper.exe")}) {
    // The first argument selects what the helper does: it writes back the arguments after it, each
    // closed by a zero. No argument can contain a zero, so the output splits without doubt.
    std::vector<std::string> arguments{"args"};
    arguments.insert(arguments.end(), sent.begin(), sent.end());
    const auto exit = run_helper(arguments, {}, program);
    ASSERT_TRUE(exit) << exit.error();
    EXPECT_EQ(exit->exit_code, 0u);
    // Comparing the whole list also catches an argument that was split in two, joined to its
    // neighbour or dropped.
    EXPECT_EQ(split_at_zeros(exit->output), sent) << program;
  }
}

TEST(ChildProcesses, AddedVariablesReachTheChildOnTopOfTheInheritedOnes) {
  ::SetEnvironmentVariableW(L"QUORIN_INHERITED", L"do pai");
  const auto inherited = run_helper({"env", "QUORIN_INHERITED"});
  ASSERT_TRUE(inherited);
  EXPECT_EQ(inherited->output, "do pai");

  // Names compare without case, as Windows keeps them.
  const auto replaced =
      run_helper({"env", "QUORIN_INHERITED"}, {{"quorin_inherited", "do filho ✓"}});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->output, "do filho ✓");

  // Quotes and percent signs have to arrive untouched; nothing on the way may expand %c% as a
  // command prompt would.
  const auto added = run_helper({"env", "QUORIN_CLIP_TEXT"}, {{"QUORIN_CLIP_TEXT", "a \"b\" %c%"}});
  ASSERT_TRUE(added);
  EXPECT_EQ(added->output, "a \"b\" %c%");
  EXPECT_FALSE(get_environment_variable("QUORIN_CLIP_TEXT"));  // the child's alone

  // Windows gives a child either its parent's environment or exactly the block it is handed. An
  // added variable therefore needs a block merged with the inherited ones, and SystemRoot shows
  // that they are still in it.
  const auto system_path = run_helper({"env", "SystemRoot"}, {{"QUORIN_X", "1"}});
  ASSERT_TRUE(system_path);
  EXPECT_FALSE(system_path->output.empty());
  ::SetEnvironmentVariableW(L"QUORIN_INHERITED", nullptr);

  // What the dock sets up for its own web views is not inherited, with or without added ones.
  ::SetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", L"00000000");
  // Run once without and once with an added variable, so that the removal does not depend on there
  // being something to add.
  for (const auto& on_top : {std::vector<EnvironmentVariable>{}, std::vector<EnvironmentVariable>{{"QUORIN_X", "1"}}}) {
    const auto own = run_helper({"env", "WEBVIEW2_DEFAULT_BACKGROUND_COLOR"}, on_top);
    ASSERT_TRUE(own);
    // The helper exits with 3 for a variable it does not have, which tells unset from empty, as
    // both print nothing.
    EXPECT_EQ(own->exit_code, 3u) << "the child sees " << own->output;
  }
  ::SetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", nullptr);
}

TEST(ChildProcesses, TheExitCodeComesBackAndAProgramThatIsMissingFailsToStart) {
  const auto exit = run_helper({"exit", "7"});
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->exit_code, 7u);
  EXPECT_EQ(exit->output, "");

  // Only the end of the error is compared, because the system's message before it depends on the
  // language of Windows.
  const auto missing = run_child_process({.program = "quorin-nenhum-programa"});
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().ends_with(" (os error 2)")) << missing.error();
  // With a full path the folder itself is missing, which Windows reports as 3, path not found; 2,
  // file not found, is accepted as well.
  const auto not_started = start_child_process({.program = "C:\\nada\\nada.exe"});
  ASSERT_FALSE(not_started);
  EXPECT_TRUE(not_started.error().ends_with(" (os error 3)") ||
              not_started.error().ends_with(" (os error 2)"))
      << not_started.error();
}

// A child still running at its time limit is ended with what it started (its job object), both
// when the dock waits for it and when it leaves it to run.
TEST(ChildProcesses, AChildStillRunningAtItsTimeLimitIsEndedWithItsOwnChildren) {
  const auto folder = wine_test::scratch_folder();
  // The helper writes the process id of its own child into the file; this looks that process up
  // and waits for it to end.
  const auto grandchild_ended = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    DWORD id = 0;
    in >> id;
    // SYNCHRONIZE is the one right that waiting needs. An open handle also keeps the id from being
    // given to another process during the wait.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) return true;  // gone already
    const bool ended = ::WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
  };
  const auto waited_file = folder / "waited.txt";
  const auto started = std::chrono::steady_clock::now();
  const auto waited = run_child_process({.program = helper(),
                                         .arguments = {"sleep-with-child", path_to_utf8(waited_file)},
                                         .creation_flags = CREATE_NO_WINDOW,
                                         .capture_output = true,
                                         .time_limit = std::chrono::seconds(2)});
  // Reaching the limit is not an error of the run: the result is there, marked by timed_out and a
  // fixed exit code in place of the child's own.
  ASSERT_TRUE(waited) << waited.error();
  EXPECT_TRUE(waited->timed_out);
  EXPECT_EQ(waited->exit_code, kTimedOutExitCode);
  // The bound is far above the limit of 2 seconds, so a slow machine still passes.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(grandchild_ended(waited_file));

  const auto left_file = folder / "left.txt";
  // The callback comes from another thread, as this one only sleeps until the flag is set; hence
  // the atomics.
  std::atomic<bool> ended{false};
  std::atomic<bool> ended_at_limit{false};
  ASSERT_TRUE(start_child_process({.program = helper(),
                                   .arguments = {"sleep-with-child", path_to_utf8(left_file)},
                                   .creation_flags = CREATE_NO_WINDOW,
                                   .time_limit = std::chrono::seconds(2)},
                                  [&](const ChildExit& exit) {
                                    // This has to be stored before ended: the loop below stops as
                                    // soon as ended is true, and the test then reads this flag at
                                    // once.
                                    ended_at_limit = exit.timed_out;
                                    ended = true;
                                  }));
  // Waits up to 300 x 100 ms, about 30 seconds.
  for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(ended_at_limit);
  EXPECT_TRUE(grandchild_ended(left_file));
}

// Polls for up to 100 x 50 ms, about 5 seconds. A file can exist before its content is written, so
// a caller that needs the text has to wait for that separately.
bool file_appears(const std::filesystem::path& file) {
  for (int waited = 0; waited < 100 && !std::filesystem::exists(file); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::filesystem::exists(file);
}

// A file that cannot be opened yet reads as empty, which lets a caller poll it until the text is
// complete.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The dock starts programs through `cmd /C start "" <path>`, which returns at once.
TEST(ChildProcesses, CmdStartLeavesTheProgramRunningOnItsOwn) {
  const auto folder = wine_test::scratch_folder();
  std::filesystem::create_directories(folder / "pasta com espaço");
  std::filesystem::copy_file(wine_test::helper_program(), folder / "pasta com espaço" / "app.exe");
  const auto written = folder / "escrito.txt";
  // The empty argument has to stay: start takes a first quoted argument as the window's title. The
  // program's path holds a blank and is therefore quoted, so without the "" before it, it would be
  // taken for the title and not started.
  const auto done = run_child_process(
      {.program = "cmd",
       .arguments = {"/C", "start", "", path_to_utf8(folder / "pasta com espaço" / "app.exe"),
                     "write-file", path_to_utf8(written), "iniciado"},
       .creation_flags = CREATE_NO_WINDOW});
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done->exit_code, 0u);
  ASSERT_TRUE(file_appears(written));
  EXPECT_TRUE(wine_test::pump_until([&] { return read_file(written) == "iniciado"; }));

  const auto detached = folder / "sozinho.txt";
  ASSERT_TRUE(start_child_process(
      {.program = helper(), .arguments = {"write-file", path_to_utf8(detached), "sem esperar"}}));
  EXPECT_TRUE(file_appears(detached));
}

// Answers none when the key or value is missing, is not a string, or does not fit into 512 wide
// characters. The size goes in as bytes, not characters, and RegGetValueW makes sure that the text
// is terminated.
std::optional<std::wstring> registry_text(const wchar_t* key, const wchar_t* name) {
  wchar_t value[512];
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

// `reg` runs with the dock's own standard streams, as the log-on start runs it.
TEST(ChildProcesses, RegAddsAndDeletesAValueUnderHkcu) {
  // The same key in two spellings: the registry functions take the root as a separate handle,
  // while reg expects it as the start of the path.
  constexpr auto kKey = L"Software\\QuorinDockWineTests\\Run";
  const std::string key = "HKCU\\Software\\QuorinDockWineTests\\Run";
  // The quotes are part of the stored value, since the path holds blanks and Windows later reads
  // the value as a command line. They have to survive the quoting of reg's own arguments.
  const std::string quoted_path = "\"C:\\Program Files\\Quorin Dock\\quorin-dock.exe\"";
  // With /f reg overwrites without asking; otherwise it could stop at a question that nobody
  // answers when the value already exists.
  const auto added = run_child_process(
      {.program = "reg",
       .arguments = {"add", key, "/v", "QuorinDock", "/t", "REG_SZ", "/d", quoted_path, "/f"}});
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(added->exit_code, 0u);
  EXPECT_EQ(registry_text(kKey, L"QuorinDock"),
            L"\"C:\\Program Files\\Quorin Dock\\quorin-dock.exe\"");

  const auto deleted =
      run_child_process({.program = "reg", .arguments = {"delete", key, "/v", "QuorinDock", "/f"}});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->exit_code, 0u);
  EXPECT_FALSE(registry_text(kKey, L"QuorinDock"));
  // Deleting what is not there fails, which the dock ignores.
  const auto again =
      run_child_process({.program = "reg", .arguments = {"delete", key, "/v", "QuorinDock", "/f"}});
  // The run succeeds because reg itself started; that there was nothing to delete shows only in
  // its exit code.
  ASSERT_TRUE(again);
  EXPECT_NE(again->exit_code, 0u);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QuorinDockWineTests");
}

}  // namespace
}  // namespace qd::platform
