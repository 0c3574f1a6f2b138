#include "hotkey_fixture.h"

#include <chrono>
#include <future>
#include <thread>

#include "clipboard/snippet_table.h"
#include "hotkeys/hotkey_actions.h"
#include "hotkeys/hotkey_registration.h"
#include "hotkeys/hotkey_thread.h"
#include "hotkeys/keyboard_hook.h"
#include "hotkeys/snippet_paste.h"
#include "lib/config/shortcut_thread.h"
#include "platform/constants.h"
#include "platform/user32.h"
#include "shell/app_core.h"

namespace qd::hotkeys::testing {

ShortcutThread::ShortcutThread(const shell::AppHandle& app) {
  auto started = std::make_shared<std::promise<void>>();
  std::future<void> running = started->get_future();
  thread_ = std::thread([app, started] { hotkey_thread_main(app, [&] { started->set_value(); }); });
  running.wait();
  id_ = lib::HOTKEY_THREAD_ID.load();
}

ShortcutThread::~ShortcutThread() {
  platform::PostThreadMessageW(id_, platform::WM_QUIT, 0, 0);
  thread_.join();
  lib::HOTKEY_THREAD_ID = 0;
}

void HotkeyTest::SetUp() {
  lib::testing::DockTest::SetUp();
  LAST_HOTKEY_TIME_MS = 0;
  (**TRIGGER_BUFFER.lock()).clear();
  (**HOTKEY_TABLE.lock()).clear();
  clipboard::rebuild_snippet_table({});
}

void HotkeyTest::TearDown() { lib::testing::DockTest::TearDown(); }

std::shared_ptr<shell::EventStream> listen_to_shortcut_events(const shell::AppHandle& app) {
  auto stream = app.core()->events.open_stream("main");
  for (const char* event : {"global-hotkey", "settings-opened", "clipboard-library-opened"}) {
    EXPECT_TRUE(app.core()->events.listen(stream->id(), event));
  }
  return stream;
}

std::vector<std::pair<std::string, std::string>> drain(shell::EventStream& stream) {
  std::vector<std::pair<std::string, std::string>> events;
  while (true) {
    auto next = stream.next(std::chrono::milliseconds(50));
    if (!next || !*next) return events;
    events.emplace_back((*next)->event, (*next)->payload);
  }
}

std::vector<std::pair<std::uint32_t, std::uint64_t>> posted_to(std::uint32_t thread_id) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> messages;
  for (const auto& m : platform::sim::log().posted_messages) {
    if (m.thread_id == thread_id) messages.emplace_back(m.message, m.wParam);
  }
  return messages;
}

void settle_typing(std::uint32_t thread_id) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    platform::sim::wait_until_idle(thread_id);
    if (!snippet_paste_pending()) return;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the paste never ended";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

platform::Hwnd foreign_window_in_front(std::u16string title) {
  const platform::Hwnd window = platform::sim::add_window({.title = std::move(title)});
  (void)platform::sim::set_foreground(window);
  return window;
}

}  // namespace qd::hotkeys::testing
