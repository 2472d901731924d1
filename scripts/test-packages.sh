#!/usr/bin/env bash
# Makes the packages a user installs and tries each the way its user would.
#   Debian: the package from the plain build (build/), checked by lintian,
#   its copyright file held to LICENSE, installed with apt-get, its window
#   started under Xvfb and closed with Alt+C, its command run on the sample
#   log, then purged: no file of it may stay behind. Needs root, or sudo; a
#   machine with altrova already installed is refused rather than changed.
#   Windows: the installer and the zip from the Windows build
#   (build-windows/, made by scripts/test-windows.sh); the zip must hold the
#   programs and the licence alone. Under wine, in a prefix of its own, the
#   installer runs page by page (its finish page starts Altrova), then
#   silently over that copy; the uninstall entry's values, the icons of the
#   installer and the uninstaller, and the Start-menu shortcuts are read; the
#   installed command is run, the window started from its shortcut; the
#   uninstaller must take everything away again, from drive C: and from the
#   registry.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh lintian dpkg-dev file xvfb xauth xdotool unzip nsis wine64 icoutils python3

sample=$PWD/samples/flight.csv
work=$(mktemp -d)
xvfb_pid="" deb_installed=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # A failed check still takes the package away again.
  [ -n "$deb_installed" ] && as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q altrova >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Polls a condition for at most a bound; for what a program or server
# delivers later, never as a measure of speed.
wait_for() {
  local what=$1; shift
  for _ in $(seq 1 300); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "gave up waiting for $what"
}

# A private X server, started once, for the window programs; its display
# name in $display.
display=""
start_xvfb() {
  [ -n "$xvfb_pid" ] && return
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for "Xvfb to start" test -s "$work/display"
  display=":$(head -1 "$work/display")"
}

# Starts a window program (the command and its arguments) on the private X
# server, waits for its main window, gives that the focus (no window manager
# runs there to do it), closes it with Alt+C and checks that the program ends
# with exit code 0.
start_and_close() {
  start_xvfb
  mkdir -p "$work/home"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    WAYLAND_DISPLAY= "$@" >"$work/window.log" 2>&1 &
  local pid=$! window=""
  main_window() { window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1) && [ -n "$window" ]; }
  focused() { [ "$(DISPLAY=$display xdotool getwindowfocus)" = "$window" ]; }
  wait_for "the main window of $*" main_window
  main_window
  DISPLAY=$display xdotool windowfocus "$window"
  wait_for "the main window of $* to take the focus" focused
  # A check of the running program the caller names in while_shown.
  [ -z "${while_shown:-}" ] || "$while_shown"
  DISPLAY=$display xdotool key alt+c
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$* ended with exit code $status: $(cat "$work/window.log")"
  echo "$*: window shown, closed with exit code 0"
}

# The sample log converted by an installed command must give, byte for byte,
# the document the build's own altrova-convert gives (the tests hold that one
# to the conversion run): same settings, a name beyond ASCII and the BMP.
description='Flug über den Grat 😀 & <Gipfel> 𝄞'
reference=$work/reference.kml
build/cli/altrova-convert --altitude gps --offset 15m --description "$description" -o "$reference" "$sample" ||
  fail "the build's altrova-convert cannot convert the sample"
grep -q "<coordinates>" "$reference" || fail "the reference document has no path"
# check_converts_sample LABEL PATH_FORM COMMAND...: PATH_FORM turns a path
# here into the form the command takes.
check_converts_sample() {
  local label=$1 form=$2; shift 2
  local output=$work/converted.kml status=0
  rm -f "$output"
  "$@" --altitude gps --offset 15m --description "$description" -o "$("$form" "$output")" "$("$form" "$sample")" \
    >"$work/convert.out" 2>"$work/convert.err" || status=$?
  [ "$status" -eq 0 ] || fail "$label ended with exit code $status: $(cat "$work/convert.err")"
  [ ! -s "$work/convert.out" ] && [ ! -s "$work/convert.err" ] || fail "$label printed something on success"
  cmp "$reference" "$output" || fail "$label wrote another document than the build's altrova-convert"
  echo "$label: converts the sample"
}
native_path() { echo "$1"; }
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }

