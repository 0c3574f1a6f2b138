// Termination requests on Linux: SIGINT and SIGTERM, blocked in every thread and awaited by one.

#include "platform/termination.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace qd::platform {
namespace {

sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void hold_termination_requests() {
  // Threads started later inherit the mask, so the signals stay pending for sigwait.
  const sigset_t set = termination_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void watch_termination_requests(std::function<void()> on_request) {
  std::thread([on_request = std::move(on_request)] {
    const sigset_t set = termination_set();
    int signal_number = 0;
    if (sigwait(&set, &signal_number) != 0) return;
    on_request();
    if (sigwait(&set, &signal_number) != 0) return;
    ::_exit(128 + signal_number);
  }).detach();
}

}  // namespace qd::platform
