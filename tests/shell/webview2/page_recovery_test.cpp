// The bound on a failing page's recovery: reloads, then a new web view, then giving up; failures
// that lie further apart than the window start the count again.
#include "shell/fronts/webview2/page_recovery.h"

#include <gtest/gtest.h>

namespace qd::shell::webview2 {
namespace {

using std::chrono::seconds;

TEST(RecoveryBudget, ReloadsThenMakesAnewThenGivesUpWithinItsWindow) {
  struct Case {
    const char* name;
    std::vector<int> failed_at;  // seconds from the start
    std::vector<Recovery> expected;
  };
  const auto reload = Recovery::reload;
  const auto anew = Recovery::new_web_view;
  const auto give_up = Recovery::give_up;
  const Case cases[] = {
      {"a page that fails once is reloaded", {0}, {reload}},
      {"a renderer that hangs for good: the runtime repeats its report every few seconds",
       {0, 5, 10, 15},
       {reload, reload, anew, give_up}},
      {"failures further apart than the window are each reloaded",
       {0, 60, 120, 180},
       {reload, reload, reload, reload}},
      {"the window slides: old failures no longer count",
       {0, 30, 61, 62},
       {reload, reload, reload, anew}},
      {"after giving up the count starts again",
       {0, 1, 2, 3, 4},
       {reload, reload, anew, give_up, reload}},
  };
  for (const auto& c : cases) {
    RecoveryBudget budget;
    const auto start = RecoveryBudget::Clock::time_point{} + seconds(1000);
    std::vector<Recovery> got;
    for (int at : c.failed_at) got.push_back(budget.failed(start + seconds(at)));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(RecoveryBudget, ResetForgetsEarlierFailures) {
  RecoveryBudget budget;
  const auto now = RecoveryBudget::Clock::time_point{} + seconds(5);
  budget.failed(now);
  budget.failed(now);
  budget.reset();
  EXPECT_EQ(budget.failed(now), Recovery::reload);
}

}  // namespace
}  // namespace qd::shell::webview2
