#pragma once
// The --sim-control actions on the simulated Windows desktop (POST /sim/<action>, JSON in and
// out), for end-to-end tests:
//   set_clipboard_text {text, exclude_from_monitor_processing, can_include_in_clipboard_history}:
//                        a copy, with the marks a password manager puts beside it when given
//   get_clipboard_text -> text or null
//   add_window {title, visible, rect: {left, top, right, bottom}} -> {hwnd}
//   set_foreground {hwnd}                type {text}: keys typed into the foreground window,
//                                        with {Space}, {Enter}, {Backspace}, {Ctrl+Alt+V}, ...
//   list_windows -> the top-level windows, front first
//   tray_menu {id}: the user picks a tray menu item
//   http {url, status, body}: the answer the simulated web gives for that address, in place of
//                                a real HTTPS request
//   log -> launched commands, posted and broadcast messages, app bars, registry writes, pasted
//          texts, web requests

#include "shell/fronts/browser/sim_control.h"

namespace qd::shell {

class SimDesktopControl : public SimControl {
 public:
  Expected<std::string> run(const AppHandle& app, std::string_view action,
                            std::string_view arguments_json) override;
};

}  // namespace qd::shell
