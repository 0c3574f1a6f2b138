#include "lib/one_dock.h"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "lib/dock_window.h"
#include "platform/single_instance.h"
#include "storage/data_files.h"

namespace qd::lib {
namespace {

// Why this dock runs guarded by its data folder alone, said again in the log once it exists.
std::string& claim_warning() {
  static std::string warning;
  return warning;
}

constexpr std::string_view kSettingsWindowLabel = "settings";

void come_forward(const shell::AppHandle& app) {
  std::optional<shell::Window> window = app.get_window(kSettingsWindowLabel);
  if (!window || !window->is_visible().value_or(false)) window = app.get_window(kDockWindowLabel);
  if (!window) return;
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
}

}  // namespace

std::optional<int> hand_over_to_running_dock() {
  const auto folder = storage::resolve_data_folder();
  if (!folder) {
    std::fprintf(stderr, "quorin-dock: no data folder to claim the dock in: %s\n",
                 folder.error().c_str());
    return std::nullopt;
  }
  const auto claim = platform::claim_single_instance(*folder);
  if (!claim) {
    std::fprintf(stderr, "quorin-dock: the dock does not start: %s\n", claim.error().c_str());
    return 1;
  }
  if (claim->role == platform::InstanceRole::kHandedOver) return 0;
  if (!claim->warning.empty()) {
    std::fprintf(stderr, "quorin-dock: starts guarded by its data folder alone: %s\n",
                 claim->warning.c_str());
    claim_warning() = claim->warning;
  }
  return std::nullopt;
}

void come_forward_on_later_starts(const shell::AppHandle& app) {
  if (!claim_warning().empty()) {
    spdlog::warn("guarded by the data folder alone, later starts cannot bring this dock forward: {}",
                 claim_warning());
  }
  platform::on_instance_activation([app] {
    spdlog::info("a later start asked the dock to come forward");
    come_forward(app);
  });
}

}  // namespace qd::lib
