#pragma once
// The content security policy of the application's pages and its per-page extension: the
// script hashes of the interface build and a fresh nonce for each inline style of a page.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/asset_table.h"

namespace qd::manifest {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: https:; font-src 'self' data:;";

// Fixed tokens in a page's text that the server replaces by a fresh nonce on every response.
inline constexpr std::string_view kScriptNoncePlaceholder = "__QUORIN_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__QUORIN_STYLE_NONCE__";

struct CspDirective {
  std::string name;
  std::vector<std::string> sources;
};

// Splits a policy at ";", trims each piece, skips empty pieces; the first word of a piece is the
// directive's name, the following words its sources.
std::vector<CspDirective> parse_csp(std::string_view policy);
// Each directive as its name and sources separated by single spaces, joined by "; ".
std::string serialize_csp(const std::vector<CspDirective>& directives);

// Eight bytes of the system's cryptographic random source, read as one unsigned integer.
std::uint64_t random_nonce();

struct PolicedPage {
  std::string body;
  std::string csp;
};

// Replaces every nonce placeholder of the page by its own fresh nonce and extends script-src
// and style-src with those nonces and the hashes of their kind (the table's, then the page's).
PolicedPage apply_page_policy(std::string page, std::string_view policy,
                              const std::vector<CspHash>& table_hashes,
                              const std::vector<CspHash>& page_hashes,
                              const std::function<std::uint64_t()>& next_nonce = random_nonce);

}  // namespace qd::manifest
