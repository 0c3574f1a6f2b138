#include "platform/child_process.h"

namespace qd::platform {

Status check_child_environment(const std::vector<EnvironmentVariable>& environment) {
  for (const auto& [name, value] : environment) {
    if (name.find('\0') != std::string::npos) {
      return unexpected(std::string("An environment variable name holds a NUL character"));
    }
    if (value.find('\0') != std::string::npos) {
      return unexpected("The environment variable " + name + " holds a NUL character");
    }
  }
  return {};
}

}  // namespace qd::platform
