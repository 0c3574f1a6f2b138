#!/usr/bin/env bash
# Builds the optimised ci preset and runs every benchmark: the Google Benchmark programs in
# bench/ (extra arguments go to each, e.g. ./scripts/bench.sh --benchmark_min_time=1), then the
# whole-run measures: the library writers against serde_json, the writers' instruction counts
# under callgrind, the back end's memory over a long run, and the start-up time against the echo
# server.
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
# clients, memory under unread event streams, first paint against a one-paragraph page, the
# dock's frequent calls against the echo server, large libraries and strangers at the cap, and the
# pages' edits and copies over a library of screenshots.
for script in slow_clients event_memory first_paint dock_calls large_library screenshot_library; do
  echo "== $script.mjs"
  node "$root/bench/$script.mjs" "$root/build/ci"
done
echo "== writer_vs_serde"
"$root/bench/writer_vs_serde.sh" "$root/build/ci"
echo "== records_instructions"
"$root/bench/records_instructions.sh" "$root/build/ci/bench/records_bench"
echo "== memory_soak"
"$root/build/ci/bench/memory_soak"
echo "== watcher_cost"
"$root/build/ci/bench/watcher_cost" "$root/build/pwsh/pwsh"
echo "== startup"
node "$root/bench/startup.mjs" "$root/build/ci"
