// The simulated HKEY_CURRENT_USER, read as RegGetValueW with RRF_RT_REG_SZ reads it.

#include "platform/registry.h"

#include "platform/error_text.h"
#include "platform/sim/ascii.h"
#include "platform/sim/programs.h"
#include "platform/sim/state.h"

namespace qd::platform {
namespace {

constexpr std::uint32_t ERROR_UNSUPPORTED_TYPE = 1630;

}  // namespace

Expected<std::optional<std::string>> read_user_registry_string(std::string_view key,
                                                               std::string_view name) {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  s.log.registry_reads.add(std::string(key) + "\\" + std::string(name));
  const auto found_key = s.registry.find("HKCU\\" + sim::detail::upper_ascii(key));
  if (found_key == s.registry.end()) return std::optional<std::string>();
  const auto found = found_key->second.find(sim::detail::upper_ascii(name));
  if (found == found_key->second.end()) return std::optional<std::string>();
  const auto& value = found->second.second;
  if (value.type != "REG_SZ") return unexpected(windows_error_text(ERROR_UNSUPPORTED_TYPE));
  return std::optional<std::string>(value.data);
}

}  // namespace qd::platform
