#!/usr/bin/env bash
# Drives the Windows program, Altrova.exe, under wine in a private X server
# (Xvfb with openbox as window manager) with real key events (xdotool), and
# looks at its window with WindowProbe.exe: the layout, the fields' names by
# their labels, each control's name and description through MSAA, the tab
# order with the moving default frame (by keys and by a click), Enter and
# Esc, the open and save dialogs (starting names, the filter chosen last,
# Cancel, the overwrite question), the description's exact text (a typed
# line break, characters beyond the BMP), the outcome boxes with caption and
# icon, the access key C, the close box and the exit code; in a shrunken
# window the focus scrolls into view and the wheel scrolls; the file dialogs
# leave the current folder as it was. Leaves a screenshot of the window in
# the artifact folder.
#
# Usage: RunWindowsEndToEnd.sh ALTROVA_EXE PROBE_EXE SAMPLE_LOG EXPECTED_KML EXPECTED_CONTROLS ARTIFACTS WINE_PREFIX
set -euo pipefail

program=$1 probe_exe=$2 sample=$3 expected=$4 expected_controls=$5 artifacts=$6 prefix=$7
failure_shot=windows-failure.png
source "$(dirname "$0")/WineSession.sh"
default_is() { [ "$(probe focus | sed -n 's/^default|//p')" = "$1" ]; }
active_has() { probe active | grep -qxF -- "$1"; }
# The colour that most coloured pixels of the active box's icon have on the
# screen: warning (yellow), stop (red), information (blue) or none.
icon_colour() {
  local place size x y
  place=$(probe active | sed -n 's/^icon|//p' | head -1)
  [ -n "$place" ] || { echo none; return; }
  size=${place#* } x=${place%%,*} y=${place%% *}; y=${y#*,}
  import -window root -crop "${size}+${x}+${y}" txt:- 2>/dev/null | python3 -c '
import re, sys
counts = {"warning": 0, "stop": 0, "information": 0}
for line in sys.stdin:
    m = re.search(r"#([0-9A-Fa-f]{6})", line)
    if not m or line.startswith("#"):
        continue
    r, g, b = (int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
    if r > 180 and g > 160 and b < 100: counts["warning"] += 1
    elif r > 150 and g < 90 and b < 90: counts["stop"] += 1
    elif b > 150 and r < 120: counts["information"] += 1
best = max(counts, key=counts.get)
print(best if counts[best] > 10 else "none")'
}
overwrite_question_shown() { probe active | grep -q 'already exists'; }
scroll_bars_shown() { probe controls | head -1 | grep -q '|RHV|'; }
no_window() { ! xdotool search --onlyvisible --name "$1"; }
keys() { xdotool key --delay 80 "$@"; }

mkdir -p "$work/logs" "$work/out" "$work/home"
cp "$sample" "$work/logs/flight.csv"
printf 'old\r\n' >"$work/out/exists.kml"
printf 'old\r\n' >"$work/out/track.kml"
output="$work/out/first.kml"

start_desktop 1600x1000

# The prefix has the bitmap MS Sans Serif installed.
install_bitmap_font() { cp /usr/share/wine/fonts/sserife.fon "$prefix/drive_c/windows/Fonts/"; }
make_session_prefix "making the wine prefix" install_bitmap_font
start_wine_server

focus_on() {
  for _ in $(seq 1 12); do
    focus_is "$1" && return 0
    keys Tab
  done
  fail "no Tab reaches $1"
}
start_program() {
  ( cd "$work/logs" && exec "$wine/wine64" "$program" ) >"$work/program.log" 2>&1 &
  program_pid=$!
  wait_for 30 "the main window" xdotool search --onlyvisible --name '^Altrova 1\.0$'
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)"
  wait_for 30 "the focus in the list" focus_is "ListBox|24,104 425x97|T|"
}
expect_exit_zero() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status: $(cat "$work/program.log")"
}

step "the window: caption, size, place, controls"
start_program
probe controls >"$work/controls.txt"
diff -u "$expected_controls" "$work/controls.txt" || fail "the window's controls differ"

step "each edit box and the list are named by their label, by Windows' rule"
# The probe walks z-order as Windows' accessibility does; wine's own names
# differ from Windows' there (it looks past a button, never names a list).
probe names >"$work/names.txt"
diff -u - "$work/names.txt" <<'EOF' || fail "a field lacks its label's name"
ListBox|24,104 425x97|Input Files
Edit|24,232 425x21|Output File
Edit|24,40 425x33|Description
Edit|72,288 41x21|ZOffset
EOF

