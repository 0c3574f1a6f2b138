#pragma once
// Reading the current user's registry (HKEY_CURRENT_USER) through the registry API: the value
// arrives as UTF-16 whatever the console's code page, unlike the text of `reg query`.

#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace qd::platform {

// The string value (REG_SZ) `name` of the key `key` under HKEY_CURRENT_USER ("Software\...").
// None: the key or the value is not there. Error: the system's text (another type included).
Expected<std::optional<std::string>> read_user_registry_string(std::string_view key,
                                                               std::string_view name);

}  // namespace qd::platform
