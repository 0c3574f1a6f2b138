// The contribution-fetch script on the simulated desktop: the address of QUORIN_CONTRIB_URL is
// fetched through the sim's web (a canned answer, or a real HTTPS request), and the body printed;
// a transport failure or an error status prints "{}", as the script's catch block does.

#include "platform/sim/script_handlers/contribution_fetch.h"

#include <chrono>

#include "platform/scripts/contribution_fetch.h"

namespace qd::platform::sim::detail {

ScriptOutcome serve_contribution_fetch(const ScriptRun& run) {
  const auto answer = web_get(run.env(scripts::kContributionUrlVariable).value_or(""), std::chrono::seconds(10));
  // Invoke-WebRequest follows redirects and throws on a status of 400 or above.
  if (!answer || answer->status >= 400) return {0, "{}\r\n"};
  return {0, answer->body + "\r\n"};
}

}  // namespace qd::platform::sim::detail
