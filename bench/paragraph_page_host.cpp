// The floor of bench/first_paint.mjs: a page of one paragraph, served the way the dock serves its
// own page: the same browser front, policy, nonces and head, from an asset table that holds only
// that page, stored as Brotli at the quality the build uses.
//
//   paragraph_page_host --headless --port 0    prints "listening on ..." and serves until killed

#include <brotli/encode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/fronts/browser/shell_main.h"

namespace {

constexpr std::string_view kPage = R"(<!doctype html>
<html lang="pt-BR">
  <head>
    <meta charset="UTF-8" />
    <meta name="viewport" content="width=device-width, initial-scale=1.0" />
    <title>Quorin Dock</title>
    <style nonce="__QUORIN_STYLE_NONCE__">
      html, body { margin: 0; padding: 0; }
    </style>
  </head>
  <body>
    <p>Um parágrafo de texto, e nada mais.</p>
  </body>
</html>
)";

std::vector<std::uint8_t> brotli(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<std::uint8_t> compressed = brotli(kPage);
  qd::shell::ShellParts parts;
  parts.assets.emplace();
  parts.assets->assets.push_back({"/index.html", compressed});
  return qd::shell::run_shell_main(argc, argv, std::move(parts));
}
