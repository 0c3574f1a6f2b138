#include "storage/set_aside_notices.h"

#include <map>
#include <mutex>

#include "platform/environment.h"

namespace qd::storage {
namespace {

struct Notices {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> kept_by_file;
};

Notices& notices() {
  static Notices instance;
  return instance;
}

}  // namespace

void note_set_aside(std::string_view file_name, const std::filesystem::path& kept) {
  auto& all = notices();
  std::lock_guard lock(all.mutex);
  all.kept_by_file.insert_or_assign(std::string(file_name), platform::path_to_utf8(kept));
}

std::optional<std::string> take_set_aside_notice(std::string_view file_name) {
  auto& all = notices();
  std::lock_guard lock(all.mutex);
  const auto notice = all.kept_by_file.find(file_name);
  if (notice == all.kept_by_file.end()) return std::nullopt;
  std::string kept = std::move(notice->second);
  all.kept_by_file.erase(notice);
  return kept;
}

}  // namespace qd::storage
