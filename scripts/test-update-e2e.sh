#!/usr/bin/env bash
# The self-update carried out end to end under Wine, with the installer and the release tool:
#
# 1. A key pair made for this run (never the product's), and two test releases built around it
#    (installer/CMakeLists.txt): A with the project's version, B one patch later, both trusting
#    that key. B's installer is signed by quorin-release into an update folder served by the
#    PowerShell double's fetch and download (QUORIN_TEST_WEB_ROOT); a second folder serves the
#    same manifest with one byte of the installer changed.
# 2. In a Wine session (scripts/wine-session.sh): A is installed silently and started; offered the
#    tampered B, its check offers it, its background download refuses it and deletes it, and its
#    quit starts nothing. Started again and offered B, its check offers B, the background download
#    verifies it, the tray's quit installs it with "/P", and the dock that starts afterwards
#    reports B's version; the user's config.json and library are untouched. Then A's installer,
#    run over that dock, closes it, installs and starts A again; last, the uninstaller closes the
#    dock and removes the program, its shortcut and its log-on entry, and keeps the user's data.
#
# Needs the Linux build (build/ci: quorin-release) and a configured Windows build (build/windows).
# Prints the figures: the installer's size, the install time, and the update's timeline.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/windows"
work="$root/build/update-e2e"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
fail() {
  echo "update e2e: FAILED: $*" >&2
  exit 1
}

