#include "clipboard/clipboard_images.h"

#include <spdlog/spdlog.h>

#include <filesystem>

#include "clipboard/clipboard_bridge.h"
#include "clipboard/script_options.h"
#include "clipboard/unix_time.h"
#include "clipboard/wsl_paths.h"
#include "platform/environment.h"
#include "platform/scripts/clipboard_images.h"

namespace qd::clipboard {

Expected<records::WslImageResult> save_clipboard_image_for_wsl() {
  // A copy its program asked not to be kept is not saved either: no file, no clip. A clipboard
  // that cannot be opened now is left to the script, which tries again and says why it fails.
  if (const auto marks = platform::read_clipboard_marks(); marks && marked_not_to_keep(*marks)) {
    spdlog::warn("a copied image marked by its program not to be kept was not saved");
    return unexpected(std::string(kMarkedNotToKeepText));
  }
  const auto millis = unix_time_millis();
  const auto folder = platform::temp_directory() / kSavedImagesFolder;
  std::error_code ignored;  // a missing folder makes the script's save fail instead
  std::filesystem::create_directories(folder, ignored);
  const std::string windows_path =
      platform::path_to_utf8(folder / ("clip-" + std::to_string(millis) + ".png"));

  auto run = platform::run_powershell(
      platform::scripts::kClipboardImageSaveScript,
      clipboard_script_options({{"QUORIN_CLIP_DEST", windows_path}},
                               platform::scripts::kClipboardImageTimeLimit));
  if (!run) return unexpected("Falha ao acessar clipboard: " + run.error());
  if (run->exit_code != 0) {
    return unexpected(
        std::string("Nenhuma imagem encontrada na área de transferência do Windows."));
  }

  records::WslImageResult result;
  result.windows_path = windows_path;
  result.wsl_path = windows_to_wsl_path(windows_path);
  const std::string& line = run->output;  // decoded and trimmed by the runner
  if (const auto bar = line.find('|'); bar != std::string::npos) {
    result.dimensions = line.substr(0, bar);
    result.data_url = line.substr(bar + 1);
  } else {
    result.dimensions = "Imagem";
  }
  return result;
}

Status copy_image_file_to_clipboard(std::string_view windows_path) {
  auto run = platform::run_powershell(
      platform::scripts::kImageCopyScript,
      clipboard_script_options({{"QUORIN_IMG_PATH", wsl_to_windows_path(windows_path)}},
                               platform::scripts::kClipboardImageTimeLimit));
  if (!run) return unexpected("Erro ao copiar imagem para o clipboard: " + run.error());
  if (run->exit_code != 0) return unexpected(std::string("Arquivo de imagem não encontrado."));
  return {};
}

}  // namespace qd::clipboard
