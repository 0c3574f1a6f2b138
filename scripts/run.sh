#!/usr/bin/env bash
# Sets up what the dock needs on a fresh Debian 12 machine, builds the dock alone and runs it.
# Arguments are passed to the dock (for example --headless or --port 8765).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

./scripts/bootstrap.sh --run >&2
cmake --preset release >/dev/null
cmake --build --preset release >&2
# The dock keeps its data in "quorin-dock" inside APPDATA (the current folder when unset); on
# Linux that is the user's data folder unless the caller chose one.
export APPDATA="${APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}}"
exec ./build/release/quorin-dock "$@"
