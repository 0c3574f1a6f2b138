// Prints, as one JSON array, every PowerShell script text the dock can start, as PowerShell reads
// it: the arguments are built by the dock's own runner, joined into a Windows command line and
// split back by the C run-time rules, and everything after -Command is joined by blanks, as
// powershell.exe does. windows_powershell_syntax.ps1 parses each one.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>

#include "platform/command_line.h"
#include "platform/powershell.h"
#include "platform/scripts/clipboard_images.h"
#include "platform/scripts/clipboard_text.h"
#include "platform/scripts/contribution_fetch.h"
#include "platform/scripts/file_picker.h"
#include "platform/scripts/media_track.h"
#include "platform/scripts/powershell_probe.h"
#include "platform/scripts/update_scripts.h"

namespace {

namespace platform = qd::platform;
namespace scripts = qd::platform::scripts;

struct DockScript {
  std::string_view name;
  std::string_view text;
  bool sta;
};

constexpr DockScript kDockScripts[] = {
    {"powershell probe", scripts::kPowerShellProbeScript, false},
    {"paste", scripts::kPasteScript, true},
    {"paste with backspaces", scripts::kPasteWithBackspacesScript, true},
    {"clipboard image save", scripts::kClipboardImageSaveScript, true},
    {"image copy", scripts::kImageCopyScript, true},
    {"text recognition", scripts::kTextRecognitionScript, true},
    {"file picker", scripts::kFilePickerScript, false},
    {"media track", scripts::kMediaTrackScript, false},
    {"contribution fetch", scripts::kContributionFetchScript, false},
    {"update manifest fetch", scripts::kUpdateManifestFetchScript, false},
    {"installer download", scripts::kInstallerDownloadScript, false},
};

// The script text powershell.exe runs for these arguments.
std::string script_as_read_back(const std::vector<std::string>& arguments) {
  const auto line = platform::build_windows_command_line("powershell.exe", arguments);
  const auto read_back = platform::split_windows_command_line(line);
  auto command = std::find(read_back.begin(), read_back.end(), "-Command");
  std::string script;
  for (auto part = command + 1; part < read_back.end(); ++part) {
    if (part != command + 1) script += ' ';
    script += *part;
  }
  return script;
}

}  // namespace

int main() {
  nlohmann::json out = nlohmann::json::array();
  for (const DockScript& each : kDockScripts) {
    platform::PowerShellOptions options;
    options.sta = each.sta;
    const auto arguments = platform::powershell_arguments(each.text, options);
    out.push_back({{"name", each.name}, {"script", script_as_read_back(arguments)}});
  }
  std::cout << out.dump() << '\n';
}
