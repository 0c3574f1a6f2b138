#pragma once
// How a web view comes back when its page or its browser fails, bounded so that a page that
// always crashes or hangs is not reloaded forever. Within a window of time the first failures
// are answered by a reload, the next by a web view made anew, and any after that by giving up:
// the window is hidden (a window showing nothing must not stay on screen) and says why in the
// log. Failures older than the window are forgotten.

#include <chrono>
#include <deque>

namespace qd::shell::webview2 {

enum class Recovery { reload, new_web_view, give_up };

class RecoveryBudget {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int kReloads = 2;
  static constexpr auto kWindow = std::chrono::seconds(60);

  // A failure at `now`: what to do about it.
  Recovery failed(Clock::time_point now);
  // The web view starts again from nothing (it was hidden and is shown again).
  void reset() { failures_.clear(); }

 private:
  std::deque<Clock::time_point> failures_;
};

}  // namespace qd::shell::webview2
