#include "shell/log_file_sink.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/environment.h"

namespace qd::shell {

Expected<std::shared_ptr<LogFileSink>> LogFileSink::open(const std::filesystem::path& file,
                                                         std::size_t max_bytes) {
  std::error_code error;
  const auto existing = std::filesystem::file_size(file, error);
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) {
    const int cause = errno;
    return unexpected("cannot open the log file " + platform::path_to_utf8(file) +
                      (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string()));
  }
  return std::make_shared<LogFileSink>(file, max_bytes, std::move(out),
                                       error ? 0 : static_cast<std::size_t>(existing));
}

std::filesystem::path LogFileSink::backup_path(const std::filesystem::path& file) {
  std::filesystem::path backup = file.parent_path() / file.stem();
  backup += ".1";
  backup += file.extension();
  return backup;
}

LogFileSink::LogFileSink(std::filesystem::path file, std::size_t max_bytes, std::ofstream out,
                         std::size_t size)
    : file_(std::move(file)), max_bytes_(max_bytes), out_(std::move(out)), size_(size) {}

void LogFileSink::sink_it_(const spdlog::details::log_msg& message) {
  spdlog::memory_buf_t line;
  formatter_->format(message, line);
  if (size_ > 0 && size_ + line.size() > max_bytes_) rotate();
  if (!out_.is_open()) return;
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  size_ += line.size();
}

void LogFileSink::flush_() {
  if (out_.is_open()) out_.flush();
}

// The full file is renamed over the backup in one step, so the older backup goes only once the
// file has taken its place. A file that cannot be renamed (on Windows, another program holds it
// open without letting it be deleted) keeps both logs: the run goes on appending to it and tries
// again once it has grown by as much again. A file that cannot be opened again leaves the rest of
// the run without a log file rather than without a dock.
void LogFileSink::rotate() {
  out_.close();
  std::error_code error;
  std::filesystem::rename(file_, backup_path(file_), error);
  out_.open(file_, std::ios::binary | (error ? std::ios::app : std::ios::trunc));
  size_ = 0;
}

}  // namespace qd::shell
