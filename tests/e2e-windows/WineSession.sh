# What both wine end-to-end runs share; sourced once the arguments are read
# (artifacts, prefix) and failure_shot names the screenshot taken on failure.
# Sets up the prefix's environment, a work folder and the clean-up, and the
# helpers for starting the desktop, waiting and asking WindowProbe.exe.

wine=/usr/lib/wine
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid="" openbox_pid="" program_pid=""
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  "$wine/wineserver" -k 2>/dev/null || true
  "$wine/wineserver" -w 2>/dev/null || true
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
step() { echo "-- $*"; }
# A command that stops the script under set -e says which one it was.
set -E
trap 'fail "line $LINENO stopped the run: $BASH_COMMAND (exit code $?)"' ERR
fail() {
  trap - ERR
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$artifacts/$failure_shot" 2>/dev/null || true
  exit 1
}

# Polls a condition for at most a bound; for what the X server, wine or the
# program delivers later, never as a measure of speed.
wait_for() {
  local what=$1; shift
  for _ in $(seq 1 150); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  fail "gave up waiting for $what"
}

# The Windows form of a path of this machine (wine's drive Z: is /).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

probe() { "$wine/wine64" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
focus_is() { [ "$(probe focus | head -1)" = "$1" ]; }
active_caption_is() { [ "$(probe active | head -1 | cut -d'|' -f2)" = "$1" ]; }
# Whether the active box shows a text, given a moment: under load the box's
# caption can be read before its text is.
box_shows() {
  for _ in $(seq 1 50); do
    probe active | grep -qxF -- "Static|$1" && return 0
    sleep 0.1
  done
  return 1
}

# A private X server on a free display number, WIDTHxHEIGHT at 96 dpi, with
# openbox managing the windows; openbox runs its start-up command once it
# does, so no window comes before it.
start_desktop() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for "Xvfb to start" test -s "$work/display"
  export DISPLAY=":$(head -1 "$work/display")"
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  wait_for "openbox to manage windows" test -e "$work/wm-ready"
}
