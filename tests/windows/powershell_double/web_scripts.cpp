// The web scripts, served from a local folder instead of the network: QUORIN_TEST_WEB_ROOT names
// the folder (a Windows path, or a Linux path, which Wine reaches through drive Z:), and an
// address https://any.host/a/b.json?x=1 is the file a\b.json inside it. A missing file, a root
// that is not set, or an address that is not http(s) or leaves the folder is a failed request.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "double.h"
#include "platform/scripts/contribution_fetch.h"
#include "platform/scripts/update_scripts.h"

namespace qd::powershell_double {
namespace {

struct Answer {
  bool ok = false;
  std::string body{};   // when ok
  std::string error{};  // otherwise
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of the address inside the served folder, with Windows separators; none when the
// address is not one the double serves.
std::optional<std::string> local_path_of(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (!url.starts_with(scheme)) continue;
    url.remove_prefix(scheme.size());
    url = url.substr(0, url.find_first_of("?#"));
    const auto slash = url.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string path;
    for (std::size_t i = slash + 1; i < url.size(); ++i) {
      if (url[i] == '%' && i + 2 < url.size() && hex_value(url[i + 1]) >= 0 &&
          hex_value(url[i + 2]) >= 0) {
        path += static_cast<char>(hex_value(url[i + 1]) * 16 + hex_value(url[i + 2]));
        i += 2;
      } else {
        path += url[i] == '/' ? '\\' : url[i];
      }
    }
    if (path.empty() || path.front() == '\\' || path.find(':') != std::string::npos ||
        ("\\" + path + "\\").find("\\..\\") != std::string::npos) {
      return std::nullopt;
    }
    return path;
  }
  return std::nullopt;
}

Answer fetch(const Run& run, std::string_view url) {
  auto root = run.env("QUORIN_TEST_WEB_ROOT");
  if (!root || root->empty()) {
    return {false, "", "The remote name could not be resolved (QUORIN_TEST_WEB_ROOT is not set)"};
  }
  if (root->front() == '/') root = "Z:" + *root;
  const auto path = local_path_of(url);
  if (!path) return {false, "", "The address is not served: " + std::string(url)};
  std::string file = *root;
  if (file.back() != '\\' && file.back() != '/') file += '\\';
  file += *path;
  std::ifstream in(std::filesystem::path(wide(file)), std::ios::binary);
  if (!in) return {false, "", "The remote server returned an error: (404) Not Found."};
  return {true, std::string(std::istreambuf_iterator<char>(in), {}), ""};
}

// Write-Output of the body; any failure prints "{}".
Outcome fetch_contributions(const Run& run) {
  const Answer answer = fetch(run, run.env("QUORIN_CONTRIB_URL").value_or(""));
  return {0, (answer.ok ? answer.body : std::string("{}")) + "\r\n"};
}

// The body byte for byte; a failure exits 1 with its message on standard error.
Outcome fetch_update_manifest(const Run& run) {
  Answer answer = fetch(run, run.env("QUORIN_UPDATE_URL").value_or(""));
  if (!answer.ok) return {1, "", answer.error};
  return {0, std::move(answer.body)};
}

Outcome download_installer(const Run& run) {
  const Answer answer = fetch(run, run.env("QUORIN_UPDATE_URL").value_or(""));
  if (!answer.ok) return {1, "", answer.error};
  const std::string target = run.env("QUORIN_UPDATE_OUTFILE").value_or("");
  std::ofstream out(std::filesystem::path(wide(target)), std::ios::binary | std::ios::trunc);
  out.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
  out.close();
  if (target.empty() || !out) return {1, "", "Could not write the file: " + target};
  return {};
}

}  // namespace

std::vector<KnownScript> web_scripts() {
  return {{platform::scripts::kContributionFetchScript, fetch_contributions},
          {platform::scripts::kUpdateManifestFetchScript, fetch_update_manifest},
          {platform::scripts::kInstallerDownloadScript, download_installer}};
}

}  // namespace qd::powershell_double
