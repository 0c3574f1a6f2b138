#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine:
#
#   scripts/bootstrap.sh          everything the build, the dock and every test need
#   scripts/bootstrap.sh --run    only what building and running the dock on Linux needs
#
# Safe to run again: packages already present are not fetched twice, and the web
# dependencies are installed from the lock file only when it changed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

run_only=0
case "${1:-}" in
  "") ;;
  --run) run_only=1 ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

# The Linux dock: its build, its libraries, the browser that shows its pages, and the text
# recognition of the simulated desktop.
run_packages=(
  # build; ccache lets the builds of one machine (CI's fresh clones included) share compiled objects
  build-essential cmake ninja-build pkg-config git ca-certificates ccache
  # C++ libraries
  libsodium-dev libbrotli-dev libspdlog-dev libfmt-dev libasio-dev libcpp-httplib-dev
  libicu-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  # text recognition behind the simulated desktop, and the browser of the browser front
  tesseract-ocr tesseract-ocr-por tesseract-ocr-eng chromium fonts-dejavu-core
  # the emoji in the interface's texts (📋 💡 🔍 📁), drawn in colour instead of empty boxes
  fonts-noto-color-emoji
)
# The tests, the benchmarks and the Windows build on top of that.
test_packages=(
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev clang libclang-rt-14-dev
  # the Windows build, and its libraries cross-built from Debian's source packages
  # (scripts/mingw-deps.sh: apt-get source needs dpkg-dev; libsodium's build needs autoreconf)
  g++-mingw-w64-x86-64-posix dpkg-dev autoconf automake libtool
  # the Windows tests run under Wine, on a display of their own (scripts/wine-session.sh), and
  # the Windows end-to-end run types into it
  wine wine64 xvfb xdotool
  # instruction counts of the records benchmark (callgrind)
  valgrind
  # test images with known text for the text recognition tests
  libfreetype-dev libpng-dev
  # whole-run timing
  hyperfine
  # the Windows installer (makensis), and the locale sources its language test builds from
  nsis locales
)
debian_packages=("${run_packages[@]}")
((run_only)) || debian_packages+=("${test_packages[@]}")

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Source packages of the same archive, for the libraries the Windows build cross-builds: one
# deb-src entry per deb entry of Debian's own list, with the same addresses, suites and keys.
debian_sources=/etc/apt/sources.list.d/debian.sources
source_entries=/etc/apt/sources.list.d/quorin-deb-src.sources
if ((!run_only)) && [ -f "$debian_sources" ] && [ ! -f "$source_entries" ] && ! grep -q '^Types:.*deb-src' "$debian_sources"; then
  echo "bootstrap: adding the deb-src entries of $debian_sources"
  sed -E 's/^Types:.*/Types: deb-src/' "$debian_sources" | "${sudo_cmd[@]}" tee "$source_entries" >/dev/null
  "${sudo_cmd[@]}" apt-get update -q
fi

missing=()
for pkg in "${debian_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# Web dependencies, from the lock file only.
if [ -f "$root/ui/package-lock.json" ]; then
  stamp="$root/ui/node_modules/.bootstrap-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$root/ui/package-lock.json" "$stamp"; then
    (cd "$root/ui" && npm ci --no-audit --no-fund </dev/null)
    cp "$root/ui/package-lock.json" "$stamp"
  fi
fi

# The rest serves the Windows build and the tests only.
((run_only)) && exit 0

# The WebView2 SDK of the Windows build: a NuGet package restored with the .NET SDK into the
# machine's cache (scripts/webview2-sdk.sh). Only the Windows build needs it.
if command -v dotnet >/dev/null 2>&1; then
  "$root/scripts/webview2-sdk.sh"
else
  echo "bootstrap: no .NET SDK (dotnet) here; the Windows build will lack the WebView2 SDK" >&2
fi

# The real PowerShell engine for the tests (the PowerShell .NET global tool, pinned): it parses
# every script the dock carries and runs the portable ones (tests/powershell). Windows itself runs
# Windows PowerShell 5.1. Installed once per machine into its cache and linked as build/pwsh.
pwsh_version=7.6.9
pwsh_dir="${QD_DEPS_CACHE:-/var/cache/quorin-dock}/pwsh-$pwsh_version"
if command -v dotnet >/dev/null 2>&1; then
  if [ ! -x "$pwsh_dir/pwsh" ]; then
    mkdir -p "$(dirname "$pwsh_dir")"
    (
      flock 9
      if [ ! -x "$pwsh_dir/pwsh" ]; then
        # Installed beside its place and renamed into it, so that a broken run leaves nothing.
        scratch="$(mktemp -d "$pwsh_dir.XXXXXX")"
        echo "bootstrap: installing the PowerShell $pwsh_version global tool"
        DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
          dotnet tool install PowerShell --version "$pwsh_version" --tool-path "$scratch" </dev/null
        rm -rf "$pwsh_dir"
        mv "$scratch" "$pwsh_dir"
      fi
    ) 9>"$pwsh_dir.lock"
  fi
  mkdir -p "$root/build"
  ln -sfn "$pwsh_dir" "$root/build/pwsh"
else
  echo "bootstrap: no .NET SDK (dotnet) here; the scripts' tests in PowerShell will be skipped" >&2
fi
