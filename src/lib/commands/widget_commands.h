#pragma once
// The commands behind the dock bar's widgets: the media keys and the track now playing, the
// AI-quota entries and the contribution graph.

#include "shell/request.h"

namespace qd::lib {

// `command` (text): "next", "prev" or "play_pause" is broadcast as its media key; null, or
// "Comando de mídia desconhecido".
void invoke_send_media_command(shell::Request& request);
// The MediaTrackInfo of the current player, or the fallback record. Never fails.
void invoke_get_media_track(shell::Request& request);
// The four AiQuota entries. Never fails.
void invoke_get_ai_quotas(shell::Request& request);
// Task; `username` (optional text): the ContributionsSummary of the named account, of the
// configured one when the argument names none, or the error.
void invoke_get_github_contributions(shell::Request& request);

}  // namespace qd::lib
