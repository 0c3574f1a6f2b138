#!/usr/bin/env bash
# Installs everything the build, the dock and the tests need on a fresh Debian 12 machine.
# Safe to run again: packages already present are not fetched twice, and the web
# dependencies are installed from the lock file only when it changed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

debian_packages=(
  # build
  build-essential cmake ninja-build pkg-config git ca-certificates
  # C++ libraries
  libsodium-dev libbrotli-dev libspdlog-dev libfmt-dev libasio-dev libcpp-httplib-dev
  libicu-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev clang libclang-rt-14-dev
  # compile check of the Windows implementation of the platform layer
  g++-mingw-w64-x86-64-posix
  # text recognition behind the simulated desktop, and the browser of the browser front
  tesseract-ocr tesseract-ocr-por tesseract-ocr-eng chromium fonts-dejavu-core
  # test images with known text for the text recognition tests
  libfreetype-dev libpng-dev
  # whole-run timing
  hyperfine
  # the Windows installer (makensis)
  nsis
)

missing=()
for pkg in "${debian_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "bootstrap: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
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
