// The native handlers that serve, on the simulated desktop, the PowerShell scripts the program
// carries (platform/scripts/). Each keeps its script's contract: the environment variables it
// reads, what it writes to standard output (UTF-8) and its exit codes, against the simulated
// state. Each new script gets its handler here, next to the others.

#include "platform/scripts/contribution_fetch.h"
#include "platform/scripts/file_picker.h"
#include "platform/scripts/media_track.h"
#include "platform/sim/script_handlers/clipboard_handlers.h"
#include "platform/sim/script_handlers/contribution_fetch.h"
#include "platform/sim/script_handlers/file_picker.h"
#include "platform/sim/script_handlers/media_track.h"
#include "platform/sim/state.h"

namespace qd::platform::sim::detail {

void install_update_script_handlers(State& s);  // update_scripts.cpp

void install_builtin_script_handlers(State& s) {
  install_clipboard_text_handlers(s);
  install_clipboard_image_handlers(s);
  install_text_recognition_handler(s);
  s.script_handlers.emplace_back(scripts::kFilePickerScript, serve_file_picker);
  s.script_handlers.emplace_back(scripts::kMediaTrackScript, serve_media_track);
  s.script_handlers.emplace_back(scripts::kContributionFetchScript, serve_contribution_fetch);
  install_update_script_handlers(s);
}

}  // namespace qd::platform::sim::detail
