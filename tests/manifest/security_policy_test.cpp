#include "manifest/security_policy.h"

#include <gtest/gtest.h>

namespace qd::manifest {
namespace {

std::function<std::uint64_t()> counting_nonces() {
  return [n = std::uint64_t{100}]() mutable { return n++; };
}

TEST(PagePolicy, AddsHashesToScriptsAndOneNoncePerStylePlaceholder) {
  const std::string page = std::string("<style nonce=\"") + std::string(kStyleNoncePlaceholder) +
                           "\"></style><style nonce=\"" + std::string(kStyleNoncePlaceholder) +
                           "\"></style>";
  const std::vector<CspHash> hashes = {{HashKind::kScript, "'sha256-A='"},
                                       {HashKind::kScript, "'sha256-B='"}};
  const PolicedPage policed =
      apply_page_policy(page, kContentSecurityPolicy, hashes, {}, counting_nonces());
  EXPECT_EQ(policed.body, "<style nonce=\"100\"></style><style nonce=\"101\"></style>");
  EXPECT_EQ(policed.csp,
            "default-src 'self'; script-src 'self' 'sha256-A=' 'sha256-B='; "
            "style-src 'self' 'unsafe-inline' 'nonce-100' 'nonce-101'; "
            "img-src 'self' data: https:; font-src 'self' data:");
}

TEST(PagePolicy, CreatesAMissingDirectiveAndLeavesOthersAsTheyWere) {
  const std::string page = "<script nonce=\"" + std::string(kScriptNoncePlaceholder) + "\"></script>";
  const std::vector<CspHash> page_hashes = {{HashKind::kStyle, "'sha256-S='"}};
  const PolicedPage policed =
      apply_page_policy(page, "default-src   'self' ;; img-src data:", {}, page_hashes,
                        counting_nonces());
  EXPECT_EQ(policed.body, "<script nonce=\"100\"></script>");
  EXPECT_EQ(policed.csp,
            "default-src 'self'; img-src data:; script-src 'self' 'nonce-100'; "
            "style-src 'self' 'sha256-S='");
}

TEST(PagePolicy, WithoutNoncesOrHashesThePolicyIsOnlyRewritten) {
  const PolicedPage policed = apply_page_policy("<p></p>", kContentSecurityPolicy, {}, {});
  EXPECT_EQ(policed.body, "<p></p>");
  EXPECT_EQ(policed.csp,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: https:; font-src 'self' data:");
}

}  // namespace
}  // namespace qd::manifest
