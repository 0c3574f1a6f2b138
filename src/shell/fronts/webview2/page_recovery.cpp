#include "shell/fronts/webview2/page_recovery.h"

namespace qd::shell::webview2 {

Recovery RecoveryBudget::failed(Clock::time_point now) {
  while (!failures_.empty() && now - failures_.front() >= kWindow) failures_.pop_front();
  failures_.push_back(now);
  const auto count = static_cast<int>(failures_.size());
  if (count <= kReloads) return Recovery::reload;
  if (count == kReloads + 1) return Recovery::new_web_view;
  failures_.clear();  // given up: a web view asked for later starts afresh
  return Recovery::give_up;
}

}  // namespace qd::shell::webview2
