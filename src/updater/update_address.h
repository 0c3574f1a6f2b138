#pragma once
// The address rule: every download lies inside the maker's update folder, is an installer by its
// ending, and holds nothing that means something to a URL or to a shell. The refusals are fixed
// Portuguese texts; none of them logs.

#include <string>
#include <string_view>

#include "base/expected.h"
#include "updater/update_trust.h"

namespace qd::updater {

// Answers the address trimmed of white space, letter case unchanged.
Expected<std::string> check_update_url(const UpdateTrust& trust, std::string_view url);

}  // namespace qd::updater