step "MSAA: each control's name and description, buttons without their blanks, hints as descriptions"
# The names of edit boxes and the list are wine's own there, so left out.
probe msaa | awk -F'|' -v OFS='|' '$1 == "Edit" || $1 == "ListBox" { $3 = "*" } { print }' >"$work/msaa.txt"
feet_hint="Use this if you need to force the altitude to be converted from feet to meters.  Normally it determines this automatically from the units in the file header."
group_hint="Select which field is used for altitude"
diff -u - "$work/msaa.txt" <<EOF || fail "a control's name or description differs"
Static|24,88 48x13|Input Files|(none)
ListBox|24,104 425x97|*|(none)
Button|472,104 75x22|Add|(none)
Static|24,216 51x13|Output File|(none)
Edit|24,232 425x21|*|(none)
Button|472,312 75x25|Close|(none)
Button|368,304 89x33|Convert|Run the conversion
Button|472,232 75x22|Select|(none)
Button|472,136 75x22|Delete|(none)
Static|24,24 53x13|Description|(none)
Edit|24,40 425x33|*|Describe your flight
Button|24,320 145x17|Convert Feet to Meters|$feet_hint
Static|24,291 41x13|ZOffset|(none)
Edit|72,288 41x21|*|Add an offset to the altitudes in the data
Button|168,287 177x15|Barometer|$group_hint
Button|168,302 177x15|GPS|$group_hint
Button|168,317 177x15|Clamp to Ground (Walk/Drive)|$group_hint
Button|160,272 193x65|Altitude Source|$group_hint
EOF

step "the tab order, and the default frame on the focused button"
tab_order=(
  "Button|472,104 75x22|TD|  Add"
  "Edit|24,232 425x21|T|"
  "Button|472,312 75x25|TD|&Close"
  "Button|368,304 89x33|TD|Convert"
  "Button|472,232 75x22|TD|Select"
  "Button|472,136 75x22|TD| Delete"
  "Edit|24,40 425x33|T|\\r\\n"
  "Button|24,320 145x17|T|Convert Feet to Meters"
  "Edit|72,288 41x21|T|0"
  "Button|168,287 177x15|TC|Barometer"
  "ListBox|24,104 425x97|T|"
)
for expected_focus in "${tab_order[@]}"; do
  keys Tab
  wait_for 30 "the focus on $expected_focus" focus_is "$expected_focus"
  case $expected_focus in
    *"|TD|"*) default_is "${expected_focus##*|}" || fail "the focused button has no default frame: $(probe focus)" ;;
    *) default_is "Convert" || fail "Convert lost the default frame: $(probe focus)" ;;
  esac
done
keys shift+Tab
wait_for 30 "Shift+Tab back to the radio item" focus_is "Button|168,287 177x15|TC|Barometer"
keys Tab

step "a click moves the default frame too; Enter then presses the clicked button"
window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)
xdotool mousemove --window "$window" 500 147 click 1
wait_for 30 "the focus on Delete" focus_is "Button|472,136 75x22|TD| Delete"
default_is " Delete" || fail "the clicked button has no default frame: $(probe focus)"
keys Return
sleep 1
active_caption_is "Altrova 1.0" || fail "Enter on the clicked Delete pressed another button: $(probe active)"
xdotool mousemove --window "$window" 200 150 click 1
wait_for 30 "the focus in the list" focus_is "ListBox|24,104 425x97|T|"
default_is "Convert" || fail "Convert did not get the default frame back: $(probe focus)"
xdotool mousemove 0 0

step "Esc does nothing, in the list and in the description"
keys Escape
sleep 0.5
focus_is "ListBox|24,104 425x97|T|" || fail "Esc changed the focus: $(probe focus)"

step "the Linux scenario: add the log through the open dialog, type the output, Enter converts"
keys Tab Return
wait_for 30 "the open dialog" active_caption_is "Open"
probe active | head -1 | grep -q "|main disabled$" || fail "the window is not disabled under the open dialog"
xdotool type --delay 20 "$(winpath "$work/logs/flight.csv")"
keys Return
wait_for 30 "the open dialog to close" active_caption_is "Altrova 1.0"
keys Tab
wait_for 30 "the focus in the output box" focus_is "Edit|24,232 425x21|T|"
xdotool type --delay 10 "$(winpath "$output")"
keys Return
wait_for 30 "the outcome box" active_caption_is "Altrova"
box_shows "Conversion Complete" || fail "the outcome box says: $(probe active)"
probe active >"$work/box.txt"
[ "$(icon_colour)" = none ] || fail "the outcome box shows an icon: $(icon_colour) $(cat "$work/box.txt")"
grep -q "|main disabled$" "$work/box.txt" || fail "the window is not disabled under the box"
keys Return
wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"
cmp "$expected" "$output" || fail "the written document differs from $expected"
sleep 0.5
import -frame -window "$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)" \
  "$artifacts/main-window-windows.png" || fail "no screenshot"

