#pragma once
// The browser profiles of the browser front's windows: one folder per window for each run of the
// dock. Chromium honours --window-size only in the first window that a profile's browser process
// opens (a second launch with the same profile hands its page to the running process, which
// opens it at its own size), and it restores the size a user last gave an app window from the
// profile; a fresh profile per window and run opens every window at its defined size.

#include <filesystem>
#include <string_view>

namespace qd::shell {

// The folder of this run's profiles under `root`: one sub-folder per window label.
std::filesystem::path run_profiles_folder(const std::filesystem::path& root, int process_id);

// Creates a window's profile folder (owner-only: the page's secret is kept in it) with the
// browser's translation turned off: the pages are in Portuguese on purpose, and the prompt would
// cover their controls. No command-line switch does that; the profile's preferences do. A
// profile that already has preferences is left as it is. False when the folder cannot be made.
bool prepare_profile(const std::filesystem::path& profile);

// Whether a browser of this machine still runs on the profile: Chromium keeps a link named
// "SingletonLock" in it whose target is "<host name>-<process id>" while it runs (on Windows, it
// holds the file "lockfile" in it open).
bool profile_in_use(const std::filesystem::path& profile);

// Removes the earlier runs' folders under `root` (all but `current`) whose browsers have ended.
void remove_ended_runs(const std::filesystem::path& root, const std::filesystem::path& current);

}  // namespace qd::shell
