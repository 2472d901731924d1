# What the two package stages share (test-debian-package.sh and
# test-windows-package.sh): the sample converted by the plain build's
# altrova-convert (build/) as the reference for the installed commands, and
# the window program started and closed on a private X server. Sourced from
# the top of the source tree, after exit.sh, wait.sh and display.sh, by a
# script that has made its work folder in $work.

fail() { echo "FAIL: $*" >&2; exit 1; }

# need_build FILE WHAT MAKER: FILE of an earlier stage's build is there, or
# the stage ends here saying which build it needs and what makes it.
need_build() {
  [ -e "$1" ] || fail "no $2: $1 is missing ($3 makes it)"
}

# Starts a window program (the command and its arguments) on the private X
# server, in a session bus of its own as on a desktop, waits for its main
# window, gives that the focus (no window manager runs there to do it),
# closes it with Alt+C and checks that the program ends with exit code 0.
start_and_close() {
  [ -n "$display_pid" ] || start_display 1280x1024x24
  mkdir -p "$work/home"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb \
    WAYLAND_DISPLAY= dbus-run-session -- "$@" >"$work/window.log" 2>&1 &
  local pid=$! window=""
  main_window() { window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1) && [ -n "$window" ]; }
  focused() { [ "$(xdotool getwindowfocus)" = "$window" ]; }
  wait_for 30 "the main window of $*" main_window
  main_window
  xdotool windowfocus "$window"
  wait_for 30 "the main window of $* to take the focus" focused
  # A check of the running program the caller names in while_shown.
  [ -z "${while_shown:-}" ] || "$while_shown"
  xdotool key alt+c
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$* ended with exit code $status: $(cat "$work/window.log")"
  echo "$*: window shown, closed with exit code 0"
}

# The sample log converted by an installed command must give, byte for byte,
# the document the build's own altrova-convert gives (the tests hold that one
# to the conversion run): same settings, a name beyond ASCII and the BMP.
sample=$PWD/samples/flight.csv
description='Flug über den Grat 😀 & <Gipfel> 𝄞'
reference=$work/reference.kml
make_reference() {
  build/cli/altrova-convert --altitude gps --offset 15m --description "$description" -o "$reference" "$sample" ||
    fail "the build's altrova-convert cannot convert the sample"
  grep -q "<coordinates>" "$reference" || fail "the reference document has no path"
}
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
