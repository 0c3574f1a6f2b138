#!/usr/bin/env bash
# The self-update carried out end to end under Wine, with the installer and the release tool:
#
# 1. A key pair made for this run (never the product's), and two test releases built around it
#    (installer/CMakeLists.txt): A with the project's version, B one patch later, both trusting
#    that key. B's installer is signed by quorin-release into an update folder served by the
#    PowerShell double's fetch and download (QUORIN_TEST_WEB_ROOT); a second folder serves the
#    same manifest with one byte of the installer changed.
# 2. In a Wine session (scripts/wine-session.sh), as a user whose profile is C:\users\José Müller
#    (installation, data, log, temporary folder and Start menu all in it, and the profile's name
#    as its UTF-8 bytes read in the ANSI code page blocked): A is installed silently into the
#    profile's Programs folder and started; offered the tampered B, its check offers it, its
#    background download refuses it and deletes it, and its quit starts nothing. Started again
#    and offered B, its check offers B, the background download into the profile's temporary
#    folder verifies it, the tray's quit installs it with "/P", and the dock that starts afterwards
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

windows_path() { "$W" winepath -w "$1" </dev/null 2>/dev/null | tr -d '\r\n'; }
sha() { sha256sum "$1" | cut -c1-64; }

# ---- the user's profile: C:\users\José Müller
# Every folder of the user the flow touches is in the profile: the installation (local application
# data), the data (APPDATA), the temporary folder that the update is downloaded to and the
# uninstaller runs from, and the Start menu. A program that handed such a path to Windows as UTF-8
# bytes would reach the garbled folder ("JosÃ© MÃ¼ller", the bytes read in the ANSI code page): a
# file stands there, as a folder a standard user may not create in C:\Users would, so that every
# narrow use fails loudly.
profile_name='José Müller'
profile="C:\\users\\$profile_name"
users_dir="$WINEPREFIX/drive_c/users"
profile_dir="$users_dir/$profile_name"
# The folders of the flow, as Windows programs name them and as this script reaches them.
install_folder="$profile\\AppData\\Local\\Programs\\Quorin Dock"
temp_folder="$profile\\AppData\\Local\\Temp"
install_dir="$profile_dir/AppData/Local/Programs/Quorin Dock"
temp_dir="$profile_dir/AppData/Local/Temp"
data_dir="$profile_dir/AppData/Roaming/quorin-dock"
garbled="$users_dir/$(printf '%s' "$profile_name" | iconv -f latin1 -t utf-8)"
rm -rf "$profile_dir"
mkdir -p "$profile_dir/AppData/Local/Temp" "$profile_dir/AppData/Roaming"
[[ -d "$garbled" ]] && fail "$garbled is a folder"
[[ -e "$garbled" ]] || echo "not a folder" >"$garbled"

# Wine takes the shell folders, TEMP/TMP and the profile's variables from the registry, not from
# the environment a program is started with. They go in through an imported file, in UTF-16 as
# Windows writes them, and go back to Wine's own when the run ends (the prefix is shared with the
# other Wine tests).
reg_string() { local text="${1//\\/\\\\}"; printf '"%s"' "${text//\"/\\\"}"; }
reg_expandable() {  # REG_EXPAND_SZ, written as Windows exports it
  printf 'hex(2):%s' "$(printf '%s\0' "$1" | iconv -f utf-8 -t utf-16le | od -An -v -tx1 |
    tr -s ' \n' ',' | sed 's/^,//; s/,$//')"
}
import_registry() {  # LINES...: imports them as one .reg file
  local file="$work/registry-$(now_ms).reg"
  { printf '\xff\xfe'; printf '%s\r\n' "Windows Registry Editor Version 5.00" "" "$@" |
    iconv -f utf-8 -t utf-16le; } >"$file"
  "$W" reg import "$(windows_path "$file")" </dev/null >/dev/null 2>&1 || fail "reg import $file failed"
}
value() { printf '"%s"=%s' "$1" "$(reg_string "$2")"; }
# The user's folders under HOME (Wine's own: "%USERPROFILE%"), the temporary folder TEMP, and the
# lines of the user's volatile variables.
user_folders() {  # HOME TEMP VOLATILE-LINES...
  local home="$1" temp="$2"
  shift 2
  import_registry \
    '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders]' \
    "\"AppData\"=$(reg_expandable "$home\\AppData\\Roaming")" \
    "\"Local AppData\"=$(reg_expandable "$home\\AppData\\Local")" \
    "\"Programs\"=$(reg_expandable "$home\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs")" \
    "" '[HKEY_CURRENT_USER\Environment]' "$(value TEMP "$temp")" "$(value TMP "$temp")" \
    "" '[HKEY_CURRENT_USER\Volatile Environment]' "$@"
}
wine_user="$("$W" cmd /c 'echo %USERNAME%' </dev/null | tr -d '\r\n')"
[[ -n "$wine_user" && "$wine_user" != *%* ]] || fail "no user name in the prefix"
wine_home="C:\\users\\$wine_user"
# (the session takes APPDATA out of the volatile variables, so that it follows the environment)
trap 'user_folders "%USERPROFILE%" "$wine_home\\Temp" "$(value USERPROFILE "$wine_home")" \
  "$(value LOCALAPPDATA "$wine_home\\AppData\\Local")" "\"APPDATA\"=-"' EXIT
