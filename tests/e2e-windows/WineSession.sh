# What both wine end-to-end runs share; sourced once the arguments are read
# (artifacts, prefix) and failure_shot names the screenshot taken on failure.
# Sets up the prefix's environment, a work folder and the clean-up, and the
# helpers for starting the desktop, making the prefix, waiting and asking
# WindowProbe.exe.

library=$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib
source "$library/exit.sh"
source "$library/wait.sh"
source "$library/display.sh"
source "$library/wine.sh"
mkdir -p "$artifacts"
work=$(mktemp -d)
program_pid=""
# Wine's menu builder is left out: it would copy the Start-menu entries into
# the desktop menu of whoever runs this.
use_wine_prefix "$prefix" winemenubuilder.exe=d
# On exit the program ends first, then the wine server, then the X server.
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
at_exit cleanup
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

# Most waits ask WindowProbe.exe, a wine process of its own each time.
wait_pause=0.2

# The Windows form of a path of this machine (wine's drive Z: is /).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

probe() { "$wine/wine64" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
focus_is() { [ "$(probe focus | head -1)" = "$1" ]; }
active_caption_is() { [ "$(probe active | head -1 | cut -d'|' -f2)" = "$1" ]; }
# Whether the active box shows a text, given a moment: under load the box's
# caption can be read before its text is.
box_has() { probe active | grep -qxF -- "Static|$1"; }
box_shows() { holds_within 5 box_has "$1"; }

# A private X server on a free display number, WIDTHxHEIGHT at 96 dpi, with
# openbox managing the windows.
start_desktop() { start_display --openbox "$1x24" -dpi 96; }

# The prefix is made once per build folder, with what both runs need: keys
# go to the window that openbox activates. A further command, if given, adds
# to it.
make_session_prefix() {
  wine_prefix_ready && return
  step "$1"
  shift
  make_wine_prefix
  "$wine/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >/dev/null 2>&1
  [ "$#" -eq 0 ] || "$@"
  mark_wine_prefix_ready
}
