#!/usr/bin/env bash
# The README's run command and release steps, typed as a user types them:
# - `./scripts/run.sh --headless --port PORT` with a private data folder reaches "listening" and
#   serves the bar's page, then is ended;
# - the release: `cmake --preset release && cmake --build --preset release --target
#   quorin-release`, a throwaway key pair made by `keypair` in a temporary folder outside the work
#   tree, the Windows build's installer signed there by `sign`, and the latest.json it writes read
#   by the dock's own update and download checks (release_check of the test build).
# Needs the Windows build (its installer) and build/ci (release_check).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scratch="$(mktemp -d)"
dock=""
cleanup() {
  [[ -n "$dock" ]] && kill "$dock" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "README commands: $*" >&2
  exit 1
}

# ---- the run command
# A port no one listens on, below the range the system hands out to outgoing connections: the
# dock binds it only after the build (minutes on two cores), and a port of that range may be taken
# meanwhile by any connection the test run makes.
free_port() {
  local port first_ephemeral
  read -r first_ephemeral _ </proc/sys/net/ipv4/ip_local_port_range
  ((first_ephemeral > 20000)) || first_ephemeral=60000
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % (first_ephemeral - 20000)))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}
port="$(free_port)" || fail "no free port found"
mkdir -p "$scratch/data" "$scratch/state"
started=$SECONDS
APPDATA="$scratch/data" XDG_STATE_HOME="$scratch/state" \
  ./scripts/run.sh --headless --port "$port" >"$scratch/out" 2>"$scratch/err" </dev/null &
dock=$!
# The first run builds the dock: allow for a cold build on two cores.
until grep -qsxF "listening on http://127.0.0.1:$port" "$scratch/out"; do
  kill -0 "$dock" 2>/dev/null || fail "the run command ended before it listened: $(tail -20 "$scratch/err")"
  ((SECONDS - started < 1500)) || fail "the run command did not listen within 25 minutes"
  sleep 0.2
done
echo "run command: listening after $((SECONDS - started)) s"

# The bar's page, as the browser the dock opens would ask for it.
node - "http://127.0.0.1:$port/index.html" <<'JS' || fail "the bar's page was not served"
const [address] = process.argv.slice(2);
fetch(address).then(async (answer) => {
  const body = await answer.text();
  const policy = answer.headers.get("content-security-policy") ?? "";
  if (answer.status !== 200 || !body.includes('id="root"') || !policy.includes("script-src")) {
    console.error(`status ${answer.status}, policy '${policy}', body ${body.slice(0, 200)}`);
    process.exit(1);
  }
}, (error) => { console.error(String(error)); process.exit(1); });
JS
kill -TERM "$dock"
status=0
wait "$dock" || status=$?
dock=""
[[ "$status" == 0 ]] || fail "the dock ended with $status after SIGTERM"
[[ -s "$scratch/data/quorin-dock/config.json" ]] || fail "the dock wrote no config.json in the data folder it was given"
echo "run command: served the bar's page and quit"

# ---- the release steps
version="$(sed -n 's/^project(quorin_dock VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
base_url="$(sed -n 's/^ *"UPDATE_PAGE_URL": "\(.*\)",$/\1/p' settings/product.json)"
installer="build/windows/quorin-dock-$version-setup.exe"
[[ -f "$installer" ]] || fail "$installer is missing: the Windows build makes it"
mkdir -p "$scratch/secrets" "$scratch/release"
cp "$installer" "$scratch/release/"

cmake --preset release >/dev/null && cmake --build --preset release --target quorin-release >/dev/null
public_key="$(build/release/quorin-release keypair --key-file "$scratch/secrets/quorin-update.key" 2>/dev/null)"
build/release/quorin-release sign --installer "$scratch/release/quorin-dock-$version-setup.exe" \
  --version "$version" --base-url "$base_url" \
  --key-file "$scratch/secrets/quorin-update.key" --notes "O que mudou" >/dev/null
build/ci/tests/tools/release_check "$scratch/release/latest.json" "$scratch/release/quorin-dock-$version-setup.exe" \
  "$base_url" "$public_key" || fail "the dock would not install the signed release"
