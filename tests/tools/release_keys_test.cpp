/*
 * Checks how secret keys are made, stored, read and used to sign, partly by running the release
 * tool as a separate process and partly by calling its key functions directly. The fixture gives
 * each test its own temporary folder and clears the secret key variable before and after it,
 * because a child process inherits the environment. Tests that run the tool first make a key pair,
 * then judge later results against the public key it printed.
 */
#include "release_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/product_settings.h"
#include "records/record.h"
#include "records/update_records.h"
#include "updater/signed_update_record.h"
#include "updater/update_trust.h"

namespace qd::release {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void write_text(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ReleaseKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string, and it
    // then holds the path of the new folder.
    std::string pattern = (fs::temp_directory_path() / "quorin-release-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    unsetenv(kSecretKeyVariable.data());
  }
  void TearDown() override {
    unsetenv(kSecretKeyVariable.data());
    fs::remove_all(folder_);
  }

  struct Run {
    int exit_code;
    std::string out, err;
  };
  // The tool itself, with its standard output and error collected.
  Run run_tool(const std::string& arguments) const {
    // A shell splits this command and does the redirections, so the paths in it must hold no
    // blanks. Each run overwrites the out and err files of the run before.
    const std::string command = std::string(QD_RELEASE_TOOL) + " " + arguments + " >" +
                                (folder_ / "out").string() + " 2>" + (folder_ / "err").string();
    // std::system waits for the command, so both files are complete when they are read. It returns
    // a wait status rather than the exit code, which WEXITSTATUS extracts.
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), read_text(folder_ / "out"), read_text(folder_ / "err")};
  }

  fs::path folder_;
};

