#pragma once
// The thread that owns the native windows and the web views: a Windows message loop in a
// single-threaded COM apartment (WebView2 requires both). Other threads hand it work through a
// message-only window: post() queues it, run() waits for it. Nothing on this thread ever waits
// for the shell's event loop, so the shell may wait for it.

#include <atomic>
#include <functional>
#include <thread>

#include "base/expected.h"

namespace qd::shell::webview2 {

class UiThread {
 public:
  UiThread();
  ~UiThread();  // ends the message loop and joins the thread
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Whether the thread and its message window came up.
  Status started() const;
  bool is_current() const;

  // Queues work for the thread; false once the thread has ended (the work is dropped).
  bool post(std::function<void()> work);
  // Runs the work on the thread and waits for it (at once on the thread itself).
  Status run(const std::function<void()>& work);

 private:
  void loop();

  std::thread thread_;
  std::thread::id id_;
  void* window_ = nullptr;  // HWND of the message-only window
  std::atomic<bool> ended_ = false;
  Status started_;
};

}  // namespace qd::shell::webview2
