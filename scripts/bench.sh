#!/usr/bin/env bash
# Builds the optimised ci preset and runs every benchmark program in bench/.
# Extra arguments go to each program, e.g. ./scripts/bench.sh --benchmark_min_time=1
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset ci >/dev/null
cmake --build --preset ci

for program in "$root"/build/ci/bench/*_bench; do
  echo "== $(basename "$program")"
  "$program" "$@"
done

# The browser front's whole-run scripts (Node, Debian's chromium): a page's calls under slow
# clients, memory under unread event streams, first paint against a one-paragraph page.
for script in slow_clients event_memory first_paint; do
  echo "== $script.mjs"
  node "$root/bench/$script.mjs" "$root/build/ci"
done
