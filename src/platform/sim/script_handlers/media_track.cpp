// The media-track script on the simulated desktop: the current media session, printed as the
// script prints it (Windows PowerShell's ConvertTo-Json -Compress of an ordered table), or
// nothing when there is no session or its track has no title.

#include "platform/sim/script_handlers/media_track.h"

#include <cstdio>

namespace qd::platform::sim::detail {
namespace {

// A JSON string as Windows PowerShell's ConvertTo-Json writes it: besides quotes, backslashes and
// control characters it escapes < > & and ' as \u00XX; other characters stay as they are.
std::string powershell_json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '&' || c == '\'') {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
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
