#pragma once
// The control routes of the simulated desktop (POST /sim/<action>, only with --sim-control):
// end-to-end tests drive the desktop the dock runs on through them.

#include <string>
#include <string_view>

#include "base/expected.h"

namespace qd::shell {

class AppHandle;

class SimControl {
 public:
  virtual ~SimControl() = default;
  // Runs one action with its JSON argument object; answers the result as JSON text, or an error.
  virtual Expected<std::string> run(const AppHandle& app, std::string_view action,
                                    std::string_view arguments_json) = 0;
};

}  // namespace qd::shell
