#pragma once
// A short text for the person who started the program, shown before any window exists or when
// none can: what the command line asked for (--help, --version), or why the program cannot run.
//
// On Linux it is written to standard output (information) or standard error (an error). The
// Windows program is a windowed one with no console of its own, so it writes to the standard
// output or error its parent handed it (a pipe or a file: a script, a test, `> file`); else,
// typed in a console (cmd, PowerShell, Windows Terminal), into that console; else, started from
// Explorer, a shortcut or the Run box, it shows the text in a message box.

#include <string_view>

namespace qd::platform {

enum class UserMessageKind { information, error };

void show_user_message(std::string_view text, UserMessageKind kind);

}  // namespace qd::platform
