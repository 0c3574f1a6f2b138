#include "manifest/security_policy.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace qd::manifest {
namespace {

std::string_view trim(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Replaces each occurrence of the placeholder by its own nonce; answers the nonces in page order.
std::vector<std::string> replace_placeholders(std::string& page, std::string_view placeholder,
                                              const std::function<std::uint64_t()>& next_nonce) {
  std::vector<std::string> nonces;
  std::size_t at = page.find(placeholder);
  while (at != std::string::npos) {
    nonces.push_back(std::to_string(next_nonce()));
    page.replace(at, placeholder.size(), nonces.back());
    at = page.find(placeholder, at + nonces.back().size());
  }
  return nonces;
}

void extend_directive(std::vector<CspDirective>& directives, std::string_view name,
                      const std::vector<std::string>& nonces, const std::vector<std::string>& hashes) {
  if (nonces.empty() && hashes.empty()) return;
  auto it = std::find_if(directives.begin(), directives.end(),
                         [&](const CspDirective& d) { return d.name == name; });
  if (it == directives.end()) {
    directives.push_back({std::string(name), {}});
    it = directives.end() - 1;
  }
  auto& sources = it->sources;
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
    sources.emplace_back("'self'");
  }
  for (const std::string& nonce : nonces) sources.push_back("'nonce-" + nonce + "'");
  sources.insert(sources.end(), hashes.begin(), hashes.end());
}

std::vector<std::string> hashes_of_kind(HashKind kind, const std::vector<CspHash>& table_hashes,
                                        const std::vector<CspHash>& page_hashes) {
  std::vector<std::string> sources;
  for (const auto* list : {&table_hashes, &page_hashes}) {
    for (const CspHash& hash : *list) {
      if (hash.kind == kind) sources.push_back(hash.source);
    }
  }
  return sources;
}

}  // namespace

std::vector<CspDirective> parse_csp(std::string_view policy) {
  std::vector<CspDirective> directives;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    const std::string_view piece = trim(policy.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    CspDirective directive;
    std::size_t word_start = 0;
    while (word_start <= piece.size()) {
      std::size_t word_end = piece.find(' ', word_start);
      if (word_end == std::string_view::npos) word_end = piece.size();
      const std::string_view word = piece.substr(word_start, word_end - word_start);
      word_start = word_end + 1;
      if (word.empty()) continue;
      if (directive.name.empty()) {
        directive.name = word;
      } else {
        directive.sources.emplace_back(word);
      }
    }
    directives.push_back(std::move(directive));
  }
  return directives;
}

std::string serialize_csp(const std::vector<CspDirective>& directives) {
  std::string text;
  for (const CspDirective& directive : directives) {
    if (!text.empty()) text += "; ";
    text += directive.name;
    for (const std::string& source : directive.sources) {
      text += ' ';
      text += source;
    }
  }
  return text;
}

std::uint64_t random_nonce() {
  [[maybe_unused]] static const int sodium_ready = sodium_init();
  std::uint8_t bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);  // the machine's byte order
  return value;
}

PolicedPage apply_page_policy(std::string page, std::string_view policy,
                              const std::vector<CspHash>& table_hashes,
                              const std::vector<CspHash>& page_hashes,
                              const std::function<std::uint64_t()>& next_nonce) {
  std::vector<CspDirective> directives = parse_csp(policy);
  const auto script_nonces = replace_placeholders(page, kScriptNoncePlaceholder, next_nonce);
  extend_directive(directives, "script-src", script_nonces,
                   hashes_of_kind(HashKind::kScript, table_hashes, page_hashes));
  const auto style_nonces = replace_placeholders(page, kStyleNoncePlaceholder, next_nonce);
  extend_directive(directives, "style-src", style_nonces,
                   hashes_of_kind(HashKind::kStyle, table_hashes, page_hashes));
  return {std::move(page), serialize_csp(directives)};
}

}  // namespace qd::manifest
