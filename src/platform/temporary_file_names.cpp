#include "platform/temporary_file_names.h"

#include <atomic>
#include <charconv>

#include "platform/files.h"

namespace qd::platform {
namespace {

constexpr std::string_view kMarker = ".tmp-";

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string temporary_file_name(std::string_view file_name, std::uint32_t process_id) {
  static std::atomic<std::uint64_t> counter{0};
  std::string name = ".";
  name += file_name;
  name += kMarker;
  name += std::to_string(process_id);
  name += '-';
  name += std::to_string(counter.fetch_add(1));
  return name;
}

std::optional<std::uint32_t> temporary_file_owner(std::string_view file_name) {
  if (!file_name.starts_with('.')) return std::nullopt;
  const auto marker = file_name.rfind(kMarker);
  if (marker == std::string_view::npos || marker < 2) return std::nullopt;  // ".<name>" first
  const std::string_view numbers = file_name.substr(marker + kMarker.size());
  const auto dash = numbers.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view process = numbers.substr(0, dash);
  if (!all_digits(process) || !all_digits(numbers.substr(dash + 1))) return std::nullopt;
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(process.data(), process.data() + process.size(), id);
  if (error != std::errc{} || end != process.data() + process.size()) return std::nullopt;
  return id;
}

}  // namespace qd::platform
