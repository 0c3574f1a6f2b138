#!/usr/bin/env bash
# The installer and the uninstaller as a user meets them, under Wine:
#
#   installer_test.sh INSTALLER HELPER
#
# - On a Windows older than 10 version 1703 (Wine says Windows 8.1 to this installer alone) it
#   refuses with exit code 2 and installs nothing.
# - It speaks the system's language: Portuguese on a Brazilian system, English on an English one
#   and on any other.
# - Its last page offers to start the dock; left checked, the box starts it.
# - The uninstaller says that the user's data is kept, and where, and removes the program.
# HELPER is the Wine tests' helper program: it reads the installer's window and presses its
# buttons (WM_COMMAND 1 is the installer's next button, 2 its cancel).
set -euo pipefail
if [[ "${QD_WINE_SESSION:-}" != 1 ]]; then
  exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-session.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
installer="$1"
helper="$2"
W="$WINELOADER"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
wait_for() {  # SECONDS COMMAND...: until the command succeeds
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
windows_path() { echo "Z:${1//\//\\}"; }
texts() { "$W" "$helper" window-texts '#32770' </dev/null 2>/dev/null | tr -d '\r'; }
shows() { texts | grep -qF "$1"; }
press() { "$W" "$helper" post-command '#32770' "$1" </dev/null >/dev/null 2>&1; }
no_installer_window() { ! texts >/dev/null; }

scratch="$(mktemp -d)"
install_dir="$scratch/installed"
install_target="/D=$(windows_path "$install_dir")"
installed_exe="$(readlink -m "$install_dir")/quorin-dock.exe"
dock_pids() { { grep -lsF "$installed_exe" /proc/[0-9]*/maps || true; } | cut -d/ -f3; }
dock_runs() { [[ -n "$(dock_pids)" ]]; }
no_dock_runs() { [[ -z "$(dock_pids)" ]]; }
old_copy="$scratch/quorin-dock-on-windows-8.1-setup.exe"
old_windows_key="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$old_copy")"
installer_pid=""
cleanup() {
  [[ -n "$installer_pid" ]] && kill "$installer_pid" 2>/dev/null
  local pid
  for pid in $(dock_pids); do kill "$pid" 2>/dev/null; done
  "$W" reg delete "$old_windows_key" /f </dev/null >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# ---- an older Windows is refused
cp "$installer" "$old_copy"
"$W" reg add "$old_windows_key" /v Version /d win81 /f </dev/null >/dev/null 2>&1
code=0
timeout 120 "$W" "$old_copy" /S "$install_target" </dev/null >/dev/null 2>&1 || code=$?
[[ "$code" == 2 ]] || fail "on Windows 8.1 the installer ended with $code, not 2"
[[ ! -e "$install_dir" ]] || fail "on Windows 8.1 the installer installed something"

# ---- the system's language
# Wine takes the system's language from the C library's locale: built here, in the scratch
# folder, from the locale sources of Debian's `locales`.
mkdir -p "$scratch/locales"
for locale in pt_BR de_DE; do
  localedef -i "$locale" -f UTF-8 "$scratch/locales/$locale.UTF-8" ||
    fail "the locale $locale cannot be built (Debian's locales package)"
done
languages=(
  "C.UTF-8|Choose Install Location"
  "pt_BR.UTF-8|Escolha o Local da Instalação"
  "de_DE.UTF-8|Choose Install Location"
)
for case in "${languages[@]}"; do
  IFS='|' read -r locale title <<<"$case"
  LOCPATH="$scratch/locales" LC_ALL="$locale" "$W" "$installer" "$install_target" </dev/null >/dev/null 2>&1 &
  installer_pid=$!
  wait_for 60 shows "$title" || fail "$locale: the installer's first page is not '$title': $(texts)"
  press 2
  wait_for 30 no_installer_window || fail "$locale: the installer did not close"
  wait "$installer_pid" || true
  installer_pid=""
done

# ---- installing, and the offer to start the dock

LC_ALL=C.UTF-8 "$W" "$installer" "$install_target" </dev/null >/dev/null 2>&1 &
installer_pid=$!
wait_for 60 shows "Choose Install Location" || fail "no first page: $(texts)"
press 1
wait_for 120 shows "&Start Quorin Dock now" || fail "the last page offers no start: $(texts)"
no_dock_runs || fail "the dock started before the last page"
press 1
code=0
timeout 60 tail --pid="$installer_pid" -f /dev/null || fail "the installer did not end"
wait "$installer_pid" || code=$?
installer_pid=""
[[ "$code" == 0 ]] || fail "the installer ended with $code"
[[ -f "$install_dir/quorin-dock.exe" ]] || fail "nothing installed"
wait_for 60 dock_runs || fail "the checked box did not start the dock"

# ---- the uninstaller keeps the user's data, and says where
data_folder="$("$W" cmd /c 'echo %APPDATA%' </dev/null 2>/dev/null | tr -d '\r\n')\\quorin-dock"
# (the uninstaller runs a copy of itself from the temporary folder; this one returns at once)
"$W" "$install_dir/uninstall.exe" </dev/null >/dev/null 2>&1 || true
wait_for 60 shows "Uninstall Quorin Dock" || fail "no uninstaller page: $(texts)"
shows "Your settings and clipboard library are kept in $data_folder" ||
  fail "the uninstaller does not say where the data is kept: $(texts)"
press 1
wait_for 60 test ! -e "$install_dir/quorin-dock.exe" || fail "the uninstaller left the program"
wait_for 30 no_dock_runs || fail "the uninstaller left the dock running"
press 1  # its last page's close button
wait_for 30 no_installer_window || fail "the uninstaller did not close"

((failures == 0)) || exit 1
echo "the installer refuses old Windows, speaks the system's language, offers the start; the uninstaller keeps the data"
