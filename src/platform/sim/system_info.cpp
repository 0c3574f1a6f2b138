// Memory and processor figures of the real Linux machine, from /proc. The numbers are taken with
// from_chars: the figures are read at start, before the first page can be served, and a stream
// would set up its locale for them.

#include "platform/system_info.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace qd::platform {
namespace {

// At most the first `limit` bytes of a file.
std::optional<std::string> read_start(const char* path, std::size_t limit) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while (text.size() < limit &&
         (got = std::fread(buffer, 1, std::min(sizeof buffer, limit - text.size()), file)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return text;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The unsigned number after the blanks at the start of `text`, and the text after it.
std::optional<std::uint64_t> take_number(std::string_view& text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

Expected<MemoryStatus> read_memory_status() {
  const auto meminfo = read_start("/proc/meminfo", 64 * 1024);
  if (!meminfo) return unexpected(std::string("/proc/meminfo cannot be read"));
  MemoryStatus status;
  bool total = false, available = false;
  // Lines such as "MemTotal:       24682112 kB".
  std::string_view rest = *meminfo;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, blank);
    line.remove_prefix(blank);
    const auto kib = take_number(line);
    if (!kib) continue;
    if (key == "MemTotal:") {
      status.total_bytes = *kib * 1024;
      total = true;
    } else if (key == "MemAvailable:") {
      status.available_bytes = *kib * 1024;
      available = true;
    }
  }
  if (!total || !available) return unexpected(std::string("/proc/meminfo lacks the totals"));
  return status;
}

Expected<CpuTimes> read_cpu_times() {
  const auto stat = read_start("/proc/stat", 4096);  // the first line is enough
  if (!stat || !stat->starts_with("cpu ")) {
    return unexpected(std::string("/proc/stat cannot be read"));
  }
  // user nice system idle iowait irq softirq steal (guest time is inside user and nice).
  std::string_view fields = std::string_view(*stat).substr(4);
  fields = fields.substr(0, fields.find('\n'));
  CpuTimes times;
  for (int i = 0; i < 8; ++i) {
    const auto value = take_number(fields);
    if (!value) break;
    times.total += *value;
    if (i == 3 || i == 4) times.idle += *value;
  }
  return times;
}

}  // namespace qd::platform
