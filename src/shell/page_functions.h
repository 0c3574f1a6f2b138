#pragma once
// The shell's own page functions ("plugin:<module>|<command>"). Every call is checked against
// the manifest's table of allowed commands for the calling window's label first; the shell then
// serves listening and stopping listening to events, the release of a page-side resource, the
// application's version and the title of the calling window.

#include "shell/request.h"

namespace qd::shell {

struct AppCore;

inline bool is_page_function(std::string_view command) { return command.starts_with("plugin:"); }

// Answers the call (event-loop thread).
void handle_page_function(AppCore& core, Request& request);

}  // namespace qd::shell
