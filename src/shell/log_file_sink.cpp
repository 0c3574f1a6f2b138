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

// A file that cannot be moved aside is started afresh in place; one that cannot be opened again
// leaves the rest of the run without a log file rather than without a dock.
void LogFileSink::rotate() {
  out_.close();
  std::error_code error;
  const std::filesystem::path backup = backup_path(file_);
  std::filesystem::remove(backup, error);
  std::filesystem::rename(file_, backup, error);
  out_.open(file_, std::ios::binary | std::ios::trunc);
  size_ = 0;
}

}  // namespace qd::shell
