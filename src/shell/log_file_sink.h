#pragma once
// The log file: a sink of the process-wide logger that writes to a file named by a path, not by
// text, so that on Windows the file is opened through the wide API and a user folder named
// "José Müller" is the folder written to. When the file outgrows its size, it becomes the one
// backup ("name.1.ext", replacing the older backup) and a new file starts; while it cannot be
// renamed, it keeps growing and the older backup stays.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include "base/expected.h"

namespace qd::shell {

class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Opens (appending to) the file. Error: why it cannot be opened.
  static Expected<std::shared_ptr<LogFileSink>> open(const std::filesystem::path& file,
                                                     std::size_t max_bytes);

  // The backup's path: "quorin-dock.log" → "quorin-dock.1.log".
  static std::filesystem::path backup_path(const std::filesystem::path& file);

  LogFileSink(std::filesystem::path file, std::size_t max_bytes, std::ofstream out,
              std::size_t size);

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override;

 private:
  void rotate();

  std::filesystem::path file_;
  std::size_t max_bytes_;
  std::ofstream out_;
  std::size_t size_;
};

}  // namespace qd::shell
