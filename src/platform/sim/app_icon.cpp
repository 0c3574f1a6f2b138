// The application icon of the simulated desktop: the image a test sets, else the executable has
// no icon resource.

#include "platform/app_icon.h"

#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/sim/state.h"

namespace qd::platform {

Expected<RgbaImage> load_application_icon(int, int) {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  if (!s.application_icon) return unexpected(windows_error_text(ERROR_RESOURCE_TYPE_NOT_FOUND));
  return *s.application_icon;
}

}  // namespace qd::platform