step "the open dialog starts with the path chosen last; Cancel changes nothing"
focus_on "Button|472,104 75x22|TD|  Add"
keys Return
wait_for 30 "the open dialog again" active_caption_is "Open"
probe active >"$work/open.txt"
grep -qxF "ComboBox|logs" "$work/open.txt" && grep -qxF "ComboBoxEx32|flight.csv" "$work/open.txt" ||
  fail "the open dialog starts elsewhere: $(cat "$work/open.txt")"
keys Escape
wait_for 30 "the open dialog to close" active_caption_is "Altrova 1.0"
[ "$(probe list)" = "$(winpath "$work/logs/flight.csv")" ] || fail "Cancel changed the list: $(probe list)"

step "the open dialog starts with the filter chosen at the last confirmation"
keys Return
wait_for 30 "the open dialog again" active_caption_is "Open"
keys alt+t Down alt+n
xdotool type --delay 10 "$(winpath "$work/logs/flight.csv")"
keys Return
wait_for 30 "the open dialog to close" active_caption_is "Altrova 1.0"
keys Return
wait_for 30 "the open dialog again" active_caption_is "Open"
active_has "ComboBox|All Files (*.*)" || fail "the open dialog starts with another filter: $(probe active)"
keys Escape
wait_for 30 "the open dialog to close" active_caption_is "Altrova 1.0"
[ "$(probe list | wc -l)" -eq 2 ] || fail "the list holds: $(probe list)"

step "the save dialog: no extension gets .kml, the overwrite question for the name as typed"
# From the output box: Select is two Tabs back (Add, list... ) - go there by tab order.
focus_on "Button|472,232 75x22|TD|Select"
keys Return
wait_for 30 "the save dialog" active_caption_is "Save As"
xdotool type --delay 10 "$(winpath "$work/out/track")"
keys Return
wait_for 30 "the save dialog to close without a question" active_caption_is "Altrova 1.0"
[ "$(probe controls | grep '^Edit|24,232 ')" = "Edit|24,232 425x21|T|$(winpath "$work/out/track.kml")" ] ||
  fail "the output box holds: $(probe controls | grep '^Edit|24,232 ')"
keys Return
wait_for 30 "the save dialog again" active_caption_is "Save As"
probe active >"$work/save.txt"
grep -qxF "ComboBox|out" "$work/save.txt" && grep -qxF "ComboBoxEx32|track.kml" "$work/save.txt" ||
  fail "the save dialog starts elsewhere: $(cat "$work/save.txt")"
keys ctrl+a
xdotool type --delay 10 "$(winpath "$work/out/exists.kml")"
keys Return
wait_for 30 "the overwrite question" overwrite_question_shown
keys y
wait_for 30 "the save dialog to close after Yes" active_caption_is "Altrova 1.0"
[ "$(probe controls | grep '^Edit|24,232 ')" = "Edit|24,232 425x21|T|$(winpath "$work/out/exists.kml")" ] ||
  fail "the output box holds: $(probe controls | grep '^Edit|24,232 ')"

step "the description: a typed line break and characters beyond the BMP"
focus_on "Edit|24,40 425x33|T|\\r\\n"
# xdotool cannot type characters that the keyboard map lacks reliably into
# wine; the line comes through the clipboard, the line break is typed.
printf '%s' 'Gipfel 😀 & <Grat> 𝄞' | xclip -selection clipboard -i
keys ctrl+v Return
xdotool type --delay 20 "Lake"
keys Escape
wait_for 30 "the description's text" focus_is 'Edit|24,40 425x33|T|\r\nGipfel 😀 & <Grat> 𝄞\r\nLake'

step "the options: feet, offset, GPS; Enter on a radio item converts"
keys Tab space Tab
xdotool type --delay 20 -- "-15"
keys Tab Down
wait_for 30 "GPS selected" focus_is "Button|168,302 177x15|TC|GPS"
output2="$work/out/exists.kml"
keys Return
wait_for 30 "the outcome box" active_caption_is "Altrova"
box_shows "Conversion Complete" || fail "the outcome box says: $(probe active)"
keys Return
wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"
name=$(printf '         <name>\r\r\nGipfel 😀 &amp; &lt;Grat&gt; 𝄞\r\r\nLake</name>\r\n')
grep -qF "$(printf 'Gipfel \xf0\x9f\x98\x80 &amp; &lt;Grat&gt; \xf0\x9d\x84\x9e\r\r\nLake</name>')" "$output2" ||
  fail "the document's name is not the description: $(sed -n 4,8p "$output2" | od -c | head)"
# 521 feet of GPS altitude are 159 m; the offset makes them 144.
sed -n '/<coordinates>/{n;p}' "$output2" | grep -qx $'8.504167,47.508333,144\r' ||
  fail "the first point is $(sed -n '/<coordinates>/{n;p}' "$output2")"

