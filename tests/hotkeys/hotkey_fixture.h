#pragma once
// A running dock on a fresh simulated desktop with the shortcut thread on a thread of the test's
// own: the thread runs the real loop and is ended with WM_QUIT when the test is over, which
// takes its hot keys and its hook with it.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/control.h"
#include "running_dock.h"
#include "shell/event_hub.h"

namespace qd::hotkeys::testing {

class ShortcutThread {
 public:
  // Returns once the thread has registered the shortcuts and installed its hook.
  explicit ShortcutThread(const shell::AppHandle& app);
  ~ShortcutThread();
  ShortcutThread(const ShortcutThread&) = delete;
  ShortcutThread& operator=(const ShortcutThread&) = delete;

  std::uint32_t id() const { return id_; }
  // Waits until the thread has handled every message and key given to it so far.
  void wait_until_idle() const { platform::sim::wait_until_idle(id_); }

 private:
  std::thread thread_;
  std::uint32_t id_ = 0;
};

// Every test: a fresh desktop and data folder, the shortcut globals at their start values.
class HotkeyTest : public lib::testing::DockTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A page's stream that listens to every event the shortcuts send.
std::shared_ptr<shell::EventStream> listen_to_shortcut_events(const shell::AppHandle& app);

// The events a stream has received so far, as (name, payload) pairs; waits briefly for each.
std::vector<std::pair<std::string, std::string>> drain(shell::EventStream& stream);

// The messages posted to `thread_id` so far, as (message, wParam) pairs.
std::vector<std::pair<std::uint32_t, std::uint64_t>> posted_to(std::uint32_t thread_id);

// Waits until the shortcut thread has handled every key typed so far, no snippet's paste runs
// and every key held back meanwhile has gone back to the application.
void settle_typing(std::uint32_t thread_id);

// A window of another program, in front.
platform::Hwnd foreign_window_in_front(std::u16string title = u"Bloco de Notas");

}  // namespace qd::hotkeys::testing
