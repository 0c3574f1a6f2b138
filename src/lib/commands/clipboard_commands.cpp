#include "lib/commands/clipboard_commands.h"

#include <utility>

#include "clipboard/app_bindings.h"
#include "clipboard/clipboard_bridge.h"
#include "clipboard/clipboard_images.h"
#include "clipboard/library_store.h"
#include "lib/commands/arguments.h"
#include "records/clipboard_records.h"
#include "records/result_records.h"

namespace qd::lib {

// The answer goes out from the text the store keeps for its revision, never a copy of it.
void invoke_load_clipboard_library(shell::Request& request) {
  request.responder.resolve(shell::SharedText(clipboard::library_answer()), std::string());
}

// With the revision the window laid its change over, the answer is the new revision; without it
// (a caller that knows none), null, as the write then happens over whatever the store holds.
void invoke_save_clipboard_library(shell::Request& request) {
  auto data = record_arg<records::ClipboardLibraryData>(request, "data");
  if (!data) return request.responder.reject(data.error());
  auto laid_over = optional_index_arg(request, "revision");
  if (!laid_over) return request.responder.reject(laid_over.error());
  auto saved = clipboard::save_clipboard_library(request.app, std::move(*data), *laid_over);
  if (!saved) return request.responder.reject(std::move(saved).error());
  request.responder.resolve(*laid_over ? std::to_string(*saved) : std::string("null"));
}

void invoke_read_system_clipboard_text(shell::Request& request) {
  request.responder.resolve(records::to_json(clipboard::read_system_clipboard_text()));
}

void invoke_paste_into_active_app(shell::Request& request) {
  auto text = text_arg(request, "text");
  if (!text) return request.responder.reject(text.error());
  shell::answer(request.responder, clipboard::paste_into_active_app(request.app, *text));
}

void invoke_copy_image_file_to_clipboard(shell::Request& request) {
  auto windows_path = text_arg(request, "windowsPath");
  if (!windows_path) return request.responder.reject(windows_path.error());
  shell::answer(request.responder, clipboard::copy_image_file_to_clipboard(*windows_path));
}

void invoke_save_clipboard_image_for_wsl(shell::Request& request) {
  shell::answer(request.responder, clipboard::save_clipboard_image_for_wsl());
}

void invoke_extract_image_ocr(shell::Request& request) {
  auto windows_path = text_arg(request, "windowsPath");
  if (!windows_path) return request.responder.reject(windows_path.error());
  shell::answer(request.responder, clipboard::extract_image_ocr(*windows_path));
}

}  // namespace qd::lib
