#pragma once
// The track that Windows' media transport controls report as current, for the media widget.

#include "records/result_records.h"

namespace qd::desktop {

// Runs the media script and waits for it. A track with a title answers that title, its artist
// ("Spotify / Mídia" when the script gave no artist text), whether it plays, and a progress of
// 50 (not measured). Anything else (PowerShell missing, no player, a wait that ran out, output
// that is not JSON, no title) answers "Nenhuma mídia ativa" by "Spotify / YouTube", not playing,
// 0. It never fails.
records::MediaTrackInfo get_media_track();

}  // namespace qd::desktop
