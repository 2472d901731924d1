#!/usr/bin/env bash
# Runs the Windows program, Altrova.exe, under wine on the desktops users
# have: a fresh wine prefix without the bitmap MS Sans Serif, at 96, 120, 144
# and 192 pixels per inch. At each density WindowProbe.exe checks that the
# window and every control are the design's rectangles scaled by dpi / 96
# (within a pixel; labels at their place, as large as their text), that no
# label's text is wider than the label, and that the whole window lies on the
# screen; then one conversion runs through the open dialog and its document
# is compared byte for byte. At one density the outcome box is checked with
# a very long path and with the empty path: the whole text shows, the caption
# too. Leaves a screenshot of the window at 144 pixels per inch.
#
# Usage: RunWindowsDesktops.sh ALTROVA_EXE PROBE_EXE SAMPLE_LOG EXPECTED_KML EXPECTED_CONTROLS ARTIFACTS WINE_PREFIX
set -euo pipefail

program=$1 probe_exe=$2 sample=$3 expected=$4 expected_controls=$5 artifacts=$6 prefix=$7
failure_shot=windows-desktops-failure.png
source "$(dirname "$0")/WineSession.sh"
screen_width=1600 screen_height=1000
focus_class_is() { [ "$(probe focus | head -1 | cut -d'|' -f1,4)" = "$1" ]; }
keys() { xdotool key --delay 80 "$@"; }

mkdir -p "$work/logs" "$work/out"
cp "$sample" "$work/logs/flight.csv"

start_desktop "${screen_width}x${screen_height}"

# The prefix is as wine makes it, with only the focus setting the tests
# need: no bitmap font is added.
make_session_prefix "making a fresh wine prefix"
[ ! -e "$prefix/drive_c/windows/Fonts/sserife.fon" ] || fail "the prefix holds the bitmap MS Sans Serif"

# Wine takes the density from the registry when a process starts; the wine
# server starts anew for each, so that no process of the last one lingers.
# A persistent server refuses to start, silently, while another holds the
# prefix; then that one is ended too, and the log says so.
new_wine_server() {
  stop_wine_server
  start_wine_server
}
set_dpi() {
  local tries=1
  until new_wine_server; do
    [ "$tries" -lt 10 ] || fail "no new wine server after $tries tries"
    echo "-- a wine server still held the prefix; ending it again"
    tries=$((tries + 1))
  done
  "$wine/wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$wine/wine64" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

start_program() {
  ( cd "$work/logs" && exec "$wine/wine64" "$program" ) >"$work/program.log" 2>&1 &
  program_pid=$!
  wait_for 30 "the main window" xdotool search --onlyvisible --name '^Altrova 1\.0$'
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)"
  wait_for 30 "the focus in the list" focus_class_is "ListBox|"
}
expect_exit_zero() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status: $(cat "$work/program.log")"
}

# Compares the probe's controls with the design scaled to the density: every
# rectangle within a pixel of round(x * dpi / 96); labels at the scaled place
# with the size of their text (the probe's labels list says whether the text
# fits); the window at its scaled size, on the screen, at the scaled place
# where that fits.
check_layout() {
  local dpi=$1
  probe controls >"$work/controls-$dpi.txt"
  probe labels >"$work/labels-$dpi.txt"
  python3 - "$dpi" "$expected_controls" "$work/controls-$dpi.txt" "$work/labels-$dpi.txt" \
    "$screen_width" "$screen_height" <<'EOF' || fail "the layout at $dpi dpi is wrong"
import re, sys
dpi, expected_path, actual_path, labels_path = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
screen_w, screen_h = int(sys.argv[5]), int(sys.argv[6])
def scaled(x):  # round(x * dpi / 96), halves away from zero
    return (2 * x * dpi + 96) // 192
def parse(line):
    kind, place, flags, text = line.rstrip("\n").split("|", 3)
    l, t, w, h = map(int, re.match(r"(-?\d+),(-?\d+) (\d+)x(\d+)", place).groups())
    return kind, (l, t, w, h), flags, text
expected = [parse(l) for l in open(expected_path, encoding="utf-8")]
actual = [parse(l) for l in open(actual_path, encoding="utf-8")]
errors = []
if len(expected) != len(actual):
    errors.append(f"{len(actual)} windows instead of {len(expected)}")
for (ek, er, ef, et), (ak, ar, af, at) in zip(expected, actual):
    name = f"{ek} {et!r}"
    if (ek, et) != (ak, at):
        errors.append(f"{ak} {at!r} where {name} belongs")
        continue
    if ek == "Form":
        w, h = scaled(er[2]), scaled(er[3])
        l = max(0, min(scaled(er[0]), screen_w - w))
        t = max(0, min(scaled(er[1]), screen_h - h))
        if ar != (l, t, w, h):
            errors.append(f"the window is at {ar}, not {(l, t, w, h)}")
        if ar[0] < 0 or ar[1] < 0 or ar[0] + ar[2] > screen_w or ar[1] + ar[3] > screen_h:
            errors.append(f"the window {ar} is not wholly on the screen")
        continue
    want = tuple(scaled(v) for v in er)
    sizes = 2 if ek == "Static" and et != "ZOffset" else 4  # labels fit their text
    for i in range(sizes):
        if abs(ar[i] - want[i]) > 1:
            errors.append(f"{name} is at {ar}, not {want}")
            break
for line in open(labels_path, encoding="utf-8"):
    text, needed, has = line.rstrip("\n").split("|")
    nw, nh = map(int, needed.split("x"))
    hw, hh = map(int, has.split("x"))
    if nw > hw or nh > hh:
        errors.append(f"the label {text!r} needs {needed} and has {has}")
print("\n".join(errors), file=sys.stderr)
sys.exit(1 if errors else 0)
EOF
}