user_folders "$profile" "$temp_folder" "$(value USERPROFILE "$profile")" \
  "$(value LOCALAPPDATA "$profile\\AppData\\Local")" "$(value APPDATA "$profile\\AppData\\Roaming")"
export APPDATA="$profile\\AppData\\Roaming"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorinDock'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
token="update-e2e-$RANDOM$RANDOM"
export QUORIN_SHELL_TOKEN="$token"
export WINEPATH="$(windows_path "$double_bin")"

export_file="$work/export.reg"
export_file_windows="$(windows_path "$export_file")"
registry_value() {  # KEY NAME: the value's data, empty when absent (from an export, in UTF-16)
  rm -f "$export_file"
  "$W" reg export "$1" "$export_file_windows" /y </dev/null >/dev/null 2>&1 || return 0
  iconv -f utf-16 -t utf-8 "$export_file" | tr -d '\r' |
    sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\"/"/g; s/\\\\/\\/g'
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
shortcut="$profile_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorin Dock.lnk"
[[ -f "$shortcut" ]] || fail "no Start-menu shortcut in the profile"
hex() { od -An -v -tx1 | tr -d ' \n'; }
[[ "$(hex <"$shortcut")" == *"$(printf '%s' "$install_folder\\quorin-dock.exe" |
  iconv -f utf-8 -t utf-16le | hex)"* ]] || fail "the shortcut does not name the installed program"
[[ "$(registry_value "$uninstall_key" DisplayVersion)" == "$version_a" ]] || fail "no uninstaller registered for $version_a"
[[ "$(registry_value "$uninstall_key" InstallLocation)" == "$install_folder" ]] ||
  fail "the installation is registered in $(registry_value "$uninstall_key" InstallLocation)"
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
grep -qF "Aplicando atualização pendente $version_b: $temp_folder\\quorin-dock-pending-update.exe" \
  "$profile_dir/AppData/Local/com.quorin.dock/logs/quorin-dock.log" ||
  fail "the profile's log does not say that the update was applied from the profile's temporary folder"
echo "update e2e: A $version_a updated itself to B $version_b"

# ---- installing over a running dock closes it and starts the new one
expect_ok set_autostart '{"enable":true}'
[[ "$(registry_value "$run_key" QuorinDock)" == "\"$install_folder\\quorin-dock.exe\"" ]] ||
  fail "the dock wrote the log-on entry $(registry_value "$run_key" QuorinDock)"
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
[[ -f "$garbled" ]] || fail "$garbled is no longer the file that blocks it"
echo "update e2e: the uninstaller removed the program and kept the user's data"

product_installer="$build/quorin-dock-$version_a-setup.exe"
if [[ -f "$product_installer" ]]; then
  echo "update e2e: the product's installer is $(stat -c %s "$product_installer") bytes"
fi
echo "update e2e: test installer $(stat -c %s "$installer_a") bytes (zlib); installed in $install_ms ms, over a running dock in $reinstall_ms ms"
echo "update e2e: check -> pending $((t_pending - t_check)) ms; quit -> B answering $((t_installed - t_quit)) ms; check -> B answering $((t_installed - t_check)) ms"