step "an outcome with a warning: caption, text and the warning icon"
focus_on "Edit|24,232 425x21|T|$(winpath "$work/out/exists.kml")"
keys ctrl+a
missing="$(winpath "$work/missing/x.kml")"
xdotool type --delay 10 "$missing"
keys Return
wait_for 30 "the warning box" active_caption_is "Altrova Error"
box_shows "Unable to open $missing" || fail "the warning box says: $(probe active)"
probe active >"$work/box.txt"
[ "$(icon_colour)" = warning ] || fail "the warning box shows no warning icon: $(icon_colour) $(cat "$work/box.txt")"
keys Return
wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"

step "the access key C: typed into an edit box, Alt+C closes from the description"
keys c
wait_for 30 "c typed into the output box" focus_is "Edit|24,232 425x21|T|${missing}c"
focus_on 'Edit|24,40 425x33|T|\r\nGipfel 😀 & <Grat> 𝄞\r\nLake'
keys alt+c
expect_exit_zero

step "a plain c on the check box closes; the window scrolls when made smaller"
start_program
focus_on "Button|24,320 145x17|T|Convert Feet to Meters"
keys c
expect_exit_zero

start_program
window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)
xdotool windowsize --sync "$window" 300 200 || true
wait_for 30 "scroll bars" scroll_bars_shown

step "in the shrunken window the focused control scrolls into view; the wheel scrolls"
# The place of the control with this class and text, in the client area.
place_of() { probe controls | awk -F'|' -v want="$1" '$1 "|" $4 == want { print $2 }'; }
# The control lies wholly inside the client area.
in_view() {
  local place client x y w h
  place=$(place_of "$1") client=$(probe client)
  read -r x y w h <<<"$(tr ',x' '  ' <<<"$place")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "${client%x*}" ] && [ $((y + h)) -le "${client#*x}" ]
}
for _ in $(seq 1 12); do
  [ "$(probe focus | head -1 | cut -d'|' -f1,4)" = "Button|&Close" ] && break
  keys Tab
done
wait_for 30 "Close in view" in_view "Button|&Close"
keys Tab
wait_for 30 "Convert in view" in_view "Button|Convert"
# "x y" of the control's place.
corner_of() { place_of "$1" | sed 's/^\(-*[0-9]*\),\(-*[0-9]*\) .*/\1 \2/'; }
read -r x0 y0 <<<"$(corner_of "Button|Convert")"
xdotool mousemove --window "$window" 100 60 click 4
wait_for 30 "the wheel to scroll up" test "$(corner_of "Button|Convert")" != "$x0 $y0"
read -r x1 y1 <<<"$(corner_of "Button|Convert")"
[ "$x1" -eq "$x0" ] && [ "$y1" -gt "$y0" ] || fail "the wheel moved Convert from $x0,$y0 to $x1,$y1"
xdotool keydown shift click 4 keyup shift
wait_for 30 "Shift and the wheel to scroll left" test "$(corner_of "Button|Convert")" != "$x1 $y1"
read -r x2 y2 <<<"$(corner_of "Button|Convert")"
[ "$x2" -gt "$x1" ] && [ "$y2" -eq "$y1" ] || fail "Shift and the wheel moved Convert from $x1,$y1 to $x2,$y2"
xdotool mousemove 0 0
keys alt+F4
expect_exit_zero

step "the file dialogs leave the current folder: a relative output name goes to the starting folder"
mkdir -p "$work/other"
cp "$sample" "$work/other/second.csv"
start_program
keys Tab Return
wait_for 30 "the open dialog" active_caption_is "Open"
# Into the other folder first, as a user browses, then the file.
xdotool type --delay 20 "$(winpath "$work/other")"
keys Return
wait_for 30 "the open dialog in the other folder" active_has "ComboBox|other"
xdotool type --delay 20 "second.csv"
keys Return
wait_for 30 "the open dialog to close" active_caption_is "Altrova 1.0"
keys Tab
wait_for 30 "the focus in the output box" focus_is "Edit|24,232 425x21|T|"
xdotool type --delay 20 "rel1.kml"
keys Return
wait_for 30 "the outcome box" active_caption_is "Altrova"
box_shows "Conversion Complete" || fail "the outcome box says: $(probe active)"
keys Return
wait_for 30 "the window to be active again" active_caption_is "Altrova 1.0"
[ -f "$work/logs/rel1.kml" ] && [ ! -e "$work/other/rel1.kml" ] ||
  fail "rel1.kml went elsewhere: $(ls "$work/logs" "$work/other")"
keys alt+F4
expect_exit_zero

echo "Windows end-to-end run passed; screenshot in $artifacts/main-window-windows.png"
