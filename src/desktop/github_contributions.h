#pragma once
// The data of the contribution widget: the yearly contribution count of a GitHub account and
// the activity levels of its last 36 listed days, fetched from the public contribution-calendar
// service (CONTRIBUTIONS_HOST) through PowerShell.

#include <functional>
#include <optional>
#include <string>

#include "base/expected.h"
#include "records/result_records.h"

namespace qd::desktop {

// The account name that the configuration holds (its `github_username`), asked only when the
// argument names no account; none when the configuration has no such member.
using ConfiguredAccountName = std::function<std::optional<std::string>()>;

// The account is the argument when it holds more than white space, else the configured name when
// there is one (blank included), else DEFAULT_GITHUB_USERNAME. Trimmed, with its leading at signs
// removed, it must be one or more ASCII letters, digits and hyphens, else the call fails with
// "Nome de usuário GitHub inválido" and no process is started. A failure to run PowerShell fails
// with "Erro ao consultar GitHub: {}"; an answer that is not the service's JSON counts as one
// with no total and no days. `weeks` always holds nine groups of four levels, the real ones
// first, zeros after. Blocks for the request (up to its ten-second time-out): run it as a task.
Expected<records::ContributionsSummary> get_github_contributions(
    const std::optional<std::string>& username, const ConfiguredAccountName& configured_name);

}  // namespace qd::desktop
