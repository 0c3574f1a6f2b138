#pragma once
// The data-file notice commands: take_data_file_notice, check_data_file_held.

#include "shell/request.h"

namespace qd::lib {

// `file`: the name of a data file ("config.json", "clipboard_library.json"). Answers the full
// path of the copy of it that was kept aside because it could not be read, once, or null when
// none was kept since the last call. The window that shows the file's data asks, to tell the
// user. Never fails but for its argument.
void invoke_take_data_file_notice(shell::Request& request);

// `file`: as above. Answers true while the dock runs on that file's defaults because another
// program holds the file open, false otherwise. Never fails but for its argument.
void invoke_check_data_file_held(shell::Request& request);

}  // namespace qd::lib
