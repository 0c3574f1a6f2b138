#pragma once
// A test double of Windows PowerShell for the dock's runs under Wine, whose own powershell.exe
// only exits 0. Installed where Windows keeps powershell.exe (scripts/wine-session.sh), it
// recognises each script the dock carries by
// its exact text and performs it with Win32, keeping the script's contract: the environment
// variables it reads, what it writes to standard output and its exit code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utf8.h"

namespace qd::powershell_double {

struct Run {
  std::vector<std::string> options{};  // what came before -Command ("-NoProfile", "-STA", ...)
  std::string script{};                // the arguments after -Command, joined by blanks

  bool has_option(std::string_view option) const;
  std::optional<std::string> env(std::string_view name) const;  // UTF-8
};

struct Outcome {
  std::uint32_t exit_code = 0;
  std::string output{};  // the bytes of standard output
  std::string error{};   // UTF-8 text for standard error
};

using Script = Outcome (*)(const Run&);

// The double's script table: clipboard and keys (clipboard_scripts.cpp), images
// (image_scripts.cpp), the web (web_scripts.cpp) and the rest (main.cpp).
struct KnownScript {
  std::string_view text;
  Script perform;
};
std::vector<KnownScript> clipboard_scripts();
std::vector<KnownScript> image_scripts();
std::vector<KnownScript> web_scripts();

// The Windows Forms clipboard needs a single-threaded apartment: without -STA the real scripts
// fail inside, and so do the double's.
std::optional<Outcome> refuse_without_sta(const Run& run);

using windows_tests::narrow;
using windows_tests::wide;

}  // namespace qd::powershell_double
