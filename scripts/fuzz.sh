#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, ASan + UBSan) and runs the records fuzzer for
# a bounded time: ./scripts/fuzz.sh [seconds] (default 60). The working corpus is kept in
# fuzz/corpus-work between runs; it starts from the seeds and the test fixtures. A crash leaves
# its input in fuzz/corpus-work/artifacts and makes the script fail.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target records_fuzz

corpus="$root/fuzz/corpus-work/records"
artifacts="$root/fuzz/corpus-work/artifacts/"
mkdir -p "$corpus" "$artifacts"

echo "== fuzzing the record readers for ${seconds}s"
"$root/build/fuzz/fuzz/records_fuzz" "$corpus" "$root/fuzz/seeds" "$root/tests/records/fixtures" \
  -dict="$root/fuzz/records.dict" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -artifact_prefix="$artifacts" -print_final_stats=1
