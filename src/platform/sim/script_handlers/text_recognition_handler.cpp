// The text recognition script on the simulated desktop: Debian's tesseract recognises the image,
// in the languages of the dock's users (Portuguese and English) as far as they are installed. The
// script's exit codes stay: 2 for a path that names nothing, 3 when no recognition language is
// available (tesseract missing counts as such), 1 when recognition fails.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/scripts/clipboard_images.h"
#include "platform/sim/script_handlers/clipboard_handlers.h"

extern char** environ;

namespace qd::platform::sim::detail {
namespace {

struct ProgramExit {
  int exit_code = 0;
  std::string output;
};

// Runs a real program of this machine with `extra_environment` added, collecting its standard
// output (standard error is discarded); none when it cannot be started.
std::optional<ProgramExit> run_program(const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& extra_environment) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** variable = environ; *variable; ++variable) envp.push_back(*variable);
  for (const auto& variable : extra_environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  ProgramExit exit;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n > 0) {
      exit.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  exit.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exit;
}

// One thread is plenty for a clipboard image and keeps the shared machine calm.
const std::vector<std::string> kTesseractEnvironment{"OMP_THREAD_LIMIT=1"};

// "por+eng", or the part of it that is installed; none without tesseract or either language.
std::optional<std::string> recognition_languages() {
  auto listed = run_program({"tesseract", "--list-langs"}, kTesseractEnvironment);
  if (!listed || listed->exit_code != 0) return std::nullopt;
  std::string languages;
  for (const std::string language : {"por", "eng"}) {
    if (listed->output.find("\n" + language + "\n") == std::string::npos) continue;
    if (!languages.empty()) languages += '+';
    languages += language;
  }
  if (languages.empty()) return std::nullopt;
  return languages;
}

ScriptOutcome fail(int exit_code, std::string_view message) {
  const std::string line = "simulated PowerShell: " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return {static_cast<std::uint32_t>(exit_code), ""};
}

ScriptOutcome serve_text_recognition(const ScriptRun& run) {
  const std::string path = run.env("QUORIN_OCR_PATH").value_or("");
  std::error_code error;
  const auto file = map_windows_path(path);
  if (path.find_first_not_of(" \t\r\n") == std::string::npos ||
      !std::filesystem::exists(file, error)) {
    return fail(2, "Arquivo de imagem não encontrado");
  }
  const auto languages = recognition_languages();
  if (!languages) return fail(3, "Nenhum pacote de idioma OCR disponível no Windows");
  auto recognised =
      run_program({"tesseract", file.string(), "stdout", "-l", *languages, "-c", "page_separator="},
                  kTesseractEnvironment);
  if (!recognised || recognised->exit_code != 0) return fail(1, "the image cannot be recognised");
  return {0, std::move(recognised->output)};
}

}  // namespace

void install_text_recognition_handler(State& s) {
  s.script_handlers.emplace_back(std::string(scripts::kTextRecognitionScript),
                                 serve_text_recognition);
}

}  // namespace qd::platform::sim::detail
