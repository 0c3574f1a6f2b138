// The data files through kernel32: CreateFileW on the UTF-16 path, FlushFileBuffers before the
// rename, and MoveFileExW with write-through so that the rename itself reaches the disk. The data
// folder lies in the user's profile, whose access list already keeps other users out.

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/temporary_file_names.h"
#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~FileHandle() { close(); }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now; false (with the last error set) when the close fails.
  bool close() {
    const bool closed = !valid() || ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

std::string last_error_text() { return process_error_text(::GetLastError()); }

FileError failure() { return {FileFault::kFailed, last_error_text()}; }

// Another program's hold on the file: opened without sharing it for reading, or a locked range.
bool held_by_another_program(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

FileError open_failure() {
  const DWORD code = ::GetLastError();
  FileFault fault = FileFault::kFailed;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) fault = FileFault::kMissing;
  if (held_by_another_program(code)) fault = FileFault::kHeld;
  return {fault, process_error_text(code)};
}

FileStamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
          static_cast<std::int64_t>(
              (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
              info.ftLastWriteTime.dwLowDateTime)};
}

// Only a regular file on a disk, of bounded size, is a data file: not a pipe, a console or a
// device reached through a link, nor a folder.
Expected<FileStamp, FileError> check_data_file(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    return unexpected(FileError{FileFault::kNotRegular, "não é um arquivo comum"});
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return unexpected(failure());
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return unexpected(FileError{FileFault::kNotRegular, "não é um arquivo comum"});
  }
  FileStamp stamp = stamp_of(info);
  if (stamp.size > kDataFileSizeLimit) {
    return unexpected(FileError{FileFault::kTooLarge, std::string(kDataFileTooLargeText)});
  }
  return stamp;
}

// Backup semantics let a folder open too, so that it is told apart as "not a regular file"
// instead of failing as access denied.
HANDLE open_attributes(const std::filesystem::path& path) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool process_is_running(std::uint32_t process_id) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, process_id);
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it runs
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

// Renames `from` over `to`. A rename onto a file that another handle holds open at that moment
// (a reader of the old text, another writer checking it, a virus scanner) is refused with "access
// denied" or a sharing violation; the writer tries again for up to about a second.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD code = ::GetLastError();
    if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == 100) {
      return false;
    }
    ::Sleep(attempt < 10 ? 1 : 10);
    ::SetLastError(code);
  }
}

}  // namespace

Expected<FileStamp, FileError> data_file_stamp(const std::filesystem::path& path) {
  FileHandle file(open_attributes(path));
  if (!file.valid()) return unexpected(open_failure());
  return check_data_file(file.get());
}

Expected<DataFile, FileError> read_data_file(const std::filesystem::path& path) {
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return unexpected(open_failure());
  auto stamp = check_data_file(file.get());
  if (!stamp) return unexpected(std::move(stamp).error());

  DataFile data;
  data.stamp = *stamp;
  // A file that grows past the limit while it is read is refused instead of read on.
  data.bytes.resize(static_cast<std::size_t>(stamp->size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == data.bytes.size()) {
      if (filled > kDataFileSizeLimit) {
        return unexpected(FileError{FileFault::kTooLarge, std::string(kDataFileTooLargeText)});
      }
      data.bytes.resize(std::min<std::size_t>(filled * 2, kDataFileSizeLimit + 1));
    }
    const auto wanted =
        static_cast<DWORD>(std::min<std::size_t>(data.bytes.size() - filled, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file.get(), data.bytes.data() + filled, wanted, &got, nullptr)) {
      const DWORD code = ::GetLastError();
      return unexpected(
          FileError{held_by_another_program(code) ? FileFault::kHeld : FileFault::kFailed,
                    process_error_text(code)});
    }
    if (got == 0) break;
    filled += got;
  }
  data.bytes.resize(filled);
  return data;
}

struct AtomicFileWriter::State {
  std::filesystem::path path;
  std::filesystem::path temporary;
  FileHandle file{INVALID_HANDLE_VALUE};
  std::string error;
  std::uint64_t size = 0;
};