# One conversion: the log through the open dialog, the output typed, Enter.
convert_once() {
  local output=$1
  keys Tab
  wait_for 30 "the focus on Add" focus_class_is "Button|  Add"
  keys Return
  wait_for 30 "the open dialog" active_caption_is "Open"
  xdotool type --delay 20 "$(winpath "$work/logs/flight.csv")"
  keys Return
  wait_for 30 "the open dialog to close" active_caption_is "Altrova 1.0"
  keys Tab
  wait_for 30 "the focus in the output box" focus_class_is "Edit|"
  xdotool type --delay 10 "$(winpath "$output")"
  keys Return
  wait_for 30 "the outcome box" active_caption_is "Altrova"
  box_shows "Conversion Complete" || fail "the outcome box says: $(probe active)"
  keys Return
  wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"
  cmp "$expected" "$output" || fail "the document written at $dpi dpi differs from $expected"
}

# The outcome box that is up shows its whole text and its whole caption, on
# the screen: every text of the box needs no more room than it has, the
# texts together are the expected one (line breaks aside), and the caption
# fits the title bar.
check_box() {
  local wanted=$1
  probe box >"$work/box.txt"
  python3 - "$wanted" "$work/box.txt" <<'EOF2' || fail "the box does not show all: $(cat "$work/box.txt")"
import re, sys
wanted, lines = sys.argv[1], open(sys.argv[2], encoding="utf-8").read().splitlines()
errors = []
head = lines[0].split("|")
if head[0] != "box":
    sys.exit("no box is up")
bl, bt, bw, bh = map(int, re.match(r"(-?\d+),(-?\d+) (\d+)x(\d+)", head[1]).groups())
wl, wt, ww, wh = map(int, re.match(r"(-?\d+),(-?\d+) (\d+)x(\d+)", head[3]).groups())
if bl < wl or bt < wt or bl + bw > wl + ww or bt + bh > wt + wh:
    errors.append("the box is not wholly on the screen")
if int(head[5]) > int(head[7]):
    errors.append(f"the caption needs {head[5]} pixels and has {head[7]}")
shown = ""
for line in lines[1:]:
    _, needs, has, text = line.split("|", 3)
    nw, nh = map(int, needs.split("x"))
    hw, hh = map(int, has.split("x"))
    if nw > hw or nh > hh:
        errors.append(f"a text needs {needs} and has {has}")
    shown += text
if shown.replace("\\r", "").replace("\\n", "") != wanted:
    errors.append(f"the box says {shown!r}")
print("\n".join(errors), file=sys.stderr)
sys.exit(1 if errors else 0)
EOF2
}

# A path of 430 characters in a folder that does not exist, with folder
# names far wider than the box, without a blank or a hyphen in them.
long_path=$(python3 -c '
import string, sys
name = (string.ascii_lowercase + string.digits) * 8
path = sys.argv[1] + "\\missing\\" + name + "\\" + name.upper()
print(path[:430 - len("\\track.kml")] + "\\track.kml")' "$(winpath "$work")")
[ "${#long_path}" -eq 430 ] || fail "the long path has ${#long_path} characters"

for dpi in 96 120 144 192; do
  step "$dpi pixels per inch: place, layout, labels, one conversion"
  set_dpi "$dpi"
  start_program
  [ "$(probe dpi)" = "$dpi" ] || fail "the window runs at $(probe dpi) dpi, not $dpi"
  check_layout "$dpi"
  convert_once "$work/out/flight-$dpi.kml"
  if [ "$dpi" = 120 ]; then
    step "$dpi pixels per inch: the outcome box with a path of 430 characters and with the empty path"
    keys ctrl+a
    xdotool type --delay 5 "$long_path"
    keys Return
    wait_for 30 "the warning box" active_caption_is "Altrova Error"
    check_box "Unable to open $long_path"
    keys Return
    wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"
    keys ctrl+a BackSpace Return
    wait_for 30 "the warning box" active_caption_is "Altrova Error"
    check_box "Unable to open "
    keys Return
    wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"
  fi
  if [ "$dpi" = 144 ]; then
    sleep 0.5
    import -frame -window "$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)" \
      "$artifacts/main-window-windows-144dpi.png" || fail "no screenshot"
  fi
  keys alt+F4
  expect_exit_zero
done

echo "Windows desktops passed; screenshot in $artifacts/main-window-windows-144dpi.png"
