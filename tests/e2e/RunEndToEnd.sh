#!/usr/bin/env bash
# Drives the real program in a real X server (Xvfb) with real key events
# (xdotool): adds the sample log through the open dialog, chooses the output
# through the save dialog, types a description with characters beyond the
# BMP, converts, reads the outcome box, compares the written document byte
# for byte with the expected one, closes with Alt+C and checks the exit code
# and that nothing was written to the home folder. Leaves a screenshot of the
# window in the artifact folder. First of all, a start without any display
# must end at once with one line on standard error and exit code 1.
#
# With --desktops first, runs instead on the desktops users have: window
# managers (openbox, icewm, metacity, mutter, kwin) on small screens and on a
# high-density one, at Qt's scale 1.5 and at Xft.dpi 144, and the Wayland
# compositors (weston, mutter, kwin) with the program native and through
# Xwayland, one of them at scale 2. On each, every start must put the window
# where it belongs as far as that desktop lets a program say; the layout
# tests run in that desktop, and one conversion is made.
#
# With --screen-reader first, runs instead with Orca and AT-SPI (see
# ScreenReader.sh).
#
# Every run gives the program a session bus, as every desktop does: without
# one, D-Bus would start one on demand where it can (with dbus-x11
# installed) and write its address into the program's empty home folder.
#
# Usage: RunEndToEnd.sh [--desktops|--screen-reader] PROGRAM SAMPLE_LOG EXPECTED_KML ARTIFACT_FOLDER [WINDOW_TESTS]
set -euo pipefail

# The session bus, and the services it starts (the AT-SPI bus), live as
# long as this run; they get a home of their own.
if [ -z "${ALTROVA_PRIVATE_BUS:-}" ]; then
  bus_home=$(mktemp -d)
  status=0
  HOME="$bus_home" XDG_CONFIG_HOME="$bus_home/.config" XDG_CACHE_HOME="$bus_home/.cache" \
    XDG_DATA_HOME="$bus_home/.local/share" ALTROVA_PRIVATE_BUS=1 \
    dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$bus_home"
  exit "$status"
fi

desktops=false screen_reader=false
if [ "${1:-}" = --desktops ]; then desktops=true; shift; fi
if [ "${1:-}" = --screen-reader ]; then screen_reader=true; shift; fi
program=$1 sample=$2 expected=$3 artifacts=$4 window_tests=${5:-}
mkdir -p "$artifacts"
work=$(mktemp -d)
library=$(dirname "$0")/../../scripts/lib
source "$library/exit.sh"
source "$library/wait.sh"
source "$library/display.sh"
program_pid="" wm_pid="" session_pid="" bus_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$session_pid" ] && kill "$session_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
at_exit cleanup
# A command that stops the script under set -e says which one it was.
set -E
trap 'fail "line $LINENO stopped the run: $BASH_COMMAND (exit code $?)"' ERR
fail() {
  trap - ERR
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    echo "focus: $focus ($(xdotool getwindowname "$focus" 2>/dev/null || true))" >&2
  fi
  exit 1
}

# A wait that gives up tells the program's last words.
wait_detail='tail -5 "$work/program.log"'

mkdir -p "$work/logs" "$work/out" "$work/home"
cp "$sample" "$work/logs/flight.csv"
output="$work/out/track.kml"
# Typed after the initial line break of the description.
description='Gipfel 😀 & <Grat> 𝄞'

# Types a text into the focused control: characters on the keyboard as keys;
# those beyond the BMP, which xdotool can only type by remapping a key while
# the program may still read the old map, pasted through the clipboard.
type_description() {
  local LC_ALL=C.UTF-8  # characters, not bytes, in the string operations
  local text=$1 piece=""
  while [ -n "$text" ]; do
    local char=${text:0:1}
    text=${text:1}
    if [ "$(printf '%s' "$char" | wc -c)" -lt 4 ]; then
      piece+=$char
      continue
    fi
    [ -z "$piece" ] || xdotool type --delay 20 "$piece"
    piece=""
    printf '%s' "$char" | xclip -selection clipboard -i
    wait_for 20 "the clipboard to hold $char" bash -c '[ "$(xclip -o -selection clipboard -t UTF8_STRING)" = "$1" ]' _ "$char"
    xdotool key ctrl+v
  done
  [ -z "$piece" ] || xdotool type --delay 20 "$piece"
}

