// The portable scripts (update manifest, installer download, contribution fetch) run by the real
// PowerShell engine against a loopback server, reached through the dock's own code: the
// simulated desktop hands each run, with the arguments and environment the dock gave it, to the
// engine, and the dock reads what the engine printed. One table of server behaviours.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <atomic>
#include <map>
#include <thread>

#include "base/product_settings.h"
#include "desktop/github_contributions.h"
#include "loopback_server.h"
#include "platform/scripts/contribution_fetch.h"
#include "platform/scripts/update_scripts.h"
#include "pwsh_process.h"
#include "test_update_key.h"
#include "test_update_server.h"
#include "updater/download.h"
#include "updater/update_check.h"

namespace qd::powershell_engine {
namespace {

namespace sim = platform::sim;
namespace scripts = platform::scripts;
using updater::testing::TestUpdateKey;
using updater::testing::TestUpdateServer;

// Shorter than the slow headers, and than the trickling body: the time-out bounds only the wait
// for the headers.
constexpr std::chrono::seconds kDownloadTimeLimit{5};
static_assert(kDownloadTimeLimit < kSlowHeaders && kDownloadTimeLimit < kTricklePieces * kTricklePause);

const std::string kBom = "\xEF\xBB\xBF";

// An installer of 48 KiB with every byte value, so that a re-encoded or cut body shows.
std::string installer_bytes() {
  std::string bytes = "MZ";
  while (bytes.size() < 48 * 1024) bytes += static_cast<char>(bytes.size() * 7 % 256);
  return bytes;
}

struct Case {
  std::string name;
  std::string behaviour;  // the loopback server's, or "refused"
  std::string prefix;     // put before the manifest and the contribution answer (a BOM)
  std::string notes;      // a member of the manifest with text outside ASCII
  bool manifest_read;     // the check finds the signed installer
  bool installer_saved;   // the download succeeds with the request time-out kDownloadTimeLimit
  std::uint32_t contributions;  // the total the widget shows (0 for a failed fetch)
};

class Engine : public ::testing::Test, public TestUpdateKey {
 protected:
  void SetUp() override {
    if (!pwsh_program()) GTEST_SKIP() << "no PowerShell engine at " QD_PWSH_PROGRAM;
    sim::reset();
    temp_ = std::filesystem::temp_directory_path() /
            fmt::format("qd-engine-{}", ::testing::UnitTest::GetInstance()->random_seed());
    std::filesystem::create_directories(temp_);
    serve_script_with_engine(scripts::kUpdateManifestFetchScript);
    serve_script_with_engine(scripts::kInstallerDownloadScript);
  }
  void TearDown() override {
    sim::reset();
    std::error_code ignored;
    std::filesystem::remove_all(temp_, ignored);
  }

