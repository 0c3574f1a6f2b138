#pragma once
// The dock's data files on disk: the data folder that holds config.json and
// clipboard_library.json, whole-file reads, and writes that never leave half a file behind.
//
// Every write goes to a temporary file in the same folder and is renamed over the old file, so a
// crash or a full disk in the middle of a write leaves either the old text or the new one. A file
// that exists but cannot be used is moved aside before a store replaces it with its defaults, so
// nothing the user saved is destroyed by a failed read. Something that is not a data file at all
// (a FIFO, a device, a folder) is neither read, moved nor written over: the stores serve their
// defaults and leave it where it is. The system calls themselves are the platform's (files.h).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/expected.h"
#include "platform/files.h"

namespace qd::storage {

using platform::DataFile;
using platform::FileError;
using platform::FileFault;
using platform::FileStamp;

// "quorin-dock" inside the folder that APPDATA names ("." when APPDATA is unset or not valid
// Unicode), created with any missing parents (the folder itself open to its owner alone) on the
// first call for that folder (a write that finds it gone makes it again). Error: the system's
// error text.
Expected<std::filesystem::path> resolve_data_folder();

// The whole file with its stamp, when it is a regular file of bounded size (platform/files.h).
Expected<DataFile, FileError> read_data_file(const std::filesystem::path& path);

// The same, tried again for about a second while another program holds the file (FileFault::
// kHeld): backup, antivirus and sync tools open a file for a moment.
Expected<DataFile, FileError> read_data_file_patiently(const std::filesystem::path& path);

// The revision a data file's store starts at: the time the process started, in milliseconds
// since 1970. A store's revision grows by one at each change of what it holds, so a window that
// outlived an earlier dock never takes this dock's revisions for ones it has already seen.
std::uint64_t first_revision();

// The stamp of the file at the path now, under the same rules.
Expected<FileStamp, FileError> data_file_stamp(const std::filesystem::path& path);

// The whole file as bytes. Error: the system's error text (a missing file included).
Expected<std::string> read_whole_file(const std::filesystem::path& path);

// Replaces the file's contents with `bytes` atomically (temporary file + rename), the new file
// open to its owner alone, making the data folder again when it has gone; answers the new file's
// stamp. Error: the system's error text.
Expected<FileStamp> write_file_atomically(const std::filesystem::path& path,
                                          std::string_view bytes);

// The same write given piece by piece (platform::AtomicFileWriter), for a text too large to hold
// whole: the temporary file is created here, making the data folder again when it has gone.
Expected<platform::AtomicFileWriter> start_atomic_write(const std::filesystem::path& path);

// Renames an existing file to "<name>.corrupt-<UTC time>" next to it and answers the new path.
// The move is logged as a warning naming the kept file, and leaves a notice for the user
// (set_aside_notices.h).
Expected<std::filesystem::path> keep_aside(const std::filesystem::path& path);

// Removes the temporary files that saves interrupted by a crash left in the data folder; answers
// how many. Files of saves still running in another process, and any other file, stay.
Expected<std::size_t> remove_leftover_temporary_files();

// The text the dock shows for a system error: the system's message, then " (os error N)".
std::string os_error_text(std::error_code error);

}  // namespace qd::storage
