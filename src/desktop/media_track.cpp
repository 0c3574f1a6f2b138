#include "desktop/media_track.h"

#include <string_view>

#include "platform/powershell.h"
#include "platform/scripts/media_track.h"
#include "records/json_value.h"

namespace qd::desktop {
namespace {

constexpr std::string_view kUnknownArtist = "Spotify / Mídia";
constexpr std::uint32_t kProgressOfAReadTrack = 50;

records::MediaTrackInfo no_active_media() {
  return {.title = "Nenhuma mídia ativa",
          .artist = "Spotify / YouTube",
          .is_playing = false,
          .progress_percent = 0};
}

// The script's line, member by member; only a non-empty title text makes a track.
records::MediaTrackInfo track_from_script_output(std::string_view output) {
  const auto parsed = records::parse_json_value(output);
  if (!parsed) return no_active_media();
  const records::JsonValue* title = parsed->find("title");
  if (!title || title->kind() != records::JsonValue::Kind::kString || title->as_string().empty()) {
    return no_active_media();
  }
  const records::JsonValue* artist = parsed->find("artist");
  const records::JsonValue* is_playing = parsed->find("is_playing");
  records::MediaTrackInfo track;
  track.title = title->as_string();
  track.artist = artist && artist->kind() == records::JsonValue::Kind::kString
                     ? artist->as_string()
                     : std::string(kUnknownArtist);
  track.is_playing = is_playing && is_playing->kind() == records::JsonValue::Kind::kBoolean &&
                     is_playing->as_boolean();
  track.progress_percent = kProgressOfAReadTrack;
  return track;
}

}  // namespace

records::MediaTrackInfo get_media_track() {
  // The exit code says nothing here: the script prints a line or nothing.
  const auto run = platform::run_powershell(platform::scripts::kMediaTrackScript,
                                            {.non_interactive = true, .console_window = false});
  if (!run) return no_active_media();
  return track_from_script_output(run->output);
}

}  // namespace qd::desktop
