#include "lib/one_dock.h"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "lib/dock_window.h"
#include "platform/single_instance.h"
#include "storage/data_files.h"

namespace qd::lib {
namespace {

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
  const auto role = platform::claim_single_instance(*folder);
  if (!role) {
    std::fprintf(stderr, "quorin-dock: cannot tell whether another dock runs: %s\n",
                 role.error().c_str());
    return std::nullopt;
  }
  if (*role == platform::InstanceRole::kFirst) return std::nullopt;
  return 0;
}

void come_forward_on_later_starts(const shell::AppHandle& app) {
  platform::on_instance_activation([app] {
    spdlog::info("a later start asked the dock to come forward");
    come_forward(app);
  });
}

}  // namespace qd::lib
