/*
 * Creates, stores and loads the Ed25519 signing key. Creating and loading from a file both begin
 * with the repository check, and a loaded file then goes through the same text parser as the
 * environment variable, so both sources meet the same rules. The secret lives only in SecretKey
 * objects and WipedBuffers, whose destructors clear it on every return path; a new intermediate
 * copy needs the same treatment. ensure_sodium runs before key material is generated or decoded.
 */
#include "release_keys.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "updater/sodium_support.h"

namespace qd::release {
namespace {

// The macro counts the closing NUL: 64 bytes give 88 characters, so this is 89.
constexpr std::size_t kSecretKeyTextSize =
    sodium_base64_ENCODED_LEN(crypto_sign_SECRETKEYBYTES, sodium_base64_VARIANT_ORIGINAL);
// A key file is one line: the text, maybe a line ending and blanks. Anything longer is not one.
constexpr std::size_t kKeyFileLimit = 256;

std::string system_error_text(int error) { return std::generic_category().message(error); }

std::string_view trim_ascii_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot fail here, since a non-blank character was already found. For " ab\n"
  // first is 1 and last is 2, which gives a length of 2.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Buffers that held the secret are wiped however the function that filled them ends.
template <std::size_t N>
struct WipedBuffer {
  std::array<char, N> bytes{};
  ~WipedBuffer() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // write may take only part of the data, so the loop moves on by what was accepted. An
    // interrupted call is repeated from the same place; on other errors errno is left for the
    // caller to report.
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

updater::Ed25519PublicKey SecretKey::public_key() const {
  updater::Ed25519PublicKey key{};
  // This copies the public half stored in the secret key and does not compute it from the seed.
  // That is why read_secret_key_text has to compare the two.
  crypto_sign_ed25519_sk_to_pk(key.data(), bytes_.data());
  return key;
}

std::string public_key_text(const updater::Ed25519PublicKey& key) {
  std::string text(sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), key.data(), key.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the closing NUL
  return text;
}

Expected<std::string> create_key_pair(const std::filesystem::path& secret_key_file) {
  if (auto outside = check_outside_repository(secret_key_file); !outside) {
    return unexpected(std::move(outside).error());
  }
  updater::ensure_sodium();
  SecretKey secret;
  updater::Ed25519PublicKey public_key{};
  crypto_sign_keypair(public_key.data(), secret.data());

  WipedBuffer<kSecretKeyTextSize + 1> text;
  sodium_bin2base64(text.bytes.data(), kSecretKeyTextSize, secret.data(), secret.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The file thus holds 88 characters and a line feed, the same 89 bytes that write_all is given
  // below.
  text.bytes[kSecretKeyTextSize - 1] = '\n';  // in place of the closing NUL

  // O_EXCL makes the existence test and the creation one step, so no other process can slip a file
  // in between. The mode is given at creation, so there is no moment with wider permissions.
  const int fd = ::open(secret_key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == EEXIST) {
      return unexpected(fmt::format(
          "{} already exists; a key file is never replaced (move it away first)",
          secret_key_file.string()));
    }
    return unexpected(
        fmt::format("cannot create {}: {}", secret_key_file.string(), system_error_text(error)));
  }
  const bool written = write_all(fd, text.bytes.data(), kSecretKeyTextSize) && ::fsync(fd) == 0;
  // Saved at once, because close and unlink may overwrite errno. It means something only when
  // written is false.
  const int error = errno;
  ::close(fd);
  // A partial file must go, or O_EXCL would refuse the next attempt at the same path.
  if (!written) {
    ::unlink(secret_key_file.c_str());
    return unexpected(
        fmt::format("cannot write {}: {}", secret_key_file.string(), system_error_text(error)));
  }
  return public_key_text(public_key);
}

Status read_secret_key_text(std::string_view text, std::string_view source, SecretKey& key) {
  updater::ensure_sodium();
  text = trim_ascii_blanks(text);
  std::size_t length = 0;
  // No characters are ignored and no end pointer is passed, so a blank or stray character inside
  // the text is an error. Shorter valid base64 decodes without one, hence the separate length
  // test; a public key, for example, gives length 32 and earns the hint below.
  if (sodium_base642bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != key.size()) {
    // A failed decode may leave part of the secret in the caller's key, so it is cleared before
    // returning.
    sodium_memzero(key.data(), key.size());
    const std::string_view hint =
        length == crypto_sign_PUBLICKEYBYTES ? " (it holds 32 bytes: is it the public key?)" : "";
    return unexpected(fmt::format(
        "{} does not hold an update secret key: expected one line of base64 of 64 bytes{}",
        source, hint));
  }
  // The public half must be the one the seed gives, or the key is damaged.
  updater::Ed25519PublicKey derived{};
  SecretKey rebuilt;
  // Reads only the first 32 bytes of key, the seed. rebuilt is there because the call must write a
  // secret key somewhere, and its destructor wipes it.
  crypto_sign_seed_keypair(derived.data(), rebuilt.data(), key.data());
  if (sodium_memcmp(derived.data(), key.public_key().data(), derived.size()) != 0) {
    sodium_memzero(key.data(), key.size());
    return unexpected(fmt::format(
        "{} holds a damaged secret key: its public half does not match its seed", source));
  }
  return {};
}

Status read_secret_key_file(const std::filesystem::path& file, SecretKey& key) {
  if (auto outside = check_outside_repository(file); !outside) {
    return unexpected(std::move(outside).error());
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return unexpected(fmt::format("cannot read the secret key file {}: {}", file.string(),
                                  system_error_text(errno)));
  }
  // The extra byte tells a file at the limit from a longer one: 256 bytes end with size 256 and
  // pass, while 257 or more fill the buffer and are refused without reading the rest.
  WipedBuffer<kKeyFileLimit + 1> text;
  std::size_t size = 0;
  while (size < text.bytes.size()) {
    const ssize_t got = ::read(fd, text.bytes.data() + size, text.bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return unexpected(fmt::format("cannot read the secret key file {}: {}", file.string(),
                                    system_error_text(error)));
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (size > kKeyFileLimit) {
    return unexpected(fmt::format(
        "{} does not hold an update secret key: expected one line of base64 of 64 bytes",
        file.string()));
  }
  return read_secret_key_text(std::string_view(text.bytes.data(), size), file.string(), key);
}

Status check_outside_repository(const std::filesystem::path& file) {
  std::error_code error;
  // Resolves links in the part of the path that exists, so a link leading into a work tree is
  // judged by its target. The file itself need not exist yet, as in create_key_pair.
  auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
  if (error) return {};
  folder = folder.parent_path();
  while (true) {
    // exists accepts a plain file as well as a folder, because linked work trees and submodules
    // have a .git file. For /a/b/key the folders tested are /a/b, /a and /.
    if (std::filesystem::exists(folder / ".git", error)) {
      return unexpected(fmt::format(
          "{} lies inside the Git work tree {}: keep the secret key outside every repository",
          file.string(), folder.string()));
    }
    // The root is its own parent, so without this exit the loop would never end. It comes after
    // the test, so the root is checked too.
    if (!folder.has_relative_path()) return {};
    folder = folder.parent_path();
  }
}

}  // namespace qd::release
