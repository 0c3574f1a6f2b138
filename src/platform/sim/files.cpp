// The data files on Linux are real files. The folder and every file the dock writes are open to
// their owner alone (0700 and 0600), since the clipboard library holds whatever the user copied,
// passwords included. The one thing simulated is another program holding a file open without
// sharing it, which Windows enforces and Linux has no equivalent of (sim::hold_file).

#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/sim/state.h"
#include "platform/temporary_file_names.h"

namespace qd::platform {
namespace {

std::string error_text(int code) {
  return std::generic_category().message(code) + " (os error " + std::to_string(code) + ")";
}

FileError failure(int code) { return {FileFault::kFailed, error_text(code)}; }

// What Windows answers for a file that another program holds open sharing nothing.
std::string sharing_violation_text() { return process_error_text(ERROR_SHARING_VIOLATION); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and answers the error of the close, 0 when none.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

FileStamp stamp_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Only a regular file of bounded size is a data file.
Expected<FileStamp, FileError> check_data_file(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) {
    return unexpected(FileError{FileFault::kNotRegular, "não é um arquivo comum"});
  }
  if (static_cast<std::uint64_t>(info.st_size) > kDataFileSizeLimit) {
    return unexpected(FileError{FileFault::kTooLarge, std::string(kDataFileTooLargeText)});
  }
  return stamp_of(info);
}

// A failed stat: nothing there, or a symbolic link that leads nowhere (which is something the
// user put there, so it is not "missing").
FileError stat_failure(const std::filesystem::path& path, int code) {
  struct stat link {};
  if (code == ENOENT && ::lstat(path.c_str(), &link) != 0) {
    return {FileFault::kMissing, error_text(code)};
  }
  return failure(code);
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

bool process_is_running(std::uint32_t process_id) {
  if (process_id == 0 || process_id > static_cast<std::uint32_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(process_id), 0) == 0 || errno == EPERM;
}

}  // namespace

Expected<FileStamp, FileError> data_file_stamp(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return unexpected(stat_failure(path, errno));
  return check_data_file(info);
}

Expected<DataFile, FileError> read_data_file(const std::filesystem::path& path) {
  // Checked before the open as well as after it: opening a device can have effects of its own,
  // and opening a FIFO would wait for a writer without O_NONBLOCK.
  if (auto before = data_file_stamp(path); !before) return unexpected(std::move(before).error());
  if (sim::detail::file_held(path)) {
    return unexpected(FileError{FileFault::kHeld, sharing_violation_text()});
  }
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return unexpected(stat_failure(path, errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return unexpected(failure(errno));
  auto stamp = check_data_file(info);
  if (!stamp) return unexpected(std::move(stamp).error());

  DataFile file;
  file.stamp = *stamp;
  // One read of the expected size and one that finds the end; a file that grows meanwhile gets
  // a buffer twice as large each time, and one that grows past the limit is refused.
  file.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == file.bytes.size()) {
      if (filled > kDataFileSizeLimit) {
        return unexpected(FileError{FileFault::kTooLarge, std::string(kDataFileTooLargeText)});
      }
      file.bytes.resize(std::min<std::size_t>(filled * 2, kDataFileSizeLimit + 1));
    }
    const ssize_t got = ::read(fd.get(), file.bytes.data() + filled, file.bytes.size() - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      return unexpected(failure(errno));
    }
  }
  file.bytes.resize(filled);
  return file;
}

struct AtomicFileWriter::State {
  std::filesystem::path path;
  std::filesystem::path temporary;
  FileDescriptor fd{-1};
  int error = 0;
  std::uint64_t size = 0;
  std::uint64_t handed_to_disk = 0;  // the bytes whose writing back has been started
};

namespace {

// The disk is asked to start on what was written once this much has gathered, so that most of
// a large file is already on its way when the flush before the rename waits for it.
constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

// Replacing a file frees the old one's blocks inside the rename, which for a library of
// screenshots takes some 60 ms while the saver waits. An old file of this size or more keeps a
// second name (a temporary file's, so a crash leaves nothing behind for good) until it has been
// replaced, and that name is let go of off the saver's path.
constexpr off_t kRetiredInBackground = off_t{8} << 20;

std::filesystem::path temporary_path(const std::filesystem::path& path) {
  return path.parent_path() /
         temporary_file_name(path.filename().string(), static_cast<std::uint32_t>(::getpid()));
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept = default;
AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept = default;

AtomicFileWriter::~AtomicFileWriter() {
  if (state_ && state_->fd.get() >= 0) {
    state_->fd.close();
    ::unlink(state_->temporary.c_str());
  }
}

Expected<AtomicFileWriter> AtomicFileWriter::create(const std::filesystem::path& path) {
  auto state = std::make_unique<State>();
  state->path = path;
  state->temporary = temporary_path(path);
  const int fd = ::open(state->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return unexpected(error_text(errno));
  state->fd = FileDescriptor(fd);
  return AtomicFileWriter(std::move(state));
}

void AtomicFileWriter::append(std::string_view bytes) {
  State& s = *state_;
  if (s.error) return;
  s.error = write_all(s.fd.get(), bytes);
  s.size += bytes.size();
  if (!s.error && s.size - s.handed_to_disk >= kWriteBackStep) {
    // Only a head start: the flush in commit() waits for the disk and reports its errors.
    (void)::sync_file_range(s.fd.get(), static_cast<off_t>(s.handed_to_disk),
                            static_cast<off_t>(s.size - s.handed_to_disk), SYNC_FILE_RANGE_WRITE);
    s.handed_to_disk = s.size;
  }
}

std::uint64_t AtomicFileWriter::size() const { return state_->size; }

Expected<FileStamp> AtomicFileWriter::commit() && {
  State& s = *state_;
  int error = s.error;
  // The system stamps a write with a clock that moves a few milliseconds at a time, so another
  // writer in the same moment could leave the same size and time. The file gets the exact time
  // instead, which no later write reproduces: the stamp then tells every rewrite apart.
  struct timespec times[2] = {{0, UTIME_OMIT}, {}};
  if (!error &&
      (::clock_gettime(CLOCK_REALTIME, &times[1]) != 0 || ::futimens(s.fd.get(), times) != 0)) {
    error = errno;
  }
  if (!error && ::fsync(s.fd.get()) != 0) error = errno;
  // The stamp of our own file, taken before anyone else can reach it under the final name; the
  // rename keeps the inode and the modification time.
  struct stat info {};
  if (!error && ::fstat(s.fd.get(), &info) != 0) error = errno;
  if (const int closed = s.fd.close(); !error) error = closed;

  std::string refusal;
  std::filesystem::path retired;
  if (!error) {
    struct stat target {};
    const bool exists = ::stat(s.path.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) {
      refusal = "não é um arquivo comum; ele foi deixado como está";
    } else if (exists && sim::detail::file_held(s.path)) {
      refusal = sharing_violation_text();
    } else {
      if (exists && target.st_size >= kRetiredInBackground) {
        retired = temporary_path(s.path);
        if (::link(s.path.c_str(), retired.c_str()) != 0) retired.clear();
      }
      if (::rename(s.temporary.c_str(), s.path.c_str()) != 0) error = errno;
    }
  }
  if (error || !refusal.empty()) {
    ::unlink(s.temporary.c_str());
    if (!retired.empty()) ::unlink(retired.c_str());
    return unexpected(error ? error_text(error) : refusal);
  }
  if (!retired.empty()) {
    std::thread([retired = std::move(retired)] { ::unlink(retired.c_str()); }).detach();
  }
  return stamp_of(info);
}

Status move_file_aside(const std::filesystem::path& path, const std::filesystem::path& aside) {
  if (sim::detail::file_held(path)) return unexpected(sharing_violation_text());
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (errno != EINVAL && errno != ENOSYS) return unexpected(error_text(errno));
  // A file system without the no-replace rename: check, then rename.
  struct stat existing {};
  if (::lstat(aside.c_str(), &existing) == 0) return unexpected(error_text(EEXIST));
  if (::rename(path.c_str(), aside.c_str()) != 0) return unexpected(error_text(errno));
  return {};
}

Status create_data_folder(const std::filesystem::path& folder) {
  if (folder.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (error) return unexpected(error_text(error.value()));
  }
  if (::mkdir(folder.c_str(), 0700) == 0) return {};
  const int code = errno;
  struct stat info {};
  if (code == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return unexpected(error_text(code == EEXIST ? ENOTDIR : code));
}

Expected<std::size_t> remove_leftover_temporary_files(const std::filesystem::path& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return unexpected(error_text(errno));
  const auto own = static_cast<std::uint32_t>(::getpid());
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const auto owner = temporary_file_owner(entry->d_name);
    if (!owner || *owner == own || process_is_running(*owner)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    if (::unlinkat(::dirfd(directory), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(directory);
  return removed;
}

}  // namespace qd::platform
