#pragma once
// The media keys of the dock's media widget: next track, previous track and play/pause, sent as
// the application commands that the keyboard's media keys produce.

#include <string_view>

#include "base/expected.h"

namespace qd::desktop {

// "next", "prev" or "play_pause" (exact, case-sensitive) broadcasts its application command to
// every top-level window, without waiting and without checking that anything reacted; any other
// text fails with "Comando de mídia desconhecido".
Status send_media_command(std::string_view command);

}  // namespace qd::desktop
