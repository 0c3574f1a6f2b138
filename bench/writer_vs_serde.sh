#!/usr/bin/env bash
# The clipboard library's writers against serde_json on the same ~1 MB library, compact and
# pretty: each program is a fresh process that writes the library many times and prints the median
# time of one write (bench/library_writer.cpp, bench/serde_peer). The two run in turn, RUNS times
# each, and the ratio of every pair is printed, so that a run whose memory behaves differently
# shows as its own figure. Target: at least 1.5 times serde_json's speed in every run.
#
#   bench/writer_vs_serde.sh [build dir]      (default build/ci; needs cargo and Debian's serde crates)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/ci}" && pwd)"
runs="${RUNS:-9}"

packages=(cargo librust-serde-json-dev librust-serde-derive-dev)
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
    { echo "writer_vs_serde: installing ${packages[*]}"; apt-get install -y -q --no-install-recommends "${packages[@]}" </dev/null >/dev/null; break; }
done

target="$build/serde-peer"
# Debian's own toolchain, whatever else is on PATH.
(cd "$root/bench/serde_peer" && RUSTC=/usr/bin/rustc /usr/bin/cargo build --quiet --release --target-dir "$target")
peer="$target/release/serde_peer"
ours="$build/bench/library_writer"
file="$(mktemp)"
trap 'rm -f "$file"' EXIT
"$ours" --write-file "$file"

echo "run  records compact/pretty ns   serde_json compact/pretty ns   speed (x serde) compact/pretty   faults"
for run in $(seq 1 "$runs"); do
  read -r _ our_compact _ our_pretty _ faults < <("$ours" "$file")
  read -r _ peer_compact _ peer_pretty < <("$peer" "$file")
  awk -v r="$run" -v oc="$our_compact" -v op="$our_pretty" -v pc="$peer_compact" -v pp="$peer_pretty" -v f="$faults" \
    'BEGIN { printf "%3d  %9d %9d        %9d %9d              %5.2f %5.2f                %d\n", r, oc, op, pc, pp, pc/oc, pp/op, f }'
done