AtomicFileWriter::AtomicFileWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept = default;
AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept = default;

AtomicFileWriter::~AtomicFileWriter() {
  if (state_ && state_->file.valid()) {
    state_->file.close();
    ::DeleteFileW(state_->temporary.c_str());
  }
}

Expected<AtomicFileWriter> AtomicFileWriter::create(const std::filesystem::path& path) {
  auto state = std::make_unique<State>();
  state->path = path;
  state->temporary =
      path.parent_path() /
      path_from_utf8(temporary_file_name(path_to_utf8(path.filename()), ::GetCurrentProcessId()));
  state->file = FileHandle(::CreateFileW(state->temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!state->file.valid()) return unexpected(last_error_text());
  return AtomicFileWriter(std::move(state));
}

void AtomicFileWriter::append(std::string_view bytes) {
  State& s = *state_;
  if (!s.error.empty()) return;
  if (!write_all(s.file.get(), bytes)) s.error = last_error_text();
  s.size += bytes.size();
}

std::uint64_t AtomicFileWriter::size() const { return state_->size; }

Expected<FileStamp> AtomicFileWriter::commit() && {
  State& s = *state_;
  std::string error = std::move(s.error);
  // The system stamps a write with a clock that moves several milliseconds at a time, so another
  // writer in the same moment could leave the same size and time. The file gets the exact time
  // instead, which no later write reproduces: the stamp then tells every rewrite apart.
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  if (error.empty() &&
      (!::SetFileTime(s.file.get(), nullptr, nullptr, &now) || !::FlushFileBuffers(s.file.get()))) {
    error = last_error_text();
  }
  if (!s.file.close() && error.empty()) error = last_error_text();
  // The stamp of our own file, read once it is closed (the system may set the last write time
  // at the close) and before anyone else can reach it under the final name; the rename keeps
  // the file index and the last write time.
  FileStamp stamp;
  if (error.empty()) {
    FileHandle written(open_attributes(s.temporary));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!written.valid() || !::GetFileInformationByHandle(written.get(), &info)) {
      error = last_error_text();
    } else {
      stamp = stamp_of(info);
    }
  }
  if (error.empty()) {
    FileHandle target(open_attributes(s.path));
    if (target.valid()) {
      const auto checked = check_data_file(target.get());
      if (!checked && checked.error().fault == FileFault::kNotRegular) {
        error = "não é um arquivo comum; ele foi deixado como está";
      }
    }
  }
  if (error.empty() && !replace_file(s.temporary, s.path)) {
    error = last_error_text();
  }
  if (!error.empty()) {
    ::DeleteFileW(s.temporary.c_str());
    return unexpected(std::move(error));
  }
  return stamp;
}

Status move_file_aside(const std::filesystem::path& path, const std::filesystem::path& aside) {
  if (!::MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return unexpected(last_error_text());
  }
  return {};
}

Status create_data_folder(const std::filesystem::path& folder) {
  if (folder.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (error)
      return unexpected(error.message() + " (os error " + std::to_string(error.value()) + ")");
  }
  if (::CreateDirectoryW(folder.c_str(), nullptr)) return {};
  const DWORD code = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return {};
  }
  return unexpected(process_error_text(code));
}

Expected<std::size_t> remove_leftover_temporary_files(const std::filesystem::path& folder) {
  WIN32_FIND_DATAW entry{};
  const std::filesystem::path pattern = folder / L"*";
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return unexpected(last_error_text());
  const std::uint32_t own = ::GetCurrentProcessId();
  std::size_t removed = 0;
  do {
    const auto owner =
        temporary_file_owner(win::narrow(entry.cFileName, std::wcslen(entry.cFileName)));
    if (!owner || *owner == own || process_is_running(*owner)) continue;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    if (::DeleteFileW((folder / entry.cFileName).c_str())) ++removed;
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return removed;
}

}  // namespace qd::platform
