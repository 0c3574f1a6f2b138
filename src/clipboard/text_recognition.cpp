// Text recognition of an image through the Windows Runtime's OCR engine (a PowerShell script).

#include "clipboard/clipboard_images.h"
#include "clipboard/script_options.h"
#include "clipboard/wsl_paths.h"
#include "platform/scripts/clipboard_images.h"

namespace qd::clipboard {

Expected<std::string> run_ocr(std::string_view path) {
  auto run = platform::run_powershell(
      platform::scripts::kTextRecognitionScript,
      clipboard_script_options({{"QUORIN_OCR_PATH", wsl_to_windows_path(path)}},
                               platform::scripts::kTextRecognitionTimeLimit));
  if (!run) return unexpected("Falha ao executar motor de OCR: " + run.error());
  // Exit 1 (failure), 2 (no such file) and 3 (no recognition language) read alike.
  if (run->exit_code != 0) {
    return unexpected(std::string("Não foi possível extrair texto desta imagem."));
  }
  if (run->output.empty()) return std::string("Nenhum texto legível detectado na imagem.");
  return std::move(run->output);
}

}  // namespace qd::clipboard
