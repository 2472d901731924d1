# The window as a user of a screen reader meets it; sourced by RunEndToEnd.sh
# inside its session bus, whose helpers (fail, wait_for) and folders
# it uses.
#
# In an Xvfb server with openbox, Orca runs with its speech and braille off:
# it still logs each utterance it would speak, and this reads them there.
# AT-SPI is asked where the focus is. A walk with Tab through the window must
# reach each control in its order with the control focused in an active
# window under its name, and Orca must say that name. After the Open dialog
# and the outcome box, closed by Enter, and the Save As dialog, closed by a
# click on its Save button, the control that opened it has the focus again
# and Orca speaks for the next Tab.
#
# Every stop is tried and its utterances are listed on standard output and in
# ARTIFACT_FOLDER/screen-reader.txt; the run fails at the end if any stop did.

here=$(dirname "$0")
probe() { /usr/bin/python3 "$here/AtSpiFocus.py" Altrova "$@"; }
probe_centre() { /usr/bin/python3 "$here/AtSpiFocus.py" --centre Altrova "$@" || echo "no $*"; }
said="$artifacts/screen-reader.txt"
: >"$said"
faults=()

start_display --openbox 1280x1024x24 -dpi 96

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# Orca writes its log through a buffer unless the file is a terminal; under
# script(1) it is one, so each line lands in the log as Orca writes it.
# Orca keeps its settings in a home of its own, so that the program's stays
# as the program leaves it.
mkdir -p "$work/orca-home"
(
  export HOME="$work/orca-home" ORCA_PID_FILE="$work/orca.pid"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  exec script -q -f -e -c \
    'stty -onlcr; echo $$ >"$ORCA_PID_FILE"; exec orca -d speech -d braille --debug-file /dev/tty' \
    "$work/orca.log"
) </dev/null >/dev/null 2>&1 &
script_pid=$!
wait_for 20 "Orca to start" grep -q "Startup complete" "$work/orca.log"
orca_pid=$(cat "$work/orca.pid")
# Orca ends on SIGTERM once its main loop runs; one that is stuck in a call
# to a program that is gone is killed.
stop_orca() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  kill "$orca_pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$orca_pid" 2>/dev/null || true
  wait "$script_pid" 2>/dev/null || true
}
# The stops that failed, told however the run ends.
report_faults() { ((${#faults[@]} == 0)) || printf '  %s\n' "${faults[@]}" >&2; }
# Orca's whole log stays beside the list of utterances, for a run that fails;
# this runs before the work folder goes.
at_exit 'report_faults; stop_orca; cp "$work/orca.log" "$artifacts/orca.log" 2>/dev/null'

# What Orca said from a line of its log on: each utterance, " / " between.
# The echo of a key, which Orca logs with a blank before the voice, is left
# out: it comes late for keys typed in a row, and says nothing of a control.
utterances_from() {
  tail -n +"$1" "$work/orca.log" | tr -d '\r' |
    sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\?{.*/\1/p" |
    awk 'NR > 1 { printf " / " } { printf "%s", $0 } END { print "" }'
}
log_mark() { echo $(($(wc -l <"$work/orca.log") + 1)); }
# Whether Orca said a name since a mark, as a whole word or phrase.
spoke() { utterances_from "$1" | grep -qiw -- "$2"; }

# One stop: the focus as AT-SPI has it and what Orca said since a mark.
# Orca works through its queue of events in turn; on a busy machine, or
# with the sanitizer's build, it can be seconds behind.
check_stop() {
  local mark=$1 role=$2 name=$3 stop=${4:-$3} focus
  focus=$(probe "$role" "$name" 10) || faults+=("$stop: AT-SPI has the focus at $focus, not $role|$name|active")
  holds_within 10 spoke "$mark" "$name" ||
    faults+=("$stop: Orca said \"$(utterances_from "$mark")\"")
  printf '%-28s AT-SPI %s; Orca: %s\n' "$stop" "$focus" "$(utterances_from "$mark")" | tee -a "$said"
}

# role|name of each stop, in the tab order; the list holds the focus first.
first_stop="list|Input Files"
tab_stops=(
  "push button|Add"
  "text|Output File"
  "push button|Close"
  "push button|Convert"
  "push button|Select"
  "push button|Delete"
  "text|Description"
  "check box|Convert Feet to Meters"
  "text|ZOffset"
  "radio button|Barometer"
  "list|Input Files"
)
tab_to() {
  local mark role name
  mark=$(log_mark)
  xdotool key --clearmodifiers "${2:-Tab}"
  IFS='|' read -r role name <<<"$1"
  check_stop "$mark" "$role" "$name"
}

# A dialog opened by Enter on the focused control, a text typed into it and
# Enter until it closes, or with a button's name last, clicks on that button;
# then the control that opened it has the focus again.
through_dialog() {
  local title=$1 text=$2 opener=$3 button=${4:-} mark role name
  xdotool key Return
  wait_for 20 "the $title window" xdotool search --onlyvisible --name "^$title\$"
  wait_for 20 "the $title window to take the focus" focused "$title"
  [ -z "$text" ] || xdotool type --delay 20 "$text"
  # The first Enter or click may only close the name completion list.
  for _ in 1 2 3; do
    mark=$(log_mark)
    if [ -z "$button" ]; then
      xdotool key Return
    else
      xdotool mousemove $(probe_centre "push button" "$button") click 1
    fi
    sleep 0.5
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || break
  done
  wait_for 20 "the $title window to close" bash -c "! xdotool search --onlyvisible --name '^$title\$'"
  wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"
  IFS='|' read -r role name <<<"$opener"
  check_stop "$mark" "$role" "$name" "$name after $title"
}
focused() { [ "$(xdotool getwindowname "$(xdotool getwindowfocus)")" = "$1" ]; }

mark=$(log_mark)
(
  cd "$work/logs"
  export QT_QPA_PLATFORM=xcb
  exec "$program"
) >"$work/program.log" 2>&1 &
program_pid=$!
wait_for 20 "the main window" xdotool search --onlyvisible --name '^Altrova 1\.0$'
wait_for 20 "the main window to take the focus" focused "Altrova 1.0"
IFS='|' read -r role name <<<"$first_stop"
check_stop "$mark" "$role" "$name"

echo "== The tab order" | tee -a "$said"
for stop in "${tab_stops[@]}"; do tab_to "$stop"; done

echo "== After each dialog" | tee -a "$said"
tab_to "push button|Add"
through_dialog Open "$work/logs/flight.csv" "push button|Add"
tab_to "text|Output File"
xdotool type --delay 10 "$work/out/track"
tab_to "push button|Close"
tab_to "push button|Convert"
tab_to "push button|Select"
through_dialog "Save As" "$work/out/track.kml" "push button|Select" Save
tab_to "push button|Delete"
tab_to "push button|Select" shift+Tab
tab_to "push button|Convert" shift+Tab
through_dialog Altrova "" "push button|Convert"
tab_to "push button|Select"
[ -s "$work/out/track.kml" ] || faults+=("the conversion wrote no document")

close_with_alt_c
((${#faults[@]} == 0)) || fail "${#faults[@]} stops were not as a screen reader needs them"
echo "Screen reader run passed; what Orca said is in $said"
