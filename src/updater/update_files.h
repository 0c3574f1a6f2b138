#pragma once
// The updater's files in the system's temporary folder:
// - the pending update: "quorin-dock-pending-update.<kind>" and its record
//   "quorin-dock-pending-update.json", made by a background download and used at quit;
// - the immediate installer "quorin-dock-update-setup.<kind>";
// - while a download runs, the target's name followed by ".part".
// Each set of files has its own lock, so two downloads never write the same files at once.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace qd::updater {

// "msi" or "dmg" when the lower-cased installer name ends that way, else "exe". The kind always
// comes from the name, never from the address.
std::string_view installer_kind(std::string_view name);

std::filesystem::path pending_installer_path(std::string_view kind);
std::filesystem::path pending_record_path();
std::filesystem::path immediate_installer_path(std::string_view kind);
// Where a download to `target` is written until it has been verified.
std::filesystem::path in_progress_path(const std::filesystem::path& target);

// Deletes the pending installers of every kind, then the pending record; failures (most often:
// no such file) are ignored. In-progress files are left alone.
void clear_pending_update_files();

// Held while the pending files are written or read; the immediate installer's files have their
// own.
std::mutex& pending_update_lock();
std::mutex& immediate_installer_lock();

}  // namespace qd::updater
