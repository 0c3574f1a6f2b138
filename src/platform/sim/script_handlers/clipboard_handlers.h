#pragma once
// The handlers of the clipboard scripts (platform/scripts/clipboard_text.h and
// clipboard_images.h), installed into a fresh desktop by the catalogue. Internal to the sim.

#include "platform/sim/state.h"

namespace qd::platform::sim::detail {

// Clipboard read, paste and paste with backspaces; the lock of `s` is held.
void install_clipboard_text_handlers(State& s);
// Clipboard image save and image copy; the lock of `s` is held.
void install_clipboard_image_handlers(State& s);
// Text recognition, served by Debian's tesseract; the lock of `s` is held.
void install_text_recognition_handler(State& s);

}  // namespace qd::platform::sim::detail