  std::filesystem::path temp_;
};

TEST_F(Engine, TheWebScriptsAgainstEachServerBehaviour) {
  const std::vector<Case> cases{
      {"normal", "normal", "", "", true, true, 412},
      {"redirect", "redirect", "", "", true, true, 412},
      {"non-ascii", "normal", "", R"("notes":"Correções — ação ✓ 日本",)", true, true, 412},
      // A byte-order mark is no white space to the dock's JSON reader: neither answer is read.
      {"bom", "normal", kBom, "", false, true, 0},
      {"slow-headers", "slow-headers", "", "", true, false, 412},
      {"trickle", "trickle", "", "", true, true, 412},
      {"truncated", "truncated", "", "", false, false, 0},
      {"not-found", "not-found", "", "", false, false, 0},
      {"server-error", "server-error", "", "", false, false, 0},
      {"refused", "refused", "", "", false, false, 0},
  };
  LoopbackServer server;
  const std::string installer = installer_bytes();
  const std::string contributions =
      R"({"total":{"2025":400,"lastYear":412},"contributions":[{"date":"2025-06-01","count":3,"level":2}]})";

  // Each case's folder: its manifest, its installer and its contribution calendar.
  struct Folder {
    updater::UpdateTrust trust;
    std::string page_url;
    records::VerifiedAsset asset;
  };
  std::vector<Folder> folders;
  for (const Case& c : cases) {
    const std::string origin = c.behaviour == "refused" ? refused_origin() : server.origin();
    const std::string key = c.behaviour + "/" + c.name + "/";
    Folder folder;
    folder.page_url = origin + "/" + key;
    records::RemoteAsset asset{"App-Setup.exe", "windows-x64", installer.size(),
                               sha256_hex(installer), folder.page_url + "App-Setup.exe", ""};
    asset.signature = sign(message_for("0.5.0", asset.name, asset.sha256, asset.size));
    folder.asset = {"quorin-dock", "0.5.0",  asset.name, asset.platform,
                    asset.size,    asset.sha256, asset.url, asset.signature};
    server.put(key + "latest.json",
               c.prefix + fmt::format(R"({{"schema":1,"app":"quorin-dock","version":"0.5.0",{})"
                                      R"("assets":[{}]}})",
                                      c.notes, TestUpdateServer::asset_json(asset)));
    server.put(key + "App-Setup.exe", installer);
    server.put(key + "v4/" + c.name, c.prefix + contributions);
    folders.push_back(std::move(folder));
  }
  // The dock asks the contribution service for an account; the account here is the case's name,
  // and leads to the case's folder.
  std::map<std::string, std::string> folder_of_account;
  for (std::size_t i = 0; i < cases.size(); ++i) folder_of_account[cases[i].name] = folders[i].page_url;
  serve_script_with_engine(scripts::kContributionFetchScript, [folder_of_account](auto& environment) {
    const std::string service = "https://" + std::string(CONTRIBUTIONS_HOST) + "/";
    for (auto& variable : environment) {
      if (variable.name != scripts::kContributionUrlVariable) continue;
      ASSERT_TRUE(variable.value.starts_with(service)) << variable.value;
      const std::string rest = variable.value.substr(service.size());  // v4/<account>?y=last
      const std::string account = rest.substr(3, rest.find('?') - 3);
      variable.value = folder_of_account.at(account) + rest;
    }
  });

  // The cases run side by side, one per processor: each waits mostly for PowerShell to start.
  std::atomic<std::size_t> next{0};
  const auto run_case = [&](std::size_t i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      const Folder& folder = folders[i];
      const updater::UpdateTrust trust{folder.page_url, this->trust().public_key};

      const auto check = updater::fetch_verified_update(trust);
      if (c.manifest_read) {
        ASSERT_TRUE(check) << check.error();
        ASSERT_TRUE(check->asset);
        EXPECT_EQ(check->asset->url, folder.asset.url);
      } else {
        EXPECT_FALSE(check && check->asset);
      }

      const auto target = temp_ / (c.name + "-setup.exe");
      const auto saved =
          updater::download_installer(trust, folder.asset, target, kDownloadTimeLimit);
      if (c.installer_saved) {
        ASSERT_TRUE(saved) << saved.error();
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), installer);
      } else {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), "Não foi possível concluir o download do instalador.");
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
        EXPECT_FALSE(std::filesystem::exists(target));
      }

      const auto summary = desktop::get_github_contributions(c.name, nullptr);
      ASSERT_TRUE(summary) << summary.error();
      EXPECT_EQ(summary->total_contributions, c.contributions);
  };
  std::vector<std::thread> workers(std::max(2u, std::thread::hardware_concurrency()));
  for (std::thread& worker : workers) {
    worker = std::thread([&] {
      for (std::size_t i; (i = next++) < cases.size();) run_case(i);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

// The request's time-out waits only for the headers: a body that stops halfway would keep the
// download (and the update it serves) waiting for ever, but the child's time limit ends it.
TEST_F(Engine, ADownloadWhoseBodyStallsEndsAtTheChildsTimeLimit) {
  LoopbackServer server;
  const std::string installer = installer_bytes();
  const std::string page_url = server.origin() + "/stalled/case/";
  server.put("stalled/case/App-Setup.exe", installer);
  records::VerifiedAsset asset{"quorin-dock",    "0.5.0", "App-Setup.exe", "windows-x64",
                               installer.size(), sha256_hex(installer),
                               page_url + "App-Setup.exe", ""};
  const updater::UpdateTrust trust{page_url, this->trust().public_key};
  const auto target = temp_ / "stalled-setup.exe";
  const auto saved = updater::download_installer(trust, asset, target, std::chrono::seconds(1));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Não foi possível concluir o download do instalador.");
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
  const auto launch = sim::log().launches.back();
  EXPECT_TRUE(launch.timed_out);
  EXPECT_EQ(launch.time_limit, std::chrono::seconds(1) + platform::kPowerShellStartAllowance);
}

}  // namespace
}  // namespace qd::powershell_engine
