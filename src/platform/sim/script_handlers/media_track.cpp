// The media-track script on the simulated desktop: the current media session, printed as the
// script prints it (Windows PowerShell's ConvertTo-Json -Compress of an ordered table), or
// nothing when there is no session or its track has no title.

#include "platform/sim/script_handlers/media_track.h"

#include <cstdio>

namespace qd::platform::sim::detail {
namespace {

// A JSON string as Windows PowerShell's ConvertTo-Json writes it: quotes and backslashes escaped
// with a backslash, control characters and < > & ' as \u00XX, everything else as it stands.
std::string powershell_json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&' || c == '\'') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

ScriptOutcome serve_media_track(const ScriptRun&) {
  const auto session = media_session();
  if (!session || session->title.empty()) return {0, ""};
  std::string line = "{\"title\":" + powershell_json_string(session->title) + ",\"artist\":";
  line += session->artist ? powershell_json_string(*session->artist) : "null";
  line += session->is_playing ? ",\"is_playing\":true}" : ",\"is_playing\":false}";
  return {0, line + "\r\n"};
}

}  // namespace qd::platform::sim::detail
