#include "desktop/claude_code_probe.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/text_encoding.h"
#include "records/byte_scan.h"
#include "records/text_reader.h"

namespace qd::desktop {
namespace {

namespace fs = std::filesystem;

struct Candidate {
  fs::path file;
  std::string_view source;
};

fs::path credentials_file(const fs::path& home) { return home / ".claude" / ".credentials.json"; }

std::optional<fs::path> windows_profile() {
  auto folder = platform::get_environment_variable("USERPROFILE");
  if (!folder) folder = platform::get_environment_variable("HOME");
  if (!folder) return std::nullopt;
  return platform::path_from_utf8(*folder);
}

// The names `wsl.exe -l -q` lists (UTF-16LE, one to a line), without blank lines and without
// the distributions of Docker Desktop; none when wsl.exe cannot be started. Like every console
// tool the windowed dock runs, it starts without a console window.
std::vector<std::string> wsl_distributions() {
  const auto listed = platform::run_child_process({.program = platform::system_program("wsl.exe"),
                                                   .arguments = {"-l", "-q"},
                                                   .creation_flags = platform::CREATE_NO_WINDOW,
                                                   .capture_output = true});
  if (!listed) return {};
  const std::string text = platform::decode_utf16le_lossy(listed->output);
  std::vector<std::string> names;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view name = platform::trim_unicode_whitespace(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (name.empty() || name.find("docker") != std::string_view::npos) continue;
    names.emplace_back(name);
  }
  return names;
}

// Every folder (links followed) in \\wsl.localhost\<distribution>\home, in listing order; a home
// that is missing or cannot be listed gives none, an entry that cannot be read is passed over.
std::vector<fs::path> wsl_home_folders(const std::string& distribution) {
  std::vector<fs::path> homes;
  std::error_code error;
  fs::directory_iterator entry(
      platform::map_windows_path("\\\\wsl.localhost\\" + distribution + "\\home"), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code not_read;
    if (entry->is_directory(not_read)) homes.push_back(entry->path());
  }
  return homes;
}

std::vector<Candidate> credential_candidates() {
  std::vector<Candidate> candidates;
  if (const auto profile = windows_profile()) {
    candidates.push_back({credentials_file(*profile), "windows"});
  }
  for (const std::string& distribution : wsl_distributions()) {
    for (const fs::path& home : wsl_home_folders(distribution)) {
      candidates.push_back({credentials_file(home), "wsl"});
    }
  }
  return candidates;
}

// Overwrites the file's bytes before their memory is given back.
struct WipedOnExit {
  std::string& bytes;
  ~WipedOnExit() {
    volatile char* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
  }
};

// One JSON value, white space around it, that is an object with a top-level member of either
// name. Member values are skipped unread, so the credential is never copied out of the buffer.
bool names_a_credential(std::string_view text) {
  records::TextReader reader(text);
  if (reader.skip_whitespace() != '{' || !reader.enter_nested()) return false;
  reader.take();
  bool found = false;
  bool first = true;
  for (;;) {
    const auto step = reader.next_key(first);
    if (step == records::TextReader::Step::kError) return false;
    if (step == records::TextReader::Step::kEnd) break;
    std::string_view key;
    if (!reader.read_key(key)) return false;
    found = found || key == "sessionKey" || key == "accessToken";
    if (!reader.read_colon() || !reader.skip_value()) return false;
  }
  return reader.end_object() && reader.finish() && found;
}

bool holds_credential(const fs::path& file) {
  std::error_code error;
  if (!fs::exists(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const WipedOnExit wipe{bytes};
  if (in.bad()) return false;
  if (!records::detail::is_valid_utf8(bytes.data(), bytes.data() + bytes.size())) return false;
  return names_a_credential(bytes);
}

}  // namespace

std::optional<std::string_view> find_claude_code_credentials() {
  for (const Candidate& candidate : credential_candidates()) {
    if (holds_credential(candidate.file)) return candidate.source;
  }
  return std::nullopt;
}

}  // namespace qd::desktop
