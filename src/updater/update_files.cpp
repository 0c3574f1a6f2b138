#include "updater/update_files.h"

#include "platform/environment.h"
#include "updater/lowercase_match.h"

namespace qd::updater {
namespace {

constexpr std::string_view kPendingBaseName = "quorin-dock-pending-update";
constexpr std::string_view kImmediateBaseName = "quorin-dock-update-setup";

std::filesystem::path temp_file(std::string_view base_name, std::string_view extension) {
  std::string name(base_name);
  name += '.';
  name += extension;
  return platform::temp_directory() / name;
}

}  // namespace

std::string_view installer_kind(std::string_view name) {
  if (lowercase_ends_with(name, ".msi")) return "msi";
  if (lowercase_ends_with(name, ".dmg")) return "dmg";
  return "exe";
}

std::filesystem::path pending_installer_path(std::string_view kind) {
  return temp_file(kPendingBaseName, kind);
}

std::filesystem::path pending_record_path() { return temp_file(kPendingBaseName, "json"); }

std::filesystem::path immediate_installer_path(std::string_view kind) {
  return temp_file(kImmediateBaseName, kind);
}

std::filesystem::path in_progress_path(const std::filesystem::path& target) {
  std::filesystem::path part = target;
  part += ".part";
  return part;
}

void clear_pending_update_files() {
  std::error_code ignored;
  for (const std::string_view kind : {"exe", "msi", "dmg"}) {
    std::filesystem::remove(pending_installer_path(kind), ignored);
  }
  std::filesystem::remove(pending_record_path(), ignored);
}

std::mutex& pending_update_lock() {
  static std::mutex lock;
  return lock;
}

std::mutex& immediate_installer_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace qd::updater
