#!/usr/bin/env bash
# Instructions per write of every record in both layouts, the records' writers beside
# nlohmann::json's, counted by callgrind: unlike times, the counts repeat on a loaded machine.
# Each figure is the instructions of N calls of the benchmark's body, divided by N.
#
#   bench/records_instructions.sh [records_bench program] [N]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/ci/bench/records_bench}"
times="${2:-20}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out/counts" "$program" "--count=$times" \
  >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }

# One dump per body: "desc: Trigger: Client Request: NAME" and "totals: INSTRUCTIONS".
for dump in "$out"/counts.*; do
  awk '/^desc: Trigger: Client Request:/ { name = $5 } /^totals:/ { print name, $2 }' "$dump"
done >"$out/table"

awk -v n="$times" '
  { count[$1] = $2 / n }
  END {
    printf "instructions per write (callgrind, %d writes each)\n", n
    printf "  %-10s %-8s %12s %12s %8s\n", "record", "layout", "records", "nlohmann", "ratio"
    split("Library Clip Collection Config Shortcuts Workspace PinnedApp Widget", records, " ")
    split("Compact Pretty", layouts, " ")
    for (r = 1; r <= 8; r++) for (l = 1; l <= 2; l++) {
      ours = count[records[r] "_Write" layouts[l] "_Records"]
      reference = count[records[r] "_Write" layouts[l] "_Nlohmann"]
      if (ours > 0) printf "  %-10s %-8s %12.0f %12.0f %7.2fx\n", records[r], layouts[l], ours, reference, reference / ours
    }
  }' "$out/table"
