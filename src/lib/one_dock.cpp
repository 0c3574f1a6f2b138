#include "lib/one_dock.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <thread>

#include "lib/dock_window.h"
#include "platform/single_instance.h"
#include "platform/user_message.h"
#include "storage/data_files.h"

namespace qd::lib {
namespace {

// What this dock says in the log once it exists about how its start was guarded: empty when
// both the session's objects and the data folder's lock guard it.
std::string& claim_note() {
  static std::string note;
  return note;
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

// The person who started the dock learns that nothing will be saved, in a message that does not
// hold up the start (a message box, when the dock was started from Explorer or at log-on).
void tell_of_missing_data_folder(const std::string& why) {
  const std::string text = fmt::format(
      "O Quorin Dock não conseguiu criar sua pasta de dados (quorin-dock, em %APPDATA%): {}\n"
      "Ele funciona assim mesmo, mas não salva seus ajustes nem a biblioteca de clipboard "
      "enquanto essa pasta não puder ser criada.\n",
      why);
  std::thread([text] {
    platform::show_user_message(text, platform::UserMessageKind::error);
  }).detach();
}

}  // namespace

std::optional<int> hand_over_to_running_dock() {
  const auto folder = storage::resolve_data_folder();
  const auto claim =
      platform::claim_single_instance(folder ? std::optional(*folder) : std::nullopt);
  if (!claim) {
    std::fprintf(stderr, "quorin-dock: the dock does not start: %s\n", claim.error().c_str());
    return 1;
  }
  if (claim->role == platform::InstanceRole::kHandedOver) return 0;
  if (!folder) {
    tell_of_missing_data_folder(folder.error());
    claim_note() = "runs without its data folder: " + folder.error();
  } else if (!claim->warning.empty()) {
    std::fprintf(stderr, "quorin-dock: starts guarded by its data folder alone: %s\n",
                 claim->warning.c_str());
    claim_note() =
        "guarded by the data folder alone, later starts cannot bring this dock forward: " +
        claim->warning;
  }
  return std::nullopt;
}

void come_forward_on_later_starts(const shell::AppHandle& app) {
  if (!claim_note().empty()) spdlog::warn("{}", claim_note());
  platform::on_instance_activation([app] {
    spdlog::info("a later start asked the dock to come forward");
    come_forward(app);
  });
}

}  // namespace qd::lib
