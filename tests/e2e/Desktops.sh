# The window on the desktops users have; sourced by RunEndToEnd.sh, whose
# helpers (fail, wait_for) and folders it uses.
#
# Each desktop is its own X server with a window manager: openbox, and for
# frames of other sizes icewm (a 5-pixel border, a 24-pixel title) and
# metacity (a 37-pixel title, no border). The window's outer frame, read from
# the window manager (the client's place and size from xwininfo and the frame
# around it from _NET_FRAME_EXTENTS), must be 577 x 397 logical pixels, wholly
# on the screen, at 730, 210 where that fits and moved just enough where not,
# on every start. Once placed, the window sleeps until its user acts.

# name | screen | scale | how the scale is set | window manager
desktop_table=(
  "small|1024x768|1||openbox"
  "wide-laptop|1280x800|1||openbox"
  "square|1280x1024|1||openbox"
  "scaled|1600x1000|1.5|QT_SCALE_FACTOR|openbox"
  "dense|1600x1000|1.5|Xft.dpi|openbox"
  "icewm-laptop|1366x768|1||icewm"
  "metacity-hd|1280x720|1||metacity"
)
starts=5

# The outer frame as the window manager has it: left top width height.
outer_frame() {
  local window=$1 extents x y w h
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r left right top bottom <<<"$extents"
  eval "$(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ {print "x=" $NF} /Absolute upper-left Y/ {print "y=" $NF}
    /^ *Width:/ {print "w=" $NF} /^ *Height:/ {print "h=" $NF}')"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Whether two frames agree within a tolerance on every number.
frames_agree() {
  local tolerance=$1; shift
  awk -v t="$tolerance" -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, p, " "); split(b, q, " ")
    for (i = 1; i <= n; i++) { d = p[i] - q[i]; if (d < -t || d > t) exit 1 }
  }'
}

# Whether a window manager has announced itself on the root window.
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_desktop() {
  local screen=$1 setting=$2 manager=$3
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for "Xvfb to start" test -s "$work/display"
  export DISPLAY=":$(head -1 "$work/display")"
  if [ "$setting" = Xft.dpi ]; then
    printf 'Xft.dpi:\t144\n' | xrdb -nocpp -merge
    xrdb -query | grep -q 'Xft.dpi:.*144' || fail "the X resources do not hold Xft.dpi"
  fi
  # openbox runs its start-up command once it manages windows; the others
  # have announced themselves by then.
  rm -f "$work/wm-ready"
  case $manager in
    openbox) openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 & ;;
    *) "$manager" >"$work/wm.log" 2>&1 & ;;
  esac
  wm_pid=$!
  if [ "$manager" = openbox ]; then
    wait_for "openbox to manage windows" test -e "$work/wm-ready"
  else
    wait_for "$manager to manage windows" manager_running
  fi
}

stop_desktop() {
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  rm -f "$work/display"
}

start_program() {
  local setting=$1
  (
    cd "$work/logs"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR
    [ "$setting" != QT_SCALE_FACTOR ] || export QT_SCALE_FACTOR=1.5
    exec "$program"
  ) >"$work/program.log" 2>&1 &
  program_pid=$!
}

close_program() {
  xdotool key alt+c
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status: $(cat "$work/program.log")"
}

# One conversion through the keyboard: the sample log added through the open
# dialog, the output path typed, Enter; the document holds the sample's track.
convert_once() {
  local output=$1
  xdotool key --clearmodifiers Tab Return
  wait_for "the open dialog" xdotool search --onlyvisible --name '^Open$'
  wait_for "the open dialog to take the focus" focused "Open"
  xdotool type --delay 20 "$work/logs/flight.csv"
  for _ in 1 2 3; do
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
  done
  wait_for "the main window to take the focus back" focused "Altrova 1.0"
  xdotool key Tab
  xdotool type --delay 10 "$output"
  xdotool key Return
  wait_for "the outcome box" xdotool search --onlyvisible --name '^Altrova$'
  wait_for "the outcome box to take the focus" focused "Altrova"
  xdotool key ctrl+c
  wait_for "the outcome text on the clipboard" copied
  xdotool key Return
  wait_for "the outcome box to close" bash -c "! xdotool search --onlyvisible --name '^Altrova\$'"
  wait_for "the main window to take the focus back" focused "Altrova 1.0"
  # The untouched description gives the document an empty name; the
  # rest is the expected document's.
  cmp <(sed '4,5d' "$expected") <(sed '4,5d' "$output") || fail "the written document differs from $expected"
}

