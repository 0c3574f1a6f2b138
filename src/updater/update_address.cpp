#include "updater/update_address.h"

#include "platform/text_encoding.h"
#include "updater/lowercase_match.h"

namespace qd::updater {
namespace {

// Characters that have a meaning to a URL or to a shell: controls, blanks, quotes, "#", "$", "%",
// "&", ";", "?", "\", "`" and "|".
bool has_forbidden_url_character(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte <= 0x20 || byte == 0x7F) return true;
    if (std::string_view("\"#$%&';?\\`|").find(static_cast<char>(byte)) != std::string_view::npos) {
      return true;
    }
    // U+0080 to U+009F are the two-byte sequences C2 80 to C2 9F (the text is valid UTF-8).
    if (byte == 0xC2 && i + 1 < url.size()) {
      const auto next = static_cast<unsigned char>(url[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

Expected<std::string> check_update_url(const UpdateTrust& trust, std::string_view url) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(url);
  if (!trimmed.starts_with(trust.page_url)) {
    return unexpected(std::string(
        "URL de atualização não confiável: deve pertencer ao servidor oficial de atualizações."));
  }
  if (!lowercase_ends_with(trimmed, ".exe") && !lowercase_ends_with(trimmed, ".msi") &&
      !lowercase_ends_with(trimmed, ".dmg")) {
    return unexpected(
        std::string("Formato de instalador inválido: apenas .exe, .msi ou .dmg são permitidos."));
  }
  if (has_forbidden_url_character(trimmed) || trimmed.find("..") != std::string_view::npos) {
    return unexpected(std::string("URL de download contém caracteres inválidos."));
  }
  return std::string(trimmed);
}

}  // namespace qd::updater
