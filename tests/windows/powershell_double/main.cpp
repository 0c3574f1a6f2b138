// The double's entry: reads the command line as PowerShell does, finds the script by its text
// and performs it. An unknown script, or a run without -Command, exits 1 with a message.

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "double.h"
#include "platform/scripts/file_picker.h"
#include "platform/scripts/media_track.h"
#include "platform/scripts/powershell_probe.h"

namespace qd::powershell_double {
namespace {

Outcome answer_probe(const Run&) {
  return {0, std::string(platform::scripts::kPowerShellProbeAnswer)};
}

// No media player runs under the test's desktop: the script prints nothing.
Outcome report_no_media(const Run&) { return {}; }

// Nobody picks a file in an unattended run: the dialog is cancelled, so nothing is printed.
Outcome cancel_file_dialog(const Run&) { return {}; }

std::vector<KnownScript> known_scripts() {
  std::vector<KnownScript> known{
      {platform::scripts::kPowerShellProbeScript, answer_probe},
      {platform::scripts::kMediaTrackScript, report_no_media},
      {platform::scripts::kFilePickerScript, cancel_file_dialog},
  };
  for (auto group : {clipboard_scripts(), image_scripts(), web_scripts()}) {
    known.insert(known.end(), group.begin(), group.end());
  }
  return known;
}

// The script whose text is `run.script`.
Script find_script(const Run& run) {
  for (const KnownScript& known : known_scripts()) {
    if (known.text == run.script) return known.perform;
  }
  return nullptr;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::towlower(static_cast<unsigned char>(x)) ==
                  std::towlower(static_cast<unsigned char>(y));
         });
}

void write_all(DWORD which, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(which);
  while (!bytes.empty() && handle && handle != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

// With QUORIN_POWERSHELL_DOUBLE_LOG set, one line per run: the script's first words, the exit
// code and the error, so that an end-to-end run can tell which scripts ran.
void append_to_log(const Run& run, const Outcome& outcome) {
  const auto log = run.env("QUORIN_POWERSHELL_DOUBLE_LOG");
  if (!log || log->empty()) return;
  const HANDLE file =
      ::CreateFileW(wide(*log).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = run.script.substr(0, 60);
  for (char& c : line) c = (c == '\r' || c == '\n') ? ' ' : c;
  line += " | exit " + std::to_string(outcome.exit_code) + " | " + outcome.error + "\n";
  DWORD written = 0;
  ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace
}  // namespace qd::powershell_double

int wmain(int argc, wchar_t** argv) {
  using namespace qd::powershell_double;
  Run run;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string argument = narrow(argv[at]);
    if (equals_ignoring_case(argument, "-Command")) break;
    run.options.push_back(argument);
  }
  Outcome outcome;
  if (at >= argc - 1) {
    outcome = {1, "", "powershell double: only -Command <script> is served"};
  } else {
    // PowerShell joins every argument after -Command into one script text.
    for (int part = at + 1; part < argc; ++part) {
      if (part > at + 1) run.script += ' ';
      run.script += narrow(argv[part]);
    }
    if (const Script perform = find_script(run)) {
      outcome = perform(run);
    } else {
      outcome = {1, "", "powershell double: not a script of the dock: " + run.script.substr(0, 80)};
    }
  }
  append_to_log(run, outcome);
  write_all(STD_OUTPUT_HANDLE, outcome.output);
  if (!outcome.error.empty()) write_all(STD_ERROR_HANDLE, outcome.error + "\r\n");
  return static_cast<int>(outcome.exit_code);
}

namespace qd::powershell_double {

bool Run::has_option(std::string_view option) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const std::string& given) { return equals_ignoring_case(given, option); });
}

std::optional<std::string> Run::env(std::string_view name) const {
  const std::wstring wide_name = wide(name);
  const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring value(length, L'\0');
  const DWORD copied = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), length);
  value.resize(copied);
  return narrow(value);
}

std::optional<Outcome> refuse_without_sta(const Run& run) {
  if (run.has_option("-STA")) return std::nullopt;
  return Outcome{1, "",
                 "Current thread must be set to single thread apartment (STA) mode before OLE "
                 "calls can be made."};
}

}  // namespace qd::powershell_double
