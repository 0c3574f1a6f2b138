// quorin-release: the maker's side of the self-update.
//
//   quorin-release keypair --key-file FILE
//   quorin-release sign --installer FILE --version X.Y.Z --base-url URL [--key-file FILE]
//                       [--notes TEXT] [--output FILE]
//
// keypair writes a new secret key to FILE (mode 0600) and prints only the public key, in the
// form UPDATE_PUBLIC_KEY takes. sign writes latest.json (beside the installer unless --output
// says otherwise); without --key-file the secret key comes from QUORIN_UPDATE_SECRET_KEY.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "release_keys.h"
#include "release_manifest.h"
#include "storage/data_files.h"

namespace {

using namespace qd;
using namespace qd::release;

// The first argument picks a command, the remaining ones become a name-to-value map, and that map
// is all keypair and sign get to work with. Both hand the real work to the key and manifest
// functions and turn a failed result into one line on stderr. Exit codes tell the cases apart: 2
// for a command line that cannot be parsed, 1 for a command that failed, 0 for success. sign
// settles on exactly one key source first, then builds the manifest, and writes the output last,
// so an earlier failure leaves an existing manifest untouched.
constexpr std::string_view kUsage =
    "usage: quorin-release keypair --key-file FILE\n"
    "       quorin-release sign --installer FILE --version X.Y.Z --base-url URL\n"
    "                           [--key-file FILE] [--notes TEXT] [--output FILE]\n"
    "The secret key of sign comes from --key-file or, without it, from the environment\n"
    "variable QUORIN_UPDATE_SECRET_KEY.\n";

using Options = std::map<std::string, std::string, std::less<>>;

// "--name value" pairs, each name known and given once.
std::optional<Options> parse_options(int argc, char** argv, const std::set<std::string_view>& known) {
  Options options;
  // Starts at 2 to skip the program name and the command, then takes two arguments at a time. For
  // "sign --version 1.2.3" argc is 4: the pair is argv[2] and argv[3], and the loop ends at i = 4.
  for (int i = 2; i < argc; i += 2) {
    const std::string_view name = argv[i];
    // A name at the very end has no value, which i + 1 >= argc catches before argv[i + 1] is used.
    // Values are not inspected, so "--notes --output" stores "--output" as the notes.
    if (!known.contains(name) || i + 1 >= argc || options.contains(name)) {
      std::fprintf(stderr, "quorin-release: unexpected or repeated option '%s'\n%s", argv[i],
                   kUsage.data());
      return std::nullopt;
    }
    options.emplace(name, argv[i + 1]);
  }
  return options;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "quorin-release: %s\n", text.c_str());
  return 1;
}

int keypair(const Options& options) {
  const auto file = options.find("--key-file");
  if (file == options.end()) return fail("keypair needs --key-file FILE");
  auto public_key = create_key_pair(file->second);
  if (!public_key) return fail(public_key.error());
  // Only the key goes to stdout, so it can be captured by a script; the advice below goes to
  // stderr.
  std::fprintf(stdout, "%s\n", public_key->c_str());
  std::fprintf(stderr,
               "secret key written to %s (mode 0600); keep it out of every repository.\n"
               "Build the dock with this public key as UPDATE_PUBLIC_KEY.\n",
               file->second.c_str());
  return 0;
}

int sign(const Options& options) {
  // Passing this loop is what lets the at() calls further down run without throwing.
  for (const char* required : {"--installer", "--version", "--base-url"}) {
    if (!options.contains(required)) return fail(std::string("sign needs ") + required);
  }
  SecretKey key;
  const auto file = options.find("--key-file");
  // getenv needs a NUL-terminated name, which data() gives here because the view covers a whole
  // string literal. A variable that is set but empty still counts as given: it conflicts with
  // --key-file, and alone it is refused as a key of the wrong length.
  const char* environment = std::getenv(kSecretKeyVariable.data());
  if (file != options.end() && environment != nullptr) {
    return fail("the secret key is given twice: use --key-file or QUORIN_UPDATE_SECRET_KEY, not both");
  }
  if (file != options.end()) {
    if (auto read = read_secret_key_file(file->second, key); !read) return fail(read.error());
  } else if (environment != nullptr) {
    if (auto read = read_secret_key_text(environment, kSecretKeyVariable, key); !read) {
      return fail(read.error());
    }
  } else {
    return fail("no secret key: give --key-file FILE or set QUORIN_UPDATE_SECRET_KEY");
  }

  ReleaseInput input;
  input.installer = options.at("--installer");
  input.version = options.at("--version");
  input.base_url = options.at("--base-url");
  // Without --notes the field stays unset, which differs from notes given as an empty text.
  if (const auto notes = options.find("--notes"); notes != options.end()) input.notes = notes->second;
  input.published_at = utc_timestamp_now();
  auto manifest = make_release_manifest(input, key);
  if (!manifest) return fail(manifest.error());

  const auto output_option = options.find("--output");
  // For "out/setup.exe" the default is "out/latest.json"; for a bare "setup.exe" the parent path
  // is empty and the file lands in the current directory.
  const std::filesystem::path output = output_option != options.end()
                                           ? std::filesystem::path(output_option->second)
                                           : input.installer.parent_path() / "latest.json";
  if (auto written = storage::write_file_atomically(output, manifest_text(*manifest)); !written) {
    return fail("cannot write " + output.string() + ": " + written.error());
  }
  // front() is valid because make_release_manifest puts one asset into each manifest it returns.
  const auto& asset = manifest->assets.front();
  std::fprintf(stdout, "%s: version %s, %s, %llu bytes, sha256 %s\n", output.string().c_str(),
               manifest->version.c_str(), asset.name.c_str(),
               static_cast<unsigned long long>(asset.size), asset.sha256.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "keypair") {
    const auto options = parse_options(argc, argv, {"--key-file"});
    return options ? keypair(*options) : 2;
  }
  if (command == "sign") {
    const auto options = parse_options(
        argc, argv, {"--installer", "--version", "--base-url", "--key-file", "--notes", "--output"});
    return options ? sign(*options) : 2;
  }
  std::fputs(kUsage.data(), stderr);
  return 2;
}
