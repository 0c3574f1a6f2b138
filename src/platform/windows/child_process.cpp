// Child processes through CreateProcessW: one command line built by the Windows quoting rules, an
// environment block with the added variables, standard output through a pipe when collected.

#include <algorithm>
#include <cwctype>
#include <map>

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

// The inherited environment with the added variables on top, sorted as Windows keeps it.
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
};

Expected<void> create(const ChildCommand& command, bool capture, Running& running) {
  if (Status checked = check_child_environment(command.environment); !checked) {
    return unexpected(std::move(checked).error());
  }
  std::wstring line = win::wide(build_windows_command_line(command.program, command.arguments));
  std::wstring environment;
  DWORD flags = command.creation_flags;
  if (!command.environment.empty()) {
    environment = environment_block(command.environment);
    flags |= CREATE_UNICODE_ENVIRONMENT;
  }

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
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, capture ? TRUE : FALSE, flags,
                        environment.empty() ? nullptr : environment.data(), nullptr, &startup,
                        &info)) {
    return unexpected(process_error_text(::GetLastError()));
  }
  running.process.reset(info.hProcess);
  running.thread.reset(info.hThread);
  return {};
}

}  // namespace

Expected<ChildExit> run_child_process(const ChildCommand& command) {
  Running running;
  if (auto started = create(command, command.capture_output, running); !started) {
    return unexpected(std::move(started).error());
  }
  ChildExit exit;
  if (command.capture_output) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(running.output.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
      exit.output.append(buffer, got);
    }
  }
  DWORD code = 0;
  if (::WaitForSingleObject(running.process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(running.process.get(), &code)) {
    return unexpected(process_error_text(::GetLastError()));
  }
  exit.exit_code = code;
  return exit;
}

Status start_child_process(const ChildCommand& command) {
  Running running;
  if (auto started = create(command, false, running); !started) {
    return unexpected(std::move(started).error());
  }
  return {};  // the handles close here; the child runs on
}

}  // namespace qd::platform
