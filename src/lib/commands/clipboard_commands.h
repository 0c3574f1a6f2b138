#pragma once
// The commands of the clipboard library: the library file, the clipboard's text, pasting into
// the application in front, image clips and text recognition. Each decodes its arguments, calls
// the clipboard library (src/clipboard) and answers its call.

#include "shell/request.h"

namespace qd::lib {

void invoke_load_clipboard_library(shell::Request& request);
void invoke_save_clipboard_library(shell::Request& request);
void invoke_read_system_clipboard_text(shell::Request& request);
void invoke_paste_into_active_app(shell::Request& request);
void invoke_copy_image_file_to_clipboard(shell::Request& request);
void invoke_save_clipboard_image_for_wsl(shell::Request& request);
// Runs as a task: the recognition waits for its script on a worker thread.
void invoke_extract_image_ocr(shell::Request& request);

}  // namespace qd::lib
