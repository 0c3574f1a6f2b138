#include "desktop/media_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/constants.h"
#include "platform/user32.h"

namespace qd::desktop {
namespace {

// The application command goes in the high word of lParam; device and key-state bits are 0.
constexpr platform::LParam app_command_lparam(std::uint32_t app_command) {
  return static_cast<platform::LParam>(app_command) << 16;
}

constexpr std::array<std::pair<std::string_view, std::uint32_t>, 3> kMediaCommands{{
    {"next", platform::APPCOMMAND_MEDIA_NEXTTRACK},
    {"prev", platform::APPCOMMAND_MEDIA_PREVIOUSTRACK},
    {"play_pause", platform::APPCOMMAND_MEDIA_PLAY_PAUSE},
}};

}  // namespace

Status send_media_command(std::string_view command) {
  for (const auto& [name, app_command] : kMediaCommands) {
    if (name != command) continue;
    // A post that fails is ignored: whether any player reacts is not the dock's business.
    platform::PostMessageW(platform::HWND_BROADCAST, platform::WM_APPCOMMAND, 0,
                           app_command_lparam(app_command));
    return {};
  }
  return unexpected(std::string("Comando de mídia desconhecido"));
}

}  // namespace qd::desktop
