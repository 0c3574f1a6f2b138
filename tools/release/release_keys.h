#pragma once
// The maker's update key: a new key pair, and the secret key read from its file or from the
// environment. The secret never enters the repository and is never printed; every copy this tool
// makes of it is wiped when it is no longer needed.
//
// A secret key is one line of standard base64 (with padding) of libsodium's 64-byte Ed25519
// secret key, the seed followed by the public half.

#include <sodium.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "updater/signed_update_record.h"

namespace qd::release {

// The environment variable that may hold the secret key instead of a file.
inline constexpr std::string_view kSecretKeyVariable = "QUORIN_UPDATE_SECRET_KEY";

class SecretKey {
 public:
  SecretKey() = default;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  static constexpr std::size_t size() { return crypto_sign_SECRETKEYBYTES; }
  updater::Ed25519PublicKey public_key() const;

 private:
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> bytes_{};
};

// The update public key as UPDATE_PUBLIC_KEY takes it: 44 characters of standard base64.
std::string public_key_text(const updater::Ed25519PublicKey& key);

// Makes a new key pair, writes the secret key to `secret_key_file` (created with mode 0600; an
// existing file is never replaced) and answers the public key text.
Expected<std::string> create_key_pair(const std::filesystem::path& secret_key_file);

// Reads a secret key from the text of a key file or of the environment variable; `source` names
// it in the error texts, which never quote the text itself.
Status read_secret_key_text(std::string_view text, std::string_view source, SecretKey& key);
Status read_secret_key_file(const std::filesystem::path& file, SecretKey& key);

// Refuses a key file inside a Git work tree, where it could be committed.
Status check_outside_repository(const std::filesystem::path& file);

}  // namespace qd::release