# A close asked for through the window manager while a run waits on a log
# that is a pipe: the program stays open through the outcome box, with the
# busy cursor's time over, and ends once the box is answered.
close_during_run() {
  local pipe="$work/logs/slow.csv"
  mkfifo "$pipe"
  xdotool key --clearmodifiers shift+Tab Return
  wait_for "the open dialog" xdotool search --onlyvisible --name '^Open$'
  wait_for "the open dialog to take the focus" focused "Open"
  xdotool type --delay 20 "$pipe"
  for _ in 1 2 3; do
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
  done
  wait_for "the main window to take the focus back" focused "Altrova 1.0"
  # Enter in the list presses Convert; the run then waits for the pipe,
  # whose writer holds it open until told to close it.
  xdotool key shift+Tab Return
  timeout 60 bash -c 'exec 5>"$1"; touch "$2"; while [ ! -e "$3" ]; do sleep 0.1; done' \
    _ "$pipe" "$work/pipe-open" "$work/pipe-done" &
  local writer=$!
  wait_for "the run to open the pipe" test -e "$work/pipe-open"
  # openbox's Alt+F4 asks the window to close, as its close box does; the
  # window manager's message needs a moment to arrive.
  xdotool key alt+F4
  sleep 1
  touch "$work/pipe-done"
  wait "$writer" || true
  wait_for "the outcome box" xdotool search --onlyvisible --name '^Altrova$'
  ! ended "$program_pid" || fail "the program ended before its outcome box"
  xdotool search --onlyvisible --name '^Altrova 1\.0$' >/dev/null || fail "the window closed before the outcome box"
  wait_for "the outcome box to take the focus" focused "Altrova"
  xdotool key Return
  wait_for "the program to end after the outcome box" ended "$program_pid"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status: $(cat "$work/program.log")"
  rm -f "$pipe"
}

# A placed window that waits for its user sleeps: its threads wake up only
# now and then (each wake-up is a context switch) while nothing happens.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s + 0}'; }
stays_idle() {
  local before after
  sleep 1
  before=$(wakeups "$program_pid")
  sleep 5
  after=$(wakeups "$program_pid")
  [ $((after - before)) -lt 50 ] || fail "$1: the idle window woke $((after - before)) times in 5 s"
}

focused() { [ "$(xdotool getwindowname "$(xdotool getwindowfocus)")" = "$1" ]; }
# Whether a process of ours has ended (gone, or a zombie not yet waited for).
ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}
copied() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null | grep -q "Conversion Complete"; }

mkdir -p "$work/logs" "$work/home" "$work/out"
cp "$sample" "$work/logs/flight.csv"

for row in "${desktop_table[@]}"; do
  IFS='|' read -r name screen scale setting manager <<<"$row"
  width=${screen%x*} height=${screen#*x}
  # The place in logical pixels, moved into the screen, then in the screen's
  # pixels; at a fractional scale a pixel either way is rounding.
  geometry=$(awk -v W="$width" -v H="$height" -v s="$scale" 'BEGIN {
    lw = int(W / s + 0.5); lh = int(H / s + 0.5)
    x = 730; if (x + 577 > lw) x = lw - 577; if (x < 0) x = 0
    y = 210; if (y + 397 > lh) y = lh - 397; if (y < 0) y = 0
    printf "%d %d %d %d|%d\n", x * s + 0.5, y * s + 0.5, 577 * s + 0.5, 397 * s + 0.5, (s == int(s) ? 0 : 2)
  }')
  expect=${geometry%|*} tolerance=${geometry#*|}
  echo "== $name: $screen at scale $scale${setting:+ ($setting)} with $manager, frame expected at $expect"
  start_desktop "$screen" "$setting" "$manager"
  for start in $(seq 1 "$starts"); do
    start_program "$setting"
    wait_for "the main window" xdotool search --onlyvisible --name '^Altrova 1\.0$'
    window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)
    wait_for "the main window to take the focus" focused "Altrova 1.0"
    settled() { frames_agree "$tolerance" "$(outer_frame "$window")" "$expect"; }
    if ! (for _ in $(seq 1 100); do settled && exit 0; sleep 0.1; done; exit 1); then
      fail "$name, start $start: the outer frame is at $(outer_frame "$window" || echo '(none)'), not $expect"
    fi
    read -r fx fy fw fh < <(outer_frame "$window")
    [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$width" ] && [ $((fy + fh)) -le "$height" ] ||
      fail "$name, start $start: the outer frame $fx $fy $fw $fh is not wholly on the $screen screen"
    if xprop -id "$window" WM_NORMAL_HINTS | grep -q 'user specified location: 0, 0'; then
      fail "$name, start $start: the window asks to be placed at 0, 0"
    fi
    [ "$start" -ne 2 ] || stays_idle "$name"
    if [ "$start" -eq 1 ]; then
      convert_once "$work/out/$name.kml"
      frames_agree "$tolerance" "$(outer_frame "$window")" "$expect" ||
        fail "$name: after a conversion the frame is at $(outer_frame "$window")"
      import -window root "$artifacts/desktop-$name.png" || fail "no screenshot"
      if [ "$name" = small ]; then
        close_during_run
        continue
      fi
    fi
    close_program
  done
  # The layout, and every text whole in its control, in this desktop.
  if [ -n "$window_tests" ]; then
    (
      export HOME="$work/home" QT_QPA_PLATFORM=xcb
      [ "$setting" != QT_SCALE_FACTOR ] || export QT_SCALE_FACTOR=1.5
      exec "$window_tests" --gtest_brief=1 \
        --gtest_filter='WindowTest.ControlsSitAtTheirPlacesInTheClientArea:WindowTest.TextsFitInTheirControls:Labels.*'
    ) >"$work/layout.log" 2>&1 || fail "$name: the layout tests failed: $(cat "$work/layout.log")"
  fi
  stop_desktop
done
left=$(cd "$work/home" && find . -mindepth 1 | head -20)
[ -z "$left" ] || fail "the program wrote into the home folder: $left"
echo "Desktop runs passed; screenshots in $artifacts/desktop-*.png"
