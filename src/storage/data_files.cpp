#include "storage/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/environment.h"

namespace qd::storage {
namespace {

std::error_code last_errno() { return {errno, std::generic_category()}; }

// Writes all of `bytes` to `fd` and flushes them to the disk.
std::error_code write_and_sync(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_errno();
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(fd) != 0) return last_errno();
  return {};
}

// A name no other writer of this process or another uses at the same time.
std::filesystem::path temporary_sibling(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name = fmt::format(".{}.tmp-{}-{}", path.filename().string(), ::getpid(),
                                 counter.fetch_add(1));
  return path.parent_path() / name;
}

std::string utc_stamp() {
  auto now = platform::system_clock_now();
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}", utc.tm_year + 1900, utc.tm_mon + 1,
                     utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

}  // namespace

std::string os_error_text(std::error_code error) {
  return fmt::format("{} (os error {})", error.message(), error.value());
}

Expected<std::filesystem::path> resolve_data_folder() {
  std::filesystem::path base = ".";
  if (auto appdata = platform::get_environment_variable("APPDATA")) {
    base = platform::path_from_utf8(*appdata);
  }
  std::filesystem::path folder = base / "quorin-dock";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return unexpected(os_error_text(error));
  return folder;
}

Expected<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return unexpected(os_error_text(last_errno()));
  // A few large reads into a buffer of the file's size (the file may still change size).
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  std::error_code error;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      bytes.append(chunk, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = last_errno();
      break;
    }
  }
  ::close(fd);
  if (error) return unexpected(os_error_text(error));
  return bytes;
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = temporary_sibling(path);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return unexpected(os_error_text(last_errno()));
  std::error_code error = write_and_sync(fd, bytes);
  if (::close(fd) != 0 && !error) error = last_errno();
  if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = last_errno();
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return unexpected(os_error_text(error));
  }
  return {};
}

Expected<std::filesystem::path> keep_aside(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".corrupt-" + utc_stamp();
  // Two damaged files in the same millisecond are not worth a loop; never overwrite one kept.
  if (std::filesystem::exists(aside)) aside += fmt::format("-{}", ::getpid());
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  if (error) return unexpected(os_error_text(error));
  return aside;
}

}  // namespace qd::storage
