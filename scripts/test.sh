#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

./scripts/bootstrap.sh

echo "== build (warnings are errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci

echo "== C++ tests"
ctest --preset ci -j"$(nproc)"

echo "== Windows compile check of the platform layer"
cmake --preset mingw >/dev/null
cmake --build --preset mingw

echo "== interface: type check, build and unit tests"
(cd ui && npm run build && npm test)
