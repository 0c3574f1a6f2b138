#include "storage/data_files.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/kernel32.h"
#include "storage/data_file_state.h"
#include "storage/set_aside_notices.h"

namespace qd::storage {
namespace {

std::string utc_stamp() {
  using namespace std::chrono;
  const auto now = time_point_cast<milliseconds>(platform::system_clock_now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count(),
                     time.subseconds().count());
}

}  // namespace

std::string os_error_text(std::error_code error) {
  return fmt::format("{} (os error {})", error.message(), error.value());
}

namespace {

// The folder that this process last made, made again only when APPDATA names another one or a
// write finds it gone.
std::mutex& made_folder_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::filesystem::path>& made_folder() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

}  // namespace

Expected<std::filesystem::path> resolve_data_folder() {
  std::filesystem::path base = ".";
  if (auto appdata = platform::get_environment_variable("APPDATA")) {
    base = platform::path_from_utf8(*appdata);
  }
  std::filesystem::path folder = base / "quorin-dock";
  std::lock_guard lock(made_folder_mutex());
  if (made_folder() == folder) return folder;
  if (Status created = platform::create_data_folder(folder); !created) {
    return unexpected(std::move(created).error());
  }
  made_folder() = folder;
  return folder;
}

Expected<DataFile, FileError> read_data_file(const std::filesystem::path& path) {
  return platform::read_data_file(path);
}

Expected<DataFile, FileError> read_data_file_patiently(const std::filesystem::path& path) {
  constexpr int kTries = 10;
  constexpr auto kPause = std::chrono::milliseconds(100);
  for (int tried = 1;; ++tried) {
    auto file = platform::read_data_file(path);
    if (file || file.error().fault != FileFault::kHeld || tried == kTries) return file;
    std::this_thread::sleep_for(kPause);
  }
}

std::uint64_t first_revision() {
  using namespace std::chrono;
  static const std::uint64_t first = static_cast<std::uint64_t>(std::max<std::int64_t>(
      0, duration_cast<milliseconds>(platform::system_clock_now().time_since_epoch()).count()));
  return first;
}

Expected<FileStamp, FileError> data_file_stamp(const std::filesystem::path& path) {
  return platform::data_file_stamp(path);
}

Expected<std::string> read_whole_file(const std::filesystem::path& path) {
  auto file = platform::read_data_file(path);
  if (!file) return unexpected(std::move(file).error().text);
  return std::move(file->bytes);
}

Expected<platform::AtomicFileWriter> start_atomic_write(const std::filesystem::path& path) {
  auto writer = platform::AtomicFileWriter::create(path);
  if (writer) return writer;
  // The data folder, made once, may have gone since: make it again and try once more.
  {
    std::lock_guard lock(made_folder_mutex());
    if (made_folder() != path.parent_path()) return writer;
    std::error_code error;
    if (std::filesystem::exists(path.parent_path(), error) || error) return writer;
    made_folder().reset();
  }
  if (!resolve_data_folder()) return writer;
  return platform::AtomicFileWriter::create(path);
}

Expected<FileStamp> write_file_atomically(const std::filesystem::path& path,
                                          std::string_view bytes) {
  auto writer = start_atomic_write(path);
  if (!writer) return unexpected(std::move(writer).error());
  writer->append(bytes);
  return std::move(*writer).commit();
}

Expected<std::filesystem::path> keep_aside(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".corrupt-" + utc_stamp();
  // Two damaged files in the same millisecond are not worth a loop; never overwrite one kept.
  std::error_code ignored;
  if (std::filesystem::exists(aside, ignored)) {
    aside += fmt::format("-{}", platform::GetCurrentProcessId());
  }
  if (Status moved = platform::move_file_aside(path, aside); !moved) {
    spdlog::warn("{} cannot be read and could not be kept aside: {}", platform::path_to_utf8(path),
                 moved.error());
    return unexpected(std::move(moved).error());
  }
  // Said twice: in the log, and once to the user by the window that shows this file's data.
  spdlog::warn("{} cannot be read; it was kept aside as {}", platform::path_to_utf8(path),
               platform::path_to_utf8(aside));
  note_set_aside(platform::path_to_utf8(path.filename()), aside);
  return aside;
}

Expected<std::size_t> remove_leftover_temporary_files() {
  auto folder = resolve_data_folder();
  if (!folder) return unexpected(std::move(folder).error());
  return platform::remove_leftover_temporary_files(*folder);
}

void warn_unusable_data_file(const std::filesystem::path& path, const FileError& error,
                             std::string_view what) {
  const std::string name = platform::path_to_utf8(path);
  switch (error.fault) {
    case FileFault::kNotRegular:
      spdlog::warn("{} is not a regular file; the default {} serves and it stays as it is", name,
                   what);
      break;
    case FileFault::kHeld:
      spdlog::warn(
          "{} is held open by another program: the default {} serves, and nothing is written, "
          "until it can be read ({})",
          name, what, error.text);
      break;
    case FileFault::kMissing:
    case FileFault::kTooLarge:
    case FileFault::kFailed:
      spdlog::warn("{} cannot be read: {}", name, error.text);
      break;
  }
}

}  // namespace qd::storage
