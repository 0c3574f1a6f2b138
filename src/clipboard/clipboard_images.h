#pragma once
// Image clips: the clipboard's image saved as a PNG file in the temporary folder, an image file
// put back on the clipboard, and the text recognised in an image. Each waits for its PowerShell
// script (platform/scripts/clipboard_images.h).

#include <string>
#include <string_view>

#include "base/expected.h"
#include "records/result_records.h"

namespace qd::clipboard {

// The folder in the temporary folder that holds the saved images; nothing deletes them.
inline constexpr std::string_view kSavedImagesFolder = "quorin-clips";

// The error of a capture of a copy that its program marked not to be kept.
inline constexpr std::string_view kMarkedNotToKeepText =
    "O programa que copiou esta imagem pediu que ela não fosse guardada.";

// Saves the clipboard's image as quorin-clips/clip-<ms>.png and answers its paths, its data URL
// and its size. Errors: kMarkedNotToKeepText for a copy marked not to be kept (nothing saved),
// "Falha ao acessar clipboard: <system text>" when the script cannot run, "Nenhuma imagem
// encontrada na área de transferência do Windows." when it fails (no image).
Expected<records::WslImageResult> save_clipboard_image_for_wsl();

// Puts the image file (a path in either form) on the clipboard. Errors: "Erro ao copiar imagem
// para o clipboard: <system text>" when the script cannot run, "Arquivo de imagem não
// encontrado." for any failure of the script.
Status copy_image_file_to_clipboard(std::string_view windows_path);

// The text recognised in the image (a path in either form); "Nenhum texto legível detectado na
// imagem." when it holds none. Errors: "Falha ao executar motor de OCR: <system text>" when the
// script cannot run, "Não foi possível extrair texto desta imagem." for any failure of it.
Expected<std::string> run_ocr(std::string_view path);
// The body of the command extract_image_ocr, which runs as a task.
inline Expected<std::string> extract_image_ocr(std::string_view windows_path) {
  return run_ocr(windows_path);
}

}  // namespace qd::clipboard
