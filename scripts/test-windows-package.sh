#!/usr/bin/env bash
# Makes the Windows installer and zip and tries them the way their user
# would: the zip must hold the programs and the licence alone. Under wine, in
# a prefix of its own, the installer runs page by page (its finish page
# starts Altrova), then silently over that copy; the uninstall entry's
# values, the icons of the installer and the uninstaller, and the Start-menu
# shortcuts are read; the installed command is run, the window started from
# its shortcut; the uninstaller must take everything away again, from drive
# C: and from the registry.
#
# Needs the Windows build in build-windows/, as scripts/test-windows.sh
# leaves it, and the plain build in build/ (its altrova-convert gives the
# reference document), as the plain stage of scripts/build-and-test.sh
# leaves it; fails at once without them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh xvfb xauth xdotool unzip nsis wine64 icoutils python3 dbus

source scripts/lib/exit.sh
source scripts/lib/wait.sh
source scripts/lib/display.sh
source scripts/lib/wine.sh

work=$(mktemp -d)
at_exit 'rm -rf "$work"'

source scripts/lib/packages.sh
win=$PWD/build-windows
need_build "$win/CMakeCache.txt" "Windows build in $win" "scripts/test-windows.sh"
need_build build/cli/altrova-convert "plain build in build/" "the plain stage of scripts/build-and-test.sh"
make_reference

echo "== Windows installer and zip"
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

# Wine's session is started on the private X server, so that window programs
# started in it show their windows there. Wine's menu builder is left out: it
# would copy the Start-menu entries into the desktop menu of whoever runs
# this. The prefix is made anew for every run.
start_display 1280x1024x24
use_wine_prefix "$win/package-prefix" winemenubuilder.exe=d
rm -rf "$WINEPREFIX"
start_wine_server
make_wine_prefix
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
wait_for 30 "the installer's window" find_setup
find_setup
press() { xdotool windowfocus "$setup_window" key "$1"; }
# Next on the welcome page; the folder page has no Next, so pressing it again
# does nothing there.
next_then_installed() { press alt+n; press Return; test -f "$installed/Uninstall.exe"; }
wait_for 30 "the installer to install" next_then_installed
finish_then_running() { press alt+f; [ -n "$(program_process)" ]; }
wait_for 30 "Finish to start Altrova" finish_then_running
wait "$installer_pid" || fail "the installer ended with exit code $?"
main_window=""
find_main() { main_window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1) && [ -n "$main_window" ]; }
wait_for 30 "the window of the Altrova the installer started" find_main
find_main
check_started_in_documents
main_focused() { xdotool windowfocus "$main_window" && [ "$(xdotool getwindowfocus)" = "$main_window" ]; }
wait_for 30 "the window of the Altrova the installer started to take the focus" main_focused
xdotool key alt+c
no_program() { [ -z "$(program_process)" ]; }
wait_for 30 "the Altrova the installer started to end" no_program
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
wait_for 30 "the Altrova started from the Start menu to end" no_program

"$wine/wine64" "$installed_windows\\Uninstall.exe" /S || fail "the uninstaller ended with exit code $?"
# The uninstaller hands over to its copy in the temporary folder and returns.
wait_for 30 "the uninstaller to remove the programs" test ! -e "$installed"
wait_for 30 "the uninstaller to remove the Start-menu folder" test ! -e "$menu"
! "$wine/wine64" reg query "$uninstall_key" >/dev/null 2>&1 || fail "still listed among the installed programs"
wine_snapshot | diff "$work/wine-before" - || fail "uninstalling did not restore drive C:"
mentions=$(registry_mentions)
[ -z "$mentions" ] || fail "the registry still names Altrova after uninstalling: $mentions"
echo "installed page by page and silently, command and window run, uninstalled; nothing left behind"
