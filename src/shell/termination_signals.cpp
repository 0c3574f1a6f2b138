#include "shell/termination_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace qd::shell {
namespace {

sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void block_termination_signals() {
  const sigset_t set = termination_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void watch_termination_signals(const AppHandle& app) {
  std::thread([app] {
    const sigset_t set = termination_set();
    int signal_number = 0;
    if (sigwait(&set, &signal_number) != 0) return;
    if (!app.activate_tray_menu_item("quit")) app.exit(0);
    if (sigwait(&set, &signal_number) != 0) return;
    ::_exit(128 + signal_number);
  }).detach();
}

}  // namespace qd::shell
