# A private X server for the programs a test drives. Sourced by the test
# scripts, after exit.sh and wait.sh.
#
# start_display [--openbox] SCREEN [XVFB_OPTION...]: Xvfb on a free display
# number (it picks one itself and tells it), with one screen of SCREEN
# (WIDTHxHEIGHTxDEPTH), taking local connections only, so no other machine
# can reach it and no cookie is needed; DISPLAY names it. With --openbox,
# openbox manages its windows, and no window comes before it does: openbox
# runs its start-up command only once it manages them.
#
# stop_display ends the window manager and the X server; the script's exit
# does it for one still running.

display_pid="" display_manager_pid="" display_folder=""

start_display() {
  local manager=""
  if [ "${1:-}" = --openbox ]; then manager=openbox; shift; fi
  local screen=$1
  shift
  display_folder=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$display_folder/display" \
    >"$display_folder/xvfb.log" 2>&1 &
  display_pid=$!
  local wait_detail='cat "$display_folder/xvfb.log"'
  wait_for 30 "Xvfb to start" test -s "$display_folder/display"
  export DISPLAY=":$(head -1 "$display_folder/display")"
  if [ "$manager" = openbox ]; then
    openbox --sm-disable --startup "touch $display_folder/openbox-ready" >"$display_folder/openbox.log" 2>&1 &
    display_manager_pid=$!
    wait_for 30 "openbox to manage windows" test -e "$display_folder/openbox-ready"
  fi
}

stop_display() {
  local pid
  for pid in "$display_manager_pid" "$display_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  display_pid="" display_manager_pid=""
  [ -z "$display_folder" ] || rm -rf "$display_folder"
  display_folder=""
}

at_exit stop_display
