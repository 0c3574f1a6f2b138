// Child processes through CreateProcessW: one command line built by the Windows quoting rules, an
// environment block with the added variables and without the dock's own set-up, standard output
// through a pipe when collected, and a time limit kept with a job object.

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

struct CaseInsensitiveLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
  }
};

// Variables the dock sets in its own environment for its own use, which a program it starts must
// not inherit: WebView2 reads the background of every web view made in a process from
// WEBVIEW2_DEFAULT_BACKGROUND_COLOR, so a WebView2 program started from the dock would start
// transparent.
constexpr const wchar_t* kDockOnlyVariables[] = {L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR"};

// The inherited environment without the dock's own variables, the added ones on top, sorted as
// Windows keeps it.
std::wstring environment_block(const std::vector<EnvironmentVariable>& added) {
  std::map<std::wstring, std::wstring, CaseInsensitiveLess> variables;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
      const std::wstring text(entry);
      const auto equals = text.find(L'=', 1);  // names like "=C:" start with "="
      if (equals == std::wstring::npos) continue;
      variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const wchar_t* own : kDockOnlyVariables) variables.erase(own);
  for (const auto& variable : added)
    variables[win::wide(variable.name)] = win::wide(variable.value);
  std::wstring out;
  for (const auto& [name, value] : variables) {
    out += name;
    out += L'=';
    out += value;
    out += L'\0';
  }
  out += L'\0';
  return out;
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : handle_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset(HANDLE h = nullptr) {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = h;
  }
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }

 private:
  HANDLE handle_ = nullptr;
};

struct Running {
  Handle process;
  Handle thread;
  Handle output;  // read end of standard output, when collected
  Handle job;     // the child and what it starts, when it has a time limit
};

// A child with a time limit starts suspended inside a job object of its own, so that the limit
// ends it with every process it started; a system that refuses the job (an old Windows inside a
// job that forbids nesting) still gets the child itself ended.
void enter_job(Running& running) {
  running.job.reset(::CreateJobObjectW(nullptr, nullptr));
  if (running.job.get() && !::AssignProcessToJobObject(running.job.get(), running.process.get())) {
    running.job.reset();
  }
}

void end_at_limit(const Running& running) {
  if (running.job.get()) {
    ::TerminateJobObject(running.job.get(), kTimedOutExitCode);
  } else {
    ::TerminateProcess(running.process.get(), kTimedOutExitCode);
  }
}

Expected<void> create(const ChildCommand& command, bool capture, Running& running) {
  if (Status checked = check_child_environment(command.environment); !checked) {
    return unexpected(std::move(checked).error());
  }
  std::wstring line = win::wide(build_windows_command_line(command.program, command.arguments));
  // A full path is started as it stands: no search of the dock's folder, the current one or PATH.
  const std::filesystem::path program = win::wide(command.program);
  const std::wstring application = program.is_absolute() ? program.wstring() : std::wstring();
  const std::wstring environment = environment_block(command.environment);
  DWORD flags = command.creation_flags | CREATE_UNICODE_ENVIRONMENT;
  const bool limited = command.time_limit.count() > 0;
  if (limited) flags |= CREATE_SUSPENDED;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Handle write_end, null_input, null_error;
  if (capture) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(running.output.out(), write_end.out(), &inheritable, 0) ||
        !::SetHandleInformation(running.output.get(), HANDLE_FLAG_INHERIT, 0)) {
      return unexpected(process_error_text(::GetLastError()));
    }
    null_input.reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr));
    null_error.reset(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input.get();
    startup.hStdOutput = write_end.get();
    startup.hStdError = null_error.get();
  }

  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                        nullptr, capture ? TRUE : FALSE, flags,
                        const_cast<wchar_t*>(environment.data()), nullptr, &startup,
                        &info)) {
    return unexpected(process_error_text(::GetLastError()));
  }
  running.process.reset(info.hProcess);
  running.thread.reset(info.hThread);
  if (limited) {
    enter_job(running);
    ::ResumeThread(running.thread.get());
  }
  return {};
}

// Waits for the child until its limit (none: without end); ends it there. Answers the exit.
Expected<ChildExit> wait_for_exit(const Running& running, std::chrono::milliseconds limit) {
  const DWORD wait = limit.count() > 0 ? static_cast<DWORD>(limit.count()) : INFINITE;
  ChildExit exit;
  const DWORD waited = ::WaitForSingleObject(running.process.get(), wait);
  if (waited == WAIT_TIMEOUT) {
    end_at_limit(running);
    ::WaitForSingleObject(running.process.get(), INFINITE);
    exit.exit_code = kTimedOutExitCode;
    exit.timed_out = true;
    return exit;
  }
  DWORD code = 0;
  if (waited != WAIT_OBJECT_0 || !::GetExitCodeProcess(running.process.get(), &code)) {
    return unexpected(process_error_text(::GetLastError()));
  }
  // What the child started and left behind would hold its output open.
  if (running.job.get()) ::TerminateJobObject(running.job.get(), kTimedOutExitCode);
  exit.exit_code = code;
  return exit;
}

}  // namespace

std::string system_program(std::string_view relative_path) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  const std::wstring system =
      length > 0 && length < MAX_PATH ? std::wstring(folder, length) : L"C:\\Windows\\System32";
  const std::wstring program = system + L"\\" + win::wide(relative_path);
  return win::narrow(program.c_str(), program.size());
}

Expected<ChildExit> run_child_process(const ChildCommand& command) {
  Running running;
  if (auto started = create(command, command.capture_output, running); !started) {
    return unexpected(std::move(started).error());
  }
  // The output is read on a thread of its own, so that a child that writes without end or stops
  // writing still meets its limit here.
  std::string output;
  std::thread reader;
  if (command.capture_output) {
    reader = std::thread([pipe = running.output.get(), &output] {
      char buffer[4096];
      DWORD got = 0;
      while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        output.append(buffer, got);
      }
    });
  }
  auto exit = wait_for_exit(running, command.time_limit);
  if (reader.joinable()) reader.join();
  if (exit && !exit->timed_out) exit->output = std::move(output);
  return exit;
}

Status start_child_process(const ChildCommand& command, ChildEnded ended) {
  auto running = std::make_shared<Running>();
  if (auto started = create(command, false, *running); !started) {
    return unexpected(std::move(started).error());
  }
  if (command.time_limit.count() <= 0 && !ended) return {};  // the handles close; the child runs on
  std::thread([running, limit = command.time_limit, ended = std::move(ended)] {
    const auto exit = wait_for_exit(*running, limit);
    if (exit && ended) ended(*exit);
  }).detach();
  return {};
}

}  // namespace qd::platform
