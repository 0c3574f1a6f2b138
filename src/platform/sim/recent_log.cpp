#include "platform/sim/recent_log.h"

#include "platform/command_line.h"

namespace qd::platform::sim::detail {
namespace {

// Bytes a text holds on the heap beyond the string itself (none while it fits in place).
std::size_t heap_bytes(const std::string& text) {
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::size_t settle_text(std::string& text) {
  if (text.size() > kMaxLogTextBytes) text = log_text(text);
  return heap_bytes(text);
}

template <class T>
std::size_t list_bytes(const std::vector<T>& list) {
  return list.capacity() * sizeof(T);
}

}  // namespace

std::string log_text(std::string_view text) {
  if (text.size() <= kMaxLogTextBytes) return std::string(text);
  const std::string note = "\u2026 [" + std::to_string(text.size()) + " bytes]";
  std::size_t cut = kMaxLogTextBytes - note.size();
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string kept;
  kept.reserve(cut + note.size());
  kept.append(text.substr(0, cut)).append(note);
  return kept;
}

std::size_t settle_entry(LaunchRecord& entry) {
  entry.arguments = {};  // read back from the command line when the log is read
  std::size_t bytes = sizeof entry + settle_text(entry.program) + settle_text(entry.command_line) +
                      list_bytes(entry.environment);
  for (EnvironmentVariable& variable : entry.environment) {
    bytes += settle_text(variable.name) + settle_text(variable.value);
  }
  return bytes;
}

std::size_t settle_entry(PostedMessage& entry) { return sizeof entry; }

std::size_t settle_entry(AppBarMessage& entry) { return sizeof entry; }

std::size_t settle_entry(RegistryWrite& entry) {
  return sizeof entry + settle_text(entry.operation) + settle_text(entry.key) +
         settle_text(entry.name) + settle_text(entry.data);
}

std::size_t settle_entry(std::string& entry) { return sizeof entry + settle_text(entry); }

std::size_t settle_entry(WindowCall& entry) {
  return sizeof entry + settle_text(entry.function) + list_bytes(entry.arguments);
}

Log RecentLog::copy() const {
  return Log{launches.list(),         posted_messages.list(), broadcasts.list(),
             app_bar_messages.list(), registry_writes.list(), pasted_texts.list(),
             window_calls.list(),     web_requests.list(),    registry_reads.list()};
}

void read_back_arguments(Log& log) {
  for (LaunchRecord& launch : log.launches) {
    auto read_back = split_windows_command_line(launch.command_line);
    if (!read_back.empty()) launch.arguments.assign(read_back.begin() + 1, read_back.end());
  }
}

}  // namespace qd::platform::sim::detail
