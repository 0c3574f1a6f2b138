#!/usr/bin/env bash
# The dock's executable as a person or a script meets it, on Linux or under Wine:
#
#   program_test.sh VERSION PROGRAM [HELPER]
#
# --help and --version answer on standard output and start nothing; a wrong command line is
# refused with exit code 2 and the usage on standard error; the usage names only the options of
# this build. Then the dock is started with --headless and quit (SIGTERM on Linux; on Windows the
# tray's quit, posted by the Wine tests' HELPER program): it prints one line, `listening on ...`,
# to the standard output its parent passed, and its log file records the start with its version
# and front, and the quit. Under Wine that line is all it writes there: its log goes to the file.
set -euo pipefail
version="$1"
program="$2"
helper="${3:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

windows=0
run=()
if [[ "$program" == *.exe ]]; then
  windows=1
  run=("$here/../../scripts/wine-run.sh")
fi
windows_path() { echo "Z:${1//\//\\}"; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/state"
# The dock's data stays in the scratch folder, and so does its log on Linux. On Windows the log
# is in the user's local application data, which Wine takes from its prefix: the test's own.
if ((windows)); then
  export APPDATA
  APPDATA="$(windows_path "$scratch/data")"
  local_app_data="$("${run[@]}" cmd /c 'echo %LOCALAPPDATA%' </dev/null 2>/dev/null | tr -d '\r\n')"
  log_folder="$("${run[@]}" winepath -u "$local_app_data\\com.quorin.dock\\logs" </dev/null 2>/dev/null)"
  rm -f "$log_folder"/quorin-dock*.log
else
  export APPDATA="$scratch/data" XDG_STATE_HOME="$scratch/state"
  log_folder="$scratch/state/com.quorin.dock/logs"
fi
log_file="$log_folder/quorin-dock.log"

usage="usage: quorin-dock [--headless] [--port N] [--sim-control] [--help] [--version]"
((windows)) && usage="usage: quorin-dock [--headless] [--port N] [--help] [--version]"

# code|arguments (one string, split on spaces)|standard output's first line|standard error's
cases=(
  "0|--version|quorin-dock $version|"
  "0|--help|$usage|"
  "0|--headless --help|$usage|"
  "2|--port x||quorin-dock: invalid port \`x\`"
  "2|--headless --port||quorin-dock: --port needs a port number"
  "2|--bogus||quorin-dock: unknown argument \`--bogus\`"
)
((windows)) && cases+=("2|--sim-control||quorin-dock: --sim-control needs the simulated desktop of the Linux build")

for case in "${cases[@]}"; do
  IFS='|' read -r code arguments out err <<<"$case"
  read -ra args <<<"$arguments"
  status=0
  timeout 60 "${run[@]}" "$program" "${args[@]}" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  # (Wine may add its own diagnostics on standard error: only the program's lines count)
  first_out="$(head -1 "$scratch/out" | tr -d '\r')"
  [[ "$status" == "$code" ]] || fail "$arguments: exit code $status, not $code"
  [[ "$first_out" == "$out" ]] || fail "$arguments: standard output begins '$first_out', not '$out'"
  if [[ -n "$err" ]]; then
    grep -qxF "$err" "$scratch/err" || fail "$arguments: standard error lacks '$err': $(cat "$scratch/err")"
    grep -qxF "$usage" "$scratch/err" || fail "$arguments: standard error lacks the usage"
  fi
done
grep -q -- "--sim-control" <<<"$("${run[@]}" "$program" --help </dev/null 2>/dev/null)" &&
  ((windows)) && fail "--help names --sim-control, which this build refuses"
[[ -e "$log_file" ]] && fail "--help or --version started the dock (it wrote a log)"

# ---- a start and a quit
"${run[@]}" "$program" --headless --port 0 >"$scratch/out" 2>"$scratch/err" </dev/null &
dock=$!
for _ in $(seq 600); do
  grep -qs '^listening on http://127\.0\.0\.1:[0-9]*' "$scratch/out" && break
  kill -0 "$dock" 2>/dev/null || break
  sleep 0.1
done
grep -qs '^listening on ' "$scratch/out" || fail "the dock did not print its address: $(cat "$scratch/err")"
if ((windows)); then
  # The tray window exists once the setup has run, a moment after the address.
  for _ in $(seq 100); do
    "${run[@]}" "$helper" post-command QuorinDockTray 1005 </dev/null >/dev/null 2>&1 && break
    sleep 0.2
  done
else
  kill -TERM "$dock"
fi
status=0
timeout 60 tail --pid="$dock" -f /dev/null || fail "the dock did not end"
wait "$dock" || status=$?
[[ "$status" == 0 ]] || fail "the dock ended with $status"
if ((windows)); then
  [[ "$(tr -d '\r' <"$scratch/out" | grep -cv '^$')" == 1 ]] ||
    fail "the windowed program wrote more than its address to standard output: $(cat "$scratch/out")"
fi
grep -qF "Quorin Dock $version starts: the browser front serves the pages, as --headless or --port asked" "$log_file" ||
  fail "the log does not record the start: $(cat "$log_file" 2>/dev/null)"
grep -qF "Quorin Dock quits with exit code 0" "$log_file" ||
  fail "the log does not record the quit: $(cat "$log_file" 2>/dev/null)"

((failures == 0)) || exit 1
echo "the command line, the start and the quit behave"
