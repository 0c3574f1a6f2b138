#!/usr/bin/env bash
# Runs one Windows program under Wine and answers its exit code:
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
#
# Inside a session of scripts/wine-session.sh it uses that session's prefix, display and warm
# wineserver; outside one it opens a session for this program alone. CMake's cross-compiling
# emulator of the Windows build, so that ctest runs the Windows tests through it.
set -euo pipefail

if [[ "${QD_WINE_SESSION:-}" != 1 ]]; then
  exec "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh" "${BASH_SOURCE[0]}" "$@"
fi
exec "$WINELOADER" "$@"