TEST_F(ReleaseKeys, KeypairWritesAPrivateKeyFileAndPrintsOnlyThePublicKey) {
  const auto key_file = folder_ / "update.key";
  const auto made = run_tool("keypair --key-file " + key_file.string());
  ASSERT_EQ(made.exit_code, 0) << made.err;

  struct stat info {};
  ASSERT_EQ(::stat(key_file.c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Standard output is the public key alone, as UPDATE_PUBLIC_KEY takes it, and it is the
  // public half of the secret key written.
  ASSERT_EQ(made.out.size(), 45u);
  ASSERT_EQ(made.out.back(), '\n');
  // Base64 turns 32 bytes into 44 characters: ten groups of three bytes give 40, and the last two
  // bytes with one padding sign give 4. The newline is the 45th.
  const std::string public_key = made.out.substr(0, 44);
  const auto decoded = updater::decode_update_public_key({UPDATE_PAGE_URL, public_key});
  ASSERT_TRUE(decoded);
  SecretKey secret;
  ASSERT_TRUE(read_secret_key_file(key_file, secret));
  EXPECT_EQ(secret.public_key(), *decoded);

  // The secret text appears in no output, and an existing key file is never replaced.
  const std::string secret_text = read_text(key_file);
  // Searching for the first line without its newline also finds a secret that is printed in the
  // middle of other text.
  const std::string secret_line = secret_text.substr(0, secret_text.find('\n'));
  EXPECT_EQ(made.err.find(secret_line), std::string::npos);
  const auto again = run_tool("keypair --key-file " + key_file.string());
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(read_text(key_file), secret_text);
}

TEST_F(ReleaseKeys, SignTakesTheSecretFromTheEnvironmentAndNeverPrintsIt) {
  const auto key_file = folder_ / "update.key";
  const auto made = run_tool("keypair --key-file " + key_file.string());
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string secret = read_text(key_file);
  write_text(folder_ / "quorin-dock-1.2.3-setup.exe", "MZ installer");
  const std::string sign = "sign --installer " + (folder_ / "quorin-dock-1.2.3-setup.exe").string() +
                           " --version 1.2.3 --base-url " + std::string(UPDATE_PAGE_URL);

  // The variable is still unset here and the command names no key file, so the tool has no source
  // for a key.
  const auto no_key = run_tool(sign);
  EXPECT_EQ(no_key.exit_code, 1);
  EXPECT_NE(no_key.err.find("no secret key"), std::string::npos) << no_key.err;

  setenv(kSecretKeyVariable.data(), secret.c_str(), 1);
  // The environment and the option hold the same key, yet the tool must refuse to choose between
  // two sources.
  const auto twice = run_tool(sign + " --key-file " + key_file.string());
  EXPECT_EQ(twice.exit_code, 1);
  EXPECT_NE(twice.err.find("given twice"), std::string::npos) << twice.err;

  const auto signed_release = run_tool(sign);
  ASSERT_EQ(signed_release.exit_code, 0) << signed_release.err;
  const std::string secret_line = secret.substr(0, secret.find('\n'));
  EXPECT_EQ(signed_release.out.find(secret_line), std::string::npos);
  EXPECT_EQ(signed_release.err.find(secret_line), std::string::npos);

  // The command names no output path; the manifest is expected in the installer's folder.
  const auto manifest = records::from_json<records::LatestJson>(read_text(folder_ / "latest.json"));
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->assets.size(), 1u);
  const auto& asset = manifest->assets[0];
  const auto public_key = made.out.substr(0, 44);
  const auto key = updater::decode_update_public_key({UPDATE_PAGE_URL, public_key});
  ASSERT_TRUE(key);
  // The signature is checked with the public key printed by the keypair run, which ties the key
  // from the environment to that pair.
  EXPECT_TRUE(updater::verify_asset_record(*key, "quorin-dock", manifest->version, asset.name,
                                           asset.sha256, asset.size, asset.signature));

  // A secret that does not read is refused without being quoted.
  setenv(kSecretKeyVariable.data(), "not-a-key", 1);
  const auto bad = run_tool(sign);
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("QUORIN_UPDATE_SECRET_KEY does not hold"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find("not-a-key"), std::string::npos);
}

TEST_F(ReleaseKeys, KeyFilesThatAreNotASecretKeyAreRefused) {
  ASSERT_TRUE(create_key_pair(folder_ / "good.key"));
  std::string good = read_text(folder_ / "good.key");
  std::string damaged = good;
  // Character 70 lies in the base64 group for bytes 51 to 53, beyond the first 32. The swap
  // between A and B always changes the text and keeps it in the base64 alphabet.
  damaged[70] = damaged[70] == 'A' ? 'B' : 'A';  // inside the public half
  const std::string long_text(300, 'A');
  // An empty .git folder is enough to make work count as a Git work tree.
  fs::create_directories(folder_ / "work" / ".git");
  // The views borrow from damaged, long_text and good, so none of these may change until the loop
  // is done. The last case holds a valid key, so only its place can be the reason for the refusal.
  const struct {
    std::string file;
    std::string_view text;  // written unless empty
    std::string_view reason;
  } cases[] = {
      {"missing.key", "", "cannot read the secret key file"},
      {"garbage.key", "this is not base64\n", "does not hold an update secret key"},
      {"public.key", "vZdeoBNg9DljlO2wIAJczOc4Ujpo5ZIcSz+UDj+N1To=\n", "is it the public key?"},
      {"damaged.key", damaged, "damaged secret key"},
      {"long.key", long_text, "does not hold an update secret key"},
      {"work/update.key", good, "inside the Git work tree"},
  };
  for (const auto& c : cases) {
    // The empty text of missing.key leaves that file unwritten, which makes it the unreadable
    // case.
    if (!c.text.empty()) write_text(folder_ / c.file, c.text);
    SecretKey key;
    const auto read = read_secret_key_file(folder_ / c.file, key);
    ASSERT_FALSE(read) << c.file;
    EXPECT_NE(read.error().find(c.reason), std::string::npos) << read.error();
  }
  EXPECT_FALSE(create_key_pair(folder_ / "work" / "new.key"));

  SecretKey key;
  good.insert(0, "  ");  // blanks and line endings around the text are ignored
  EXPECT_TRUE(read_secret_key_text(good + "\r\n", "test", key));
}

}  // namespace
}  // namespace qd::release