if [[ "${QD_WINE_SESSION:-}" != 1 ]]; then
  tool="$root/build/ci/quorin-release"
  [[ -x "$tool" ]] || fail "$tool is missing: build the Linux preset (ci) first"
  [[ -f "$build/CMakeCache.txt" ]] || fail "$build is not configured: cmake --preset windows"

  # The test key lives outside the work tree (the tool refuses a key file inside one) and only
  # until B is signed.
  keys="$(mktemp -d)"
  trap 'rm -rf "$keys"' EXIT
  public_key="$("$tool" keypair --key-file "$keys/update-test.key" 2>/dev/null)"

  started=$(now_ms)
  cmake --preset windows -DQD_UPDATE_TEST_PUBLIC_KEY="$public_key" >/dev/null
  cmake --build --preset windows --target update-test-releases qd_wine_helper qd_powershell_double
  echo "update e2e: test releases A and B built in $(($(now_ms) - started)) ms"

  page_url="$(sed -n 's/^QD_UPDATE_PAGE_URL:STRING=//p' "$build/CMakeCache.txt")"
  folder="${page_url#https://*/}"  # the double serves https://host/PATH as PATH in its root
  installer_a="$(ls "$build"/update-test/a/quorin-dock-*-setup.exe)"
  installer_b="$(ls "$build"/update-test/b/quorin-dock-*-setup.exe)"
  name_b="$(basename "$installer_b")"
  version_b="${name_b#quorin-dock-}"
  version_b="${version_b%-setup.exe}"

  rm -rf "$work"
  mkdir -p "$work/web/$folder" "$work/web-tampered/$folder"
  cp "$installer_b" "$work/web/$folder/"
  "$tool" sign --installer "$work/web/$folder/$name_b" --version "$version_b" \
    --base-url "$page_url" --key-file "$keys/update-test.key" >/dev/null
  rm -rf "$keys"

  # The same manifest with one byte of the installer changed.
  cp "$work/web/$folder/latest.json" "$work/web/$folder/$name_b" "$work/web-tampered/$folder/"
  tampered="$work/web-tampered/$folder/$name_b"
  offset=$(($(stat -c %s "$tampered") / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$tampered" | tr -d ' ')
  printf "\\x$(printf %02x $((byte ^ 1)))" | dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
  cmp -s "$tampered" "$work/web/$folder/$name_b" && fail "the tampered installer equals B's"

  export QD_E2E_INSTALLER_A="$installer_a" QD_E2E_VERSION_B="$version_b" QD_E2E_PAGE_URL="$page_url"
  exec "$root/scripts/wine-session.sh" "${BASH_SOURCE[0]}"
fi

# ---- inside the Wine session -------------------------------------------------------------------

W="$WINELOADER"
helper="$build/tests/windows/helper/qd_wine_helper.exe"
double_bin="$build/tests/windows/powershell_double/bin"
installer_a="$QD_E2E_INSTALLER_A"
version_a="$(basename "$installer_a")"
version_a="${version_a#quorin-dock-}"
version_a="${version_a%-setup.exe}"
version_b="$QD_E2E_VERSION_B"
exe_b="$build/update-test/b/quorin-dock.exe"

windows_variable() { "$W" cmd /c "echo %$1%" </dev/null | tr -d '\r\n'; }
unix_path() { "$W" winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r\n'; }
windows_path() { "$W" winepath -w "$1" </dev/null 2>/dev/null | tr -d '\r\n'; }
sha() { sha256sum "$1" | cut -c1-64; }

install_dir="$(unix_path "$(windows_variable LOCALAPPDATA)\\Programs\\Quorin Dock")"
temp_dir="$(unix_path "$(windows_variable TEMP)")"
data_dir="$(unix_path "$APPDATA")/quorin-dock"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorinDock'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
token="update-e2e-$RANDOM$RANDOM"
export QUORIN_SHELL_TOKEN="$token"
export WINEPATH="$(windows_path "$double_bin")"

registry_value() {  # KEY NAME: the value's data, empty when absent
  "$W" reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# The processes of the installed dock in this session's prefix: those that map its executable
# (the same program may run in other prefixes on this machine).
installed_exe="$(readlink -m "$install_dir")/quorin-dock.exe"
installed_dock_pids() {
  # (processes that end meanwhile make grep report an error: only its findings count)
  { grep -lsF "$installed_exe" /proc/[0-9]*/maps || true; } | cut -d/ -f3
}
no_dock_runs() { [[ -z "$(installed_dock_pids)" ]]; }

# Waits up to $1 seconds for the command to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Calls a command of the dock on $port; sets $status and $body.
ipc() {
  local answer
  answer="$(curl -sS --max-time 60 -X POST -H "Authorization: Bearer $token" \
    -H 'Content-Type: application/json' --data "$2" -w '\n%{http_code}' \
    "http://127.0.0.1:$port/ipc/$1")"
  status="${answer##*$'\n'}"
  body="${answer%$'\n'*}"
}
expect_ok() {
  ipc "$@"
  [[ "$status" == 200 ]] || fail "$1 answered $status: $body"
}

dock_pid=""
dock_log=""
# Starts the installed dock headless, serving the update folder $1.
start_dock() {
  dock_log="$work/dock-$(now_ms).log"
  QUORIN_TEST_WEB_ROOT="$1" "$W" "$install_dir/quorin-dock.exe" --headless \
    </dev/null >"$dock_log" 2>&1 &
  dock_pid=$!
  wait_for 60 grep -qs '^listening on ' "$dock_log" || { cat "$dock_log" >&2; fail "the dock did not start"; }
  port="$(sed -n 's/^listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dock_log" | head -1)"
}

# (an ended child stays a zombie until it is waited for)
dock_has_ended() { [[ ! -e "/proc/$dock_pid" || "$(cut -d' ' -f3 "/proc/$dock_pid/stat" 2>/dev/null)" == Z ]]; }

# The tray's quit, as choosing "Sair do Quorin Dock" does; fails unless the dock ends with 0.
quit_dock_through_tray() {
  wait_for 20 "$W" "$helper" post-command QuorinDockTray 1005 </dev/null ||
    fail "no tray window to quit"
  wait_for 60 dock_has_ended || fail "the dock did not end after the tray's quit"
  local code=0
  wait "$dock_pid" || code=$?
  [[ "$code" == 0 ]] || fail "the tray's quit ended the dock with $code"
}

pending_files() { find "$temp_dir" -maxdepth 1 -name 'quorin-dock-pending-update*' -printf '%f\n' | sort; }

uninstall() {
  [[ -f "$install_dir/uninstall.exe" ]] || return 0
  timeout 120 "$W" "$install_dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || true
  # The uninstaller runs from a copy of itself in the temporary folder and returns at once.
  wait_for 60 test ! -e "$install_dir" || fail "the uninstaller left $(ls "$install_dir")"
}

# ---- a clean start: no earlier installation, no pending update
uninstall
rm -rf "$install_dir"
"$W" reg delete "$uninstall_key" /f </dev/null >/dev/null 2>&1 || true
rm -f "$temp_dir"/quorin-dock-pending-update* "$temp_dir"/quorin-dock-update-setup*

# ---- A installed silently
started=$(now_ms)
timeout 120 "$W" "$installer_a" /S </dev/null >/dev/null 2>&1 || fail "A's installer failed"
install_ms=$(($(now_ms) - started))
[[ -f "$install_dir/quorin-dock.exe" && -f "$install_dir/uninstall.exe" ]] || fail "A is not installed"
shortcut="$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Quorin Dock.lnk' | head -1)"
[[ -n "$shortcut" ]] || fail "no Start-menu shortcut"
[[ "$(registry_value "$uninstall_key" DisplayVersion)" == "$version_a" ]] || fail "no uninstaller registered for $version_a"
[[ -z "$(installed_dock_pids)" ]] || fail "a silent install started the dock"
sha_a="$(sha "$install_dir/quorin-dock.exe")"

# ---- A offered a tampered B: refused, deleted, never started
start_dock "$work/web-tampered"
expect_ok load_config '{}'
config="$(sed 's/"theme":"[^"]*"/"theme":"update-e2e"/' <<<"$body")"
expect_ok save_config "{\"config\":$config}"
expect_ok check_for_updates '{}'
[[ "$body" == *"\"latest_version\":\"$version_b\",\"has_update\":true"* ]] || fail "A was not offered B: $body"
download_url="$(sed -n 's/.*"download_url":"\([^"]*\)".*/\1/p' <<<"$body")"
ipc download_update_silent "{\"downloadUrl\":\"$download_url\"}"
[[ "$status" == 400 && "$body" == *"SHA-256 do arquivo baixado não confere com o assinado."* ]] ||
  fail "the tampered installer was not refused: $status $body"
[[ -z "$(pending_files)" && -z "$(find "$temp_dir" -maxdepth 1 -name '*.part')" ]] ||
  fail "the tampered installer was kept: $(pending_files)"
quit_dock_through_tray
sleep 3
[[ -z "$(installed_dock_pids)" ]] || fail "a dock runs after the quit with a refused update"
[[ "$(sha "$install_dir/quorin-dock.exe")" == "$sha_a" ]] || fail "the refused update changed the program"
echo "update e2e: the tampered installer was refused, deleted and never started"

# The user's data as A leaves it.
sha_config="$(sha "$data_dir/config.json")"
sha_library="$(sha "$data_dir/clipboard_library.json")"

# ---- A offered B: checked, downloaded and verified, installed at quit, B runs
start_dock "$work/web"
t_check=$(now_ms)
expect_ok check_for_updates '{}'
[[ "$body" == *"\"current_version\":\"$version_a\",\"latest_version\":\"$version_b\",\"has_update\":true"* ]] ||
  fail "A was not offered B: $body"
[[ "$body" == *'"auto_update_enabled":true'* ]] || fail "A does not trust the test key: $body"
download_url="$(sed -n 's/.*"download_url":"\([^"]*\)".*/\1/p' <<<"$body")"
expect_ok download_update_silent "{\"downloadUrl\":\"$download_url\"}"
t_pending=$(now_ms)
[[ "$(pending_files)" == $'quorin-dock-pending-update.exe\nquorin-dock-pending-update.json' ]] ||
  fail "no pending update after the download: $(pending_files)"

t_quit=$(now_ms)
touch "$work/quit-marker"
quit_dock_through_tray
# The installer runs with /P, installs and starts the new dock. That dock is not headless: it
# hands its dock window's address, with its own secret, to the browser through a forwarding
# page in the temporary folder (kept for 15 s; under Wine no browser opens it).
forwarded_address() {
  local page
  page="$(ls -t "$temp_dir"/quorin-dock/open-main-*.html 2>/dev/null | head -1)"
  [[ -n "$page" && "$page" -nt "$work/quit-marker" ]] || return 1
  address="$(sed -n 's/.*url=\([^"]*\)".*/\1/p' "$page" | sed 's/&amp;/\&/g')"
  [[ "$address" == *"token="* ]]
}
wait_for 120 forwarded_address || { cat "$dock_log" >&2; fail "no dock started after the update"; }
port="$(sed -n 's/^http:\/\/127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' <<<"$address")"
token="${address##*token=}"
token="${token%%&*}"
expect_ok check_for_updates '{}'
t_installed=$(now_ms)
[[ "$body" == *"\"current_version\":\"$version_b\",\"latest_version\":\"$version_b\",\"has_update\":false"* ]] ||
  fail "the dock that started is not B: $body"
[[ "$(sha "$install_dir/quorin-dock.exe")" == "$(sha "$exe_b")" ]] || fail "the installed program is not B's"
[[ "$(registry_value "$uninstall_key" DisplayVersion)" == "$version_b" ]] || fail "the uninstaller still says $version_a"
[[ "$(sha "$data_dir/config.json")" == "$sha_config" ]] || fail "the update changed config.json"
[[ "$(sha "$data_dir/clipboard_library.json")" == "$sha_library" ]] || fail "the update changed the library"
grep -q '"theme": "update-e2e"' "$data_dir/config.json" || fail "the user's setting is gone"
echo "update e2e: A $version_a updated itself to B $version_b"

# ---- installing over a running dock closes it and starts the new one
expect_ok set_autostart '{"enable":true}'
[[ -n "$(registry_value "$run_key" QuorinDock)" ]] || fail "the dock wrote no log-on entry"
b_pids="$(installed_dock_pids)"
started=$(now_ms)
timeout 120 "$W" "$installer_a" /S </dev/null >/dev/null 2>&1 || fail "A's installer failed over B"
reinstall_ms=$(($(now_ms) - started))
[[ "$(sha "$install_dir/quorin-dock.exe")" == "$sha_a" ]] || fail "the installer did not replace B"
a_pids="$(installed_dock_pids)"
for pid in $b_pids; do
  # (an ended process whose parent has gone may linger as a zombie, without a command line)
  grep -qx "$pid" <<<"$a_pids" && fail "the installer left the running dock $pid"
done
[[ -n "$a_pids" ]] || fail "the installer did not start the dock again"
echo "update e2e: installing over the running dock closed it and started the new one"

# ---- uninstalling closes the running dock, removes the program, its shortcut and log-on entry
uninstall
wait_for 20 no_dock_runs || fail "the uninstaller left the dock running"
[[ ! -e "$shortcut" ]] || fail "the uninstaller left the shortcut"
[[ -z "$(registry_value "$run_key" QuorinDock)" ]] || fail "the uninstaller left the log-on entry"
"$W" reg query "$uninstall_key" </dev/null >/dev/null 2>&1 && fail "the uninstaller left its registration"
[[ "$(sha "$data_dir/config.json")" == "$sha_config" ]] || fail "the uninstaller changed config.json"
[[ "$(sha "$data_dir/clipboard_library.json")" == "$sha_library" ]] || fail "the uninstaller changed the library"
echo "update e2e: the uninstaller removed the program and kept the user's data"

product_installer="$build/quorin-dock-$version_a-setup.exe"
if [[ -f "$product_installer" ]]; then
  echo "update e2e: the product's installer is $(stat -c %s "$product_installer") bytes"
fi
echo "update e2e: test installer $(stat -c %s "$installer_a") bytes (zlib); installed in $install_ms ms, over a running dock in $reinstall_ms ms"
echo "update e2e: check -> pending $((t_pending - t_check)) ms; quit -> B answering $((t_installed - t_quit)) ms; check -> B answering $((t_installed - t_check)) ms"
