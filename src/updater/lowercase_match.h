#pragma once
// Comparisons of installer names and addresses in lower case.
//
// Lower-casing by ASCII alone gives the same answers as full Unicode lower-casing for the texts
// the updater compares ("-setup.exe", ".exe", ".msi", ".dmg", "uninstall"): the only other
// characters whose lower case holds an ASCII letter are U+212A (to "k", found in none of them)
// and U+0130 (to "i" followed by U+0307, which can end none of them and sits inside none).

#include <string_view>

namespace qd::updater {

// Whether `text`, lower-cased, ends with / contains the lower-case ASCII `pattern`.
bool lowercase_ends_with(std::string_view text, std::string_view pattern);
bool lowercase_contains(std::string_view text, std::string_view pattern);

}  // namespace qd::updater
