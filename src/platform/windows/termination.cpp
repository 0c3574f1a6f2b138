// Termination requests on Windows: the console's control events. Ctrl+C and Ctrl+Break are
// answered as handled once the request is passed on; for the closing of the console, log-off and
// shutdown the system ends the process as soon as the handler returns (or after its time limit),
// so the handler waits there for the exit the request leads to.

#include <mutex>
#include <thread>

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

struct Requests {
  std::mutex mutex;
  std::function<void()> on_request;  // empty until watched
  int count = 0;
};

Requests& requests() {
  static Requests instance;
  return instance;
}

BOOL WINAPI on_console_event(DWORD event) {
  const bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !closing) return FALSE;
  std::function<void()> on_request;
  {
    std::lock_guard lock(requests().mutex);
    if (++requests().count > 1) ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    on_request = requests().on_request;
  }
  if (on_request) on_request();
  if (closing) ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void hold_termination_requests() { ::SetConsoleCtrlHandler(on_console_event, TRUE); }

void watch_termination_requests(std::function<void()> on_request) {
  bool pending = false;
  {
    std::lock_guard lock(requests().mutex);
    requests().on_request = on_request;
    pending = requests().count > 0;
  }
  if (pending) std::thread(std::move(on_request)).detach();
}

}  // namespace qd::platform
