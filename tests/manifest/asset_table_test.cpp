#include "manifest/asset_table.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "manifest/page_request.h"
#include "manifest/security_policy.h"

namespace qd::manifest {
namespace {

TEST(AssetKey, RequestPathsMapToKeys) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/index.css", "/assets/index.css"},
      {"/settings/", "/settings"},
      {"settings", "/settings"},
      {"/a%20b.js", "/a b.js"},
      {"/%FF.js", "/\xEF\xBF\xBD.js"},  // not UTF-8: a replacement character
      {"//assets//x.js", "/assets/x.js"},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_key_for_path(c.path), c.key) << c.path;
}

constexpr std::uint8_t kNoBytes[] = {0};

AssetTable table_of(std::initializer_list<std::string_view> paths) {
  AssetTable table;
  for (std::string_view path : paths) table.assets.push_back({path, {kNoBytes, 1}});
  return table;
}

TEST(AssetLookup, FallsBackToHtmlThenFolderIndexThenThePageShell) {
  const AssetTable table = table_of({"/about.html", "/docs/index.html", "/index.html"});
  const struct {
    const char* key;
    const char* found;
  } cases[] = {{"/about", "/about.html"},
               {"/docs", "/docs/index.html"},
               {"/settings", "/index.html"},
               {"/index.html", "/index.html"}};
  for (const auto& c : cases) {
    const EmbeddedAsset* asset = resolve_asset(table, c.key);
    ASSERT_NE(asset, nullptr) << c.key;
    EXPECT_EQ(asset->path, c.found) << c.key;
  }
  EXPECT_EQ(resolve_asset(table_of({"/about.html"}), "/missing"), nullptr);
}

std::string nonce_of(const std::string& page, const std::string& tag) {
  const std::string opening = "<" + tag + " nonce=\"";
  const auto at = page.find(opening);
  if (at == std::string::npos) return "";
  const auto start = at + opening.size();
  return page.substr(start, page.find('"', start) - start);
}

TEST(EmbeddedInterface, ThePageShellIsServedUnderItsPolicyWithAFreshNoncePerLoad) {
  const AssetTable table = embedded_asset_table();
  for (const char* path : {"", "/", "/index.html", "/clipboard-library"}) {
    auto page = respond_to_asset_request(table, kContentSecurityPolicy, path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->content_type, "text/html");
    ASSERT_TRUE(page->csp.has_value());
    EXPECT_NE(page->body.find("<html lang=\"pt-BR\">"), std::string::npos);
    EXPECT_NE(page->body.find("<div id=\"root\"></div>"), std::string::npos);
    EXPECT_EQ(page->body.find(kStyleNoncePlaceholder), std::string::npos);
    EXPECT_EQ(page->body.find(kScriptNoncePlaceholder), std::string::npos);
  }

  auto first = respond_to_asset_request(table, kContentSecurityPolicy, "/index.html");
  auto second = respond_to_asset_request(table, kContentSecurityPolicy, "/index.html");
  const std::string nonce1 = nonce_of(first->body, "style");
  const std::string nonce2 = nonce_of(second->body, "style");
  ASSERT_FALSE(nonce1.empty());
  EXPECT_NE(nonce1, nonce2);
  EXPECT_NE(first->csp->find("style-src 'self' 'unsafe-inline' 'nonce-" + nonce1 + "'"),
            std::string::npos);
  EXPECT_NE(second->csp->find("'nonce-" + nonce2 + "'"), std::string::npos);
  // The page shell's own script (the dock's loading pill) runs by a nonce of its own.
  const std::string script_nonce = nonce_of(first->body, "script");
  ASSERT_FALSE(script_nonce.empty());
  EXPECT_NE(script_nonce, nonce1);
  EXPECT_NE(first->csp->find("script-src 'self' 'nonce-" + script_nonce + "' 'sha256-"),
            std::string::npos);
}

TEST(EmbeddedInterface, ScriptHashesAreTheSha256OfTheDecompressedScripts) {
  ASSERT_GE(sodium_init(), 0);
  const AssetTable table = embedded_asset_table();
  std::vector<std::string> expected;
  for (const EmbeddedAsset& asset : table.assets) {
    if (!asset.path.ends_with(".js")) continue;
    auto script = decompress_brotli(asset.compressed);
    ASSERT_TRUE(script) << asset.path;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script->data()),
                       script->size());
    char base64[64];
    sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    expected.push_back("'sha256-" + std::string(base64) + "'");
  }
  // The page's entry, the chunks of its views and the two shell modules: every one is listed.
  ASSERT_GT(expected.size(), 3u);
  std::vector<std::string> listed;
  for (const CspHash& hash : table.script_hashes) {
    EXPECT_EQ(hash.kind, HashKind::kScript);
    EXPECT_EQ(hash.source.size(), 53u);
    listed.push_back(hash.source);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
}

TEST(EmbeddedInterface, TheStylesheetCarriesItsOwnRulesAndNoPolicy) {
  const AssetTable table = embedded_asset_table();
  const auto css = std::find_if(table.assets.begin(), table.assets.end(),
                                [](const EmbeddedAsset& a) { return a.path.ends_with(".css"); });
  ASSERT_NE(css, table.assets.end());
  auto sheet = respond_to_asset_request(table, kContentSecurityPolicy, css->path);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->content_type, "text/css");
  EXPECT_FALSE(sheet->csp.has_value());
  for (const char* rule : {"color-scheme:dark", "@keyframes bounceSubtle", ".animate-bounce-subtle",
                           "-webkit-font-smoothing:antialiased"}) {
    EXPECT_NE(sheet->body.find(rule), std::string::npos) << rule;
  }
}

TEST(EmbeddedInterface, ADamagedStreamIsAnError) {
  const std::uint8_t garbage[] = {0x1b, 0xff, 0xff, 0xff, 0x00};
  EXPECT_FALSE(decompress_brotli(garbage));
}

}  // namespace
}  // namespace qd::manifest
