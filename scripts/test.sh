#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

./scripts/bootstrap.sh

echo "== build (warnings are errors; builds and embeds the interface too)"
cmake --preset ci >/dev/null
cmake --build --preset ci

echo "== every other preset configures (the ones CI does not build)"
for preset in $(cmake --list-presets | sed -n 's/^ *"\([^"]*\)".*/\1/p'); do
  case "$preset" in
    ci | windows | release) ;;  # built below, the release one by the run command
    *) cmake --preset "$preset" >/dev/null ;;
  esac
done

echo "== C++ tests"
ctest --preset ci -j"$(nproc)"

echo "== Windows executable (mingw-w64, WebView2 front included; libraries cross-built once per machine)"
./scripts/mingw-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
echo "quorin-dock.exe: $(stat -c %s build/windows/quorin-dock.exe) bytes"

echo "== Windows tests and the Windows end to ends under Wine (private prefix, Xvfb, warm wineserver; the native front through the WebView2 runtime double)"
# One suite at a time: the suites share one Wine desktop (foreground, clipboard, hot keys).
./scripts/wine-session.sh bash -c '
  set -e
  ctest --preset windows -j1
  cd ui && npx playwright test -c playwright.wine.config.ts
  npx playwright test -c playwright.native.config.ts'
# Wine's end of the session leaves its session unfit for more: a session of its own, last.
./scripts/wine-session.sh bash -c 'cd ui && QD_WINE_END_SESSION=1 npx playwright test -c playwright.wine.config.ts'

echo "== interface: unit tests"
(cd ui && npm test)

echo "== end to end: the built executables in Debian's chromium"
(cd ui && QUORIN_BUILD_DIR="$root/build/ci" npx playwright test)

echo "== the self-update end to end under Wine: installer, signed manifest, update and uninstall"
./scripts/test-update-e2e.sh

echo "== the README's run command and release steps, as a user types them"
./scripts/test-readme-commands.sh