# Alt+C closes the window: the program ends with 0 and leaves the home
# folder as empty as it found it.
close_with_alt_c() {
  xdotool key alt+c
  local status=0 left
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status: $(cat "$work/program.log")"
  left=$(cd "$work/home" && find . -mindepth 1 | head -20)
  [ -z "$left" ] || fail "the program wrote into the home folder: $left"
}

if $desktops; then
  source "$(dirname "$0")/Desktops.sh"
  exit 0
fi
if $screen_reader; then
  source "$(dirname "$0")/ScreenReader.sh"
  exit 0
fi

# Without a display: one line on standard error, exit code 1, no abort.
status=0
(
  ulimit -c 0
  cd "$work"
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  export HOME="$work/home"
  exec "$program"
) >"$work/no-display.out" 2>"$work/no-display.err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "without a display the exit code was $status: $(cat "$work/no-display.err")"
[ "$(wc -l <"$work/no-display.err")" -eq 1 ] || fail "without a display stderr was: $(cat "$work/no-display.err")"
grep -qi "display" "$work/no-display.err" || fail "without a display stderr was: $(cat "$work/no-display.err")"
[ ! -s "$work/no-display.out" ] || fail "without a display stdout was: $(cat "$work/no-display.out")"

# A private X server on a free display number, at 96 dpi.
start_display 1600x1000x24 -dpi 96

# The program starts in the log's folder, so the open dialog shows it first.
# Its home folder is a fresh empty one, which it must leave empty.
(
  cd "$work/logs"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  exec "$program"
) >"$work/program.log" 2>&1 &
program_pid=$!

wait_for 20 "the main window" xdotool search --onlyvisible --name '^Altrova 1\.0$'
# Qt may make more than one X window with a caption; the focused one counts.
focused() { [ "$(xdotool getwindowname "$(xdotool getwindowfocus)")" = "$1" ]; }
wait_for 20 "the main window to take the focus" focused "Altrova 1.0"

# The focus starts in the list: Tab reaches Add, Enter presses it.
xdotool key --clearmodifiers Tab Return
wait_for 20 "the open dialog" xdotool search --onlyvisible --name '^Open$'
wait_for 20 "the open dialog to take the focus" focused "Open"
xdotool type --delay 20 "flight.csv"
# The first Enter may only close the name completion list; press again
# until the dialog has closed.
for _ in 1 2 3; do
  xdotool key Return
  sleep 0.5
  xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
done
wait_for 20 "the open dialog to close" bash -c "! xdotool search --onlyvisible --name '^Open\$'"
wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"

# From Add, Tab reaches Output, Close, Convert, then Select: Enter opens the
# save dialog, where the name without extension gets ".kml".
xdotool key Tab Tab Tab Tab Return
wait_for 20 "the save dialog" xdotool search --onlyvisible --name '^Save As$'
wait_for 20 "the save dialog to take the focus" focused "Save As"
xdotool type --delay 10 "${output%.kml}"
for _ in 1 2 3; do
  xdotool key Return
  sleep 0.5
  xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1 || break
done
wait_for 20 "the save dialog to close" bash -c "! xdotool search --onlyvisible --name '^Save As\$'"
wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"

# From Select, Tab reaches Delete, then the description with its caret on the
# second line; Tab on to the check box, where Enter presses Convert.
xdotool key Tab Tab
type_description "$description"
xdotool key Tab Return

wait_for 20 "the outcome box" xdotool search --onlyvisible --name '^Altrova$'
wait_for 20 "the outcome box to take the focus" focused "Altrova"
# Ctrl+C copies the message box's caption and text.
xdotool key ctrl+c
copied() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null | grep -q "Conversion Complete"; }
wait_for 20 "the outcome text on the clipboard" copied
xclip -o -selection clipboard -t UTF8_STRING | grep -qx "Altrova" || fail "the outcome box has another caption"
xdotool key Return
wait_for 20 "the outcome box to close" bash -c "! xdotool search --onlyvisible --name '^Altrova\$'"

cmp "$expected" "$output" || fail "the written document differs from $expected"

wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"
import -window "$(xdotool getwindowfocus)" "$artifacts/main-window.png" || fail "no screenshot"

close_with_alt_c
echo "End-to-end run passed; screenshot in $artifacts/main-window.png"
