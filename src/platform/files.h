#pragma once
// The dock's own data files: the data folder, whole-file reads that only ever read a regular file
// of bounded size, writes that replace a file atomically, and the temporary files those writes
// leave behind when the process dies in the middle of one.
//
// Files are real on every system; only the calls differ. Errors carry the system's text,
// "<message> (os error N)", as the process error texts do (error_text.h).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/data_limits.h"
#include "base/expected.h"

namespace qd::platform {

// The largest data file the dock reads: the largest library it writes (base/data_limits.h), so a
// file beyond it is not the dock's own.
inline constexpr std::uint64_t kDataFileSizeLimit = kMaxLibraryBytes;
// The text of FileFault::kTooLarge.
inline constexpr std::string_view kDataFileTooLargeText = "arquivo maior que 128 MiB";
static_assert(kDataFileSizeLimit == std::uint64_t{128} << 20, "the text names the limit");

// One version of a file: the file's identity on its volume, its size and its modification time.
// Equal stamps taken at two moments mean that nobody replaced or rewrote the file in between.
struct FileStamp {
  std::uint64_t volume = 0;      // device (Linux), volume serial number (Windows)
  std::uint64_t file_index = 0;  // inode (Linux), file index (Windows)
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds (Linux), 100-nanosecond ticks (Windows)
  bool operator==(const FileStamp&) const = default;
};

// Why a data file cannot be read.
enum class FileFault {
  kMissing,     // nothing at the path
  kNotRegular,  // a folder, a FIFO, a device or a socket: not a data file at all
  kTooLarge,    // a regular file beyond kDataFileSizeLimit
  // Another program has the file open without letting others read it (a backup, an antivirus or
  // a sync tool, for a moment): a sharing or lock violation. The file is not damaged and reads
  // again once it is let go.
  kHeld,
  kFailed,  // the system refused the read
};

struct FileError {
  FileFault fault = FileFault::kFailed;
  std::string text{};
};

struct DataFile {
  std::string bytes{};
  FileStamp stamp{};  // of the file the bytes come from
};

// The whole file, read only when the path leads (through symbolic links) to a regular file of at
// most kDataFileSizeLimit bytes. Anything else is refused before a byte is read and without
// waiting: opening a FIFO or a device never blocks, and a file that grows past the limit while
// it is read is refused as too large.
Expected<DataFile, FileError> read_data_file(const std::filesystem::path& path);

// The stamp of what the path leads to now, under the same rules as read_data_file.
Expected<FileStamp, FileError> data_file_stamp(const std::filesystem::path& path);

// Replaces the file at `path` with `bytes`: a temporary file in the same folder, readable and
// writable by its owner alone, is written, flushed to the disk and renamed over `path`, so a crash
// leaves the old text or the new one and never half a file. A path that leads to something other
// than a regular file is not replaced. Answers the stamp of the file written.
Expected<FileStamp> write_file_atomically(const std::filesystem::path& path,
                                          std::string_view bytes);

// The same write given piece by piece, for a text too large to hold whole a second time (a
// library of screenshots): each piece goes to the temporary file as it comes, and the disk may
// start on it while the next is made. A writer let go without commit() removes its temporary
// file, and the file at `path` stays as it was.
class AtomicFileWriter {
 public:
  // Creates the temporary file next to `path`. Error: the system's text.
  static Expected<AtomicFileWriter> create(const std::filesystem::path& path);
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  ~AtomicFileWriter();

  // Writes the bytes after those given before. After a failure nothing more is written, and
  // commit() answers it.
  void append(std::string_view bytes);
  // How many bytes were given so far.
  std::uint64_t size() const;
  // Flushes the file to the disk and renames it over `path`; answers the new file's stamp.
  Expected<FileStamp> commit() &&;

 private:
  struct State;
  explicit AtomicFileWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Renames `path` to `aside` in the same folder; never replaces a file already at `aside`.
Status move_file_aside(const std::filesystem::path& path, const std::filesystem::path& aside);

// Creates the folder and any missing parents. The folder itself, when created here, is open to
// its owner alone (Linux; on Windows the user's profile already is).
Status create_data_folder(const std::filesystem::path& folder);

// The process that created a temporary file of write_file_atomically, read from its name
// (".<file name>.tmp-<process id>-<counter>"); none for any other name.
std::optional<std::uint32_t> temporary_file_owner(std::string_view file_name);

// Removes from `folder` the temporary files of write_file_atomically whose process no longer
// runs: what saves interrupted by a crash left behind. Other files are never touched. Answers
// how many were removed.
Expected<std::size_t> remove_leftover_temporary_files(const std::filesystem::path& folder);

}  // namespace qd::platform