echo "== Debian package"
rm -f build/altrova_*.deb
(cd build && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(echo "$PWD"/build/altrova_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
status=0
lintian --fail-on=error -I --pedantic "$deb" >"$work/lintian.log" 2>&1 || status=$?
echo "lintian says:"
grep -v "running with root privileges" "$work/lintian.log" | sed 's/^/  /' || echo "  nothing"
[ "$status" -eq 0 ] || fail "lintian reports errors"

if dpkg-query -W -f='${Status}' altrova 2>/dev/null | grep -q "installed"; then
  fail "altrova is installed already; this stage installs and purges its own package"
fi
# The folders the package writes into, before it is installed. Caches the
# system rebuilds on any change (icons, menus) are not the package's.
snapshot() {
  local folder
  for folder in /usr/bin /usr/share/applications /usr/share/icons/hicolor /usr/share/doc /usr/share/man/man1; do
    [ ! -d "$folder" ] || find "$folder" ! -name '*.cache'
  done | sort
}
snapshot >"$work/before"
# The package's paths that are not there yet: purging must take them all away.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | while read -r path; do
  [ -z "$path" ] || [ -e "$path" ] || echo "$path"
done | sort >"$work/new"
[ -s "$work/new" ] || fail "every path of the package exists already"
deb_installed=yes
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" ||
  { cat "$work/apt.log"; fail "apt-get install $deb"; }
for path in /usr/bin/Altrova /usr/bin/altrova-convert; do
  [ -x "$path" ] || fail "$path is not installed"
done
for path in /usr/share/applications/altrova.desktop /usr/share/icons/hicolor/scalable/apps/altrova.svg \
  /usr/share/icons/hicolor/48x48/apps/altrova.png /usr/share/man/man1/altrova-convert.1.gz; do
  [ -f "$path" ] || fail "$path is not installed"
done

# The package carries the licence: MIT for the whole tree, with the text of
# LICENSE from its permission notice on.
copyright=/usr/share/doc/altrova/copyright
[ "$(grep '^License:' "$copyright" | sort -u)" = "License: MIT" ] || fail "$copyright names another licence than MIT"
diff <(awk '/^License: MIT$/ { start = NR } { line[NR] = $0 } END { for (i = start + 1; i <= NR; i++) print line[i] }' "$copyright" |
  sed 's/^ //; s/^\.$//') <(sed -n '/^Permission/,$p' LICENSE) || fail "$copyright does not hold the text of LICENSE"

start_and_close /usr/bin/Altrova
check_converts_sample "the installed altrova-convert" native_path /usr/bin/altrova-convert
status=0
/usr/bin/altrova-convert -o "$work/none.kml" "$work/missing.csv" 2>"$work/convert.err" || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$work/convert.err")" = "altrova-convert: Unable to open $work/missing.csv" ] ||
  fail "the installed altrova-convert reports a missing log otherwise: $status $(cat "$work/convert.err")"

as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q altrova >"$work/apt.log" ||
  { cat "$work/apt.log"; fail "apt-get purge altrova"; }
deb_installed=""
! dpkg-query -W -f='${Status}' altrova 2>/dev/null | grep -q "installed" || fail "altrova is still installed"
while read -r path; do
  [ ! -e "$path" ] || fail "$path stayed after purging"
done <"$work/new"
snapshot | diff "$work/before" - || fail "purging did not restore the folders the package wrote into"
echo "altrova installed, run and purged; nothing left behind"

echo "== Windows installer and zip"
win=$PWD/build-windows
[ -f "$win/CMakeCache.txt" ] || fail "no Windows build in $win (scripts/test-windows.sh makes it)"
rm -f "$win"/Altrova-*-win64.*
(cd "$win" && cpack -G NSIS >"$work/cpack.log" && cpack -G ZIP >>"$work/cpack.log") ||
  { cat "$work/cpack.log"; fail "cpack from the Windows build"; }
installer=$(echo "$win"/Altrova-*-win64.exe)
archive=$(echo "$win"/Altrova-*-win64.zip)
version=${installer##*/Altrova-} version=${version%-win64.exe}
# Wine tidies a shortcut's target as it makes the shortcut; the script CPack
# wrote shows what Windows is given.
script=$(echo "$win"/_CPack_Packages/*/NSIS/project.nsi)
[ -f "$script" ] || fail "no installer script in $win/_CPack_Packages"
! grep -n '\\\.\\' "$script" || fail "the installer names a path through .\\"
echo "$(basename "$installer"): $(stat -c %s "$installer") bytes; $(basename "$archive"): $(stat -c %s "$archive") bytes"

# The programs the Windows build makes: the window program and the command;
# the licence goes beside them.
programs=(Altrova.exe altrova-convert.exe)
diff <(printf '%s\n' "${programs[@]}" LICENSE | sort) <(unzip -Z1 "$archive" | sort) ||
  fail "the zip does not hold the programs and the licence alone"
unzip -p "$archive" LICENSE | cmp - LICENSE || fail "the zip's LICENSE is not the project's"

# The installer and the uninstaller show Altrova's icon: the icon group of
# each holds the images of desktop/icons/altrova.ico.
windows_files=tests/packages/windows-files.py
icon=$(python3 "$windows_files" icon desktop/icons/altrova.ico)
check_icon() {
  wrestool -x --type=14 "$2" >"$work/icon.ico" 2>"$work/wrestool.err" || fail "$1 has no icon: $(cat "$work/wrestool.err")"
  [ "$(python3 "$windows_files" icon "$work/icon.ico")" = "$icon" ] || fail "$1 does not show Altrova's icon"
  echo "$1: Altrova's icon"
}
check_icon "the installer" "$installer"

wine=/usr/lib/wine
# Wine's session is started on the private X server, so that window programs
# started in it show their windows there. Wine's menu builder is left out: it
# would copy the Start-menu entries into the desktop menu of whoever runs
# this.
start_xvfb
export WINEPREFIX="$win/package-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
  DISPLAY=$display
stop_wine() { "$wine/wineserver" -k 2>/dev/null && "$wine/wineserver" -w 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT
rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
"$wine/wineserver" -p
"$wine/wine64" wineboot --init >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/Altrova"
installed_windows='C:\Program Files\Altrova'
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Altrova"
menu_windows='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Altrova'
# The documents folder of wine's user, as Linux sees it.
documents=$("$wine/wine64" cmd /c 'echo %USERPROFILE%\Documents' | tr -d '\r')
documents=$(readlink -f "$("$wine/wine64" winepath -u "$documents" | tr -d '\r')")
[ -d "$documents" ] || fail "no documents folder in the wine prefix"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Altrova'
# Wine's own folders and the temporary folder (where the uninstaller runs a
# copy of itself) change on their own.
wine_snapshot() { (cd "$drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort); }
# Every line of the whole registry that names Altrova: key, value or data.
registry_mentions() {
  "$wine/wine64" regedit /E "$(windows_path "$work/registry.reg")" || fail "regedit cannot export the registry"
  iconv -f UTF-16 -t UTF-8 "$work/registry.reg" | tr -d '\r' | grep -i altrova || true
}
[ -z "$(registry_mentions)" ] || fail "the registry of a fresh prefix names Altrova already"
wine_snapshot >"$work/wine-before"

# The Altrova process of this prefix, started by wine: its process id.
program_process() {
  local pid
  for pid in $(pgrep -f 'Altrova\.exe' || true); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return
    fi
  done
}
# Called by start_and_close while the main window is shown: the program
# works in the user's documents folder.
check_started_in_documents() {
  local pid
  pid=$(program_process)
  [ -n "$pid" ] || fail "no Altrova process runs in the prefix"
  [ "$(readlink -f "/proc/$pid/cwd")" = "$documents" ] ||
    fail "Altrova works in $(readlink -f "/proc/$pid/cwd"), not in the documents folder $documents"
}

# Page by page: Next on the welcome page, Install on the folder page, and
# Finish with "Run Altrova" as the finish page offers it, which starts the
# program. Each key is pressed until what it does is seen.
"$wine/wine64" "$installer" >"$work/installer.log" 2>&1 &
installer_pid=$!
setup_window=""
find_setup() { setup_window=$(xdotool search --onlyvisible --name '^Altrova Setup' | head -1) && [ -n "$setup_window" ]; }
wait_for "the installer's window" find_setup
find_setup
press() { xdotool windowfocus "$setup_window" key "$1"; }
# Next on the welcome page; the folder page has no Next, so pressing it again
# does nothing there.
next_then_installed() { press alt+n; press Return; test -f "$installed/Uninstall.exe"; }
wait_for "the installer to install" next_then_installed
finish_then_running() { press alt+f; [ -n "$(program_process)" ]; }
wait_for "Finish to start Altrova" finish_then_running
wait "$installer_pid" || fail "the installer ended with exit code $?"
main_window=""
find_main() { main_window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1) && [ -n "$main_window" ]; }
wait_for "the window of the Altrova the installer started" find_main
find_main
check_started_in_documents
main_focused() { xdotool windowfocus "$main_window" && [ "$(xdotool getwindowfocus)" = "$main_window" ]; }
wait_for "the window of the Altrova the installer started to take the focus" main_focused
xdotool key alt+c
no_program() { [ -z "$(program_process)" ]; }
wait_for "the Altrova the installer started to end" no_program
echo "installer run page by page; its finish page started Altrova in the documents folder"

# Silently, over the copy installed page by page: that one is removed first.
"$wine/wine64" "$installer" /S || fail "the silent installer ended with exit code $?"
[ -z "$(program_process)" ] || fail "the silent installer started Altrova"
for file in "${programs[@]}" LICENSE Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not put $file under Program Files"
done
cmp "$installed/LICENSE" LICENSE || fail "the installed LICENSE is not the project's"
check_icon "the uninstaller" "$installed/Uninstall.exe"

# The entry in the list of installed programs, as reg prints it: each value
# with its type, the size in KiB of what was installed.
"$wine/wine64" reg query "$uninstall_key" >"$work/entry.txt" 2>&1 || fail "not listed among the installed programs"
echo "The uninstall entry:"
tr -d '\r' <"$work/entry.txt" | sed 's/^/  /'
entry() { tr -d '\r' <"$work/entry.txt" | sed -n 's/^    \([^ ]*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2 \3/p'; }
installed_bytes=$(find "$installed" -type f -printf '%s\n' | awk '{ total += $1 } END { print total }')
installed_files=$(find "$installed" -type f | wc -l)
size=$(entry | awk '$1 == "EstimatedSize" && $2 == "REG_DWORD" { print $3 }')
[ -n "$size" ] || fail "the entry has no EstimatedSize as a DWORD"
size=$((size))
# Rounded to whole KiB, as a whole or file by file.
((size >= installed_bytes / 1024 - installed_files && size <= installed_bytes / 1024 + installed_files)) ||
  fail "EstimatedSize $size KiB is not the $installed_bytes bytes installed"
diff <(entry | grep -v '^EstimatedSize ') - <<END || fail "the uninstall entry is not as the list of installed programs reads it"
DisplayIcon REG_SZ $installed_windows\\Altrova.exe,0
DisplayName REG_SZ Altrova
DisplayVersion REG_SZ $version
InstallLocation REG_SZ $installed_windows
NoModify REG_DWORD 0x1
NoRepair REG_DWORD 0x1
Publisher REG_SZ The Altrova developers
QuietUninstallString REG_SZ "$installed_windows\\Uninstall.exe" /S
UninstallString REG_SZ "$installed_windows\\Uninstall.exe"
END

# The Start-menu shortcuts: the program, started in the user's documents
# folder whoever that user is, and the uninstaller.
check_shortcut() {
  diff <(python3 "$windows_files" shortcut "$menu/$1") <(printf '%s\n' "target: $2" "relative path: " "start folder: $3" "arguments: ") ||
    fail "the Start-menu shortcut $1 is not as made"
}
check_shortcut Altrova.lnk "$installed_windows\\Altrova.exe" '%USERPROFILE%\Documents'
check_shortcut Uninstall.lnk "$installed_windows\\Uninstall.exe" "$installed_windows"

check_converts_sample "the installed altrova-convert.exe" windows_path "$wine/wine64" "$installed_windows\\altrova-convert.exe"
# Started as the Start menu starts it.
while_shown=check_started_in_documents start_and_close "$wine/wine64" start /wait "$menu_windows\\Altrova.lnk"
# start returns when the program has ended, its process may linger on a
# moment with the program's file in use.
wait_for "the Altrova started from the Start menu to end" no_program

"$wine/wine64" "$installed_windows\\Uninstall.exe" /S || fail "the uninstaller ended with exit code $?"
# The uninstaller hands over to its copy in the temporary folder and returns.
wait_for "the uninstaller to remove the programs" test ! -e "$installed"
wait_for "the uninstaller to remove the Start-menu folder" test ! -e "$menu"
! "$wine/wine64" reg query "$uninstall_key" >/dev/null 2>&1 || fail "still listed among the installed programs"
wine_snapshot | diff "$work/wine-before" - || fail "uninstalling did not restore drive C:"
mentions=$(registry_mentions)
[ -z "$mentions" ] || fail "the registry still names Altrova after uninstalling: $mentions"
echo "installed page by page and silently, command and window run, uninstalled; nothing left behind"
