#!/usr/bin/env bash
# Runs one command inside a Wine session of the project and ends the session afterwards:
#
#   scripts/wine-session.sh COMMAND [ARGS...]
#
# The session is
# - a private 64-bit prefix, build/wine-prefix (or QD_WINEPREFIX), created once with
#   `wineboot -i` and reused while the installed Wine keeps its version;
# - an Xvfb display of its own, on a display number Xvfb picks free, with Wine's virtual desktop
#   covering it;
# - one wineserver kept warm (-p) for the whole command, so that every Windows program of the run
#   starts in a fraction of a second, and ended (-k) when the command ends, fails or is stopped;
# - WINEDEBUG=-all, and Wine's 64-bit loader used directly (wine32 is not installed);
# - APPDATA of its own: Wine's per-user value is taken out of the registry, so that APPDATA comes
#   from the environment; the session points it at C:\quorin-session\AppData, emptied at each
#   start, and a program started from the session may name another one;
# - the PowerShell double of the test tree, when built, in place of Wine's powershell.exe.
#
# Inside the command: WINEPREFIX, DISPLAY, WINELOADER, WINESERVER, APPDATA and QD_WINE_SESSION=1
# are set, and scripts/wine-run.sh runs a Windows program there. One session at a time holds a
# prefix; a second one waits for the first.
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${QD_WINEPREFIX:-$root/build/wine-prefix}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
for tool in "$WINELOADER" "$WINESERVER" /usr/bin/Xvfb; do
  [[ -x "$tool" ]] || { echo "wine-session: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done

mkdir -p "$(dirname "$WINEPREFIX")"
# The lock is fd 9 of this script alone: the programs it starts close it, so that a server
# left behind never holds the prefix.
exec 9>"$WINEPREFIX.lock"
flock 9

xvfb_pid=""
# The Wine programs (run by Wine's loader) that run in this session's prefix.
prefix_processes() {
  local entry
  for entry in /proc/[0-9]*; do
    [[ "$(readlink "$entry/exe" 2>/dev/null)" == /usr/lib/wine/* ]] || continue
    tr '\0' '\n' <"$entry/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "${entry#/proc/}"
  done
  return 0
}
end_prefix_processes() {
  local left
  left="$(prefix_processes)"
  [[ -z "$left" ]] && return 0
  # shellcheck disable=SC2086
  kill $left 2>/dev/null || true
  sleep 1
  left="$(prefix_processes)"
  # shellcheck disable=SC2086
  [[ -n "$left" ]] && kill -9 $left 2>/dev/null || true
  return 0
}
session_dir="$(mktemp -d "${TMPDIR:-/tmp}/quorin-wine-session.XXXXXX")"
end_session() {
  local code=$?
  trap - EXIT INT TERM
  "$WINESERVER" -k >/dev/null 2>&1 || true
  # -k asks the server to end its programs; wait for them and the server to be gone.
  timeout 20 "$WINESERVER" -w >/dev/null 2>&1 || true
  # A server that crashed leaves its programs behind, holding their output pipes open: end every
  # process that still runs in this session's prefix.
  end_prefix_processes
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$session_dir"
  exit "$code"
}
trap end_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number it chose once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
  3>"$session_dir/display" </dev/null >"$session_dir/xvfb.log" 2>&1 9>&- &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$session_dir/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$session_dir/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$session_dir/display" ]] || { echo "wine-session: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$session_dir/display")"

# The prefix belongs to the Wine version and the settings that made it; others get a new one.
prefix_kind="$("$WINELOADER" --version), virtual desktop 1280x800, Windows 10"
stamp="$WINEPREFIX/.quorin-prefix"
if [[ "$(cat "$stamp" 2>/dev/null)" != "$prefix_kind" ]]; then
  started=$(date +%s%N)
  if [[ -d "$WINEPREFIX" && -n "$(ls -A "$WINEPREFIX")" && ! -e "$WINEPREFIX/system.reg" ]]; then
    echo "wine-session: $WINEPREFIX is not a Wine prefix; not replacing it" >&2
    exit 1
  fi
  rm -rf "$WINEPREFIX"
  # No Mono or Gecko: their installers would ask for a download.
  WINEDLLOVERRIDES="mscoree,mshtml=" "$WINELOADER" wineboot -i </dev/null >/dev/null 2>&1 9>&-
  "$WINESERVER" -w
  # Wine's virtual desktop: Wine places, shows and focuses its windows itself, as Windows does,
  # instead of waiting for a window manager that Xvfb does not have.
  "$WINELOADER" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
    </dev/null >/dev/null 2>&1 9>&-
  "$WINELOADER" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f \
    </dev/null >/dev/null 2>&1 9>&-
  # The Windows the dock is made for (Debian's Wine says Windows 7 otherwise, which its
  # installer refuses).
  "$WINELOADER" reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null >/dev/null 2>&1 9>&-
  "$WINESERVER" -w
  echo "$prefix_kind" >"$stamp"
  echo "wine-session: created the prefix $WINEPREFIX in $((($(date +%s%N) - started) / 1000000)) ms" >&2
fi

# The dock starts Windows PowerShell by its full path in the system folder. Wine's own there only
# exits; the PowerShell double of the test tree, when built, takes its place for the session
# (tests/windows/powershell_double/README.md). WINEDLLOVERRIDES=powershell.exe=b still starts
# Wine's built-in program.
double="$root/build/windows/tests/windows/powershell_double/bin/powershell.exe"
if [[ -f "$double" ]]; then
  install -D -m 755 "$double" "$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0/powershell.exe"
fi

"$WINESERVER" -p 9>&-
# Wine writes the user's APPDATA into the registry each time its server starts, over what the
# environment says; the session's first program takes it out again. (Wine finishes that start-up
# before it runs the first program.)
"$WINELOADER" reg delete 'HKCU\Volatile Environment' /v APPDATA /f </dev/null >/dev/null 2>&1 9>&-
rm -rf "$WINEPREFIX/drive_c/quorin-session"
mkdir -p "$WINEPREFIX/drive_c/quorin-session/AppData"
export APPDATA='C:\quorin-session\AppData'
export QD_WINE_SESSION=1

# Not exec: the trap ends the session once the command is done.
"$@" 9>&-
