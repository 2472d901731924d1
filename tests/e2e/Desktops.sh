# The window on the desktops users have; sourced by RunEndToEnd.sh, whose
# helpers (fail, wait_for) and folders it uses.
#
# Each desktop is its own X server with a window manager: openbox, and for
# frames of other sizes icewm (a 5-pixel border, a 24-pixel title), metacity
# and mutter (a 37-pixel title, no border) and kwin. Or the X server holds a
# Wayland compositor's output window (weston, mutter, kwin), and the program
# runs native on Wayland or through the compositor's Xwayland; keys are typed
# into the outer X server, which the compositor forwards.
#
# How much of its place a window can say differs, and so does the check:
# - frame: the window manager tells the frame before the window is mapped;
#   the outer frame, read from the window manager (the client's place and
#   size from xwininfo and the frame around it from _NET_FRAME_EXTENTS), must
#   be 577 x 397 logical pixels, wholly on the screen, at 730, 210 where that
#   fits and moved just enough where not, on every start.
# - client: the window manager does not answer the frame request, so the
#   window is placed as where none runs: the client, 577 x 397, at that place.
# - size: the window manager neither tells a frame nor honours a place: the
#   client is 577 x 397, not shrunk by anything drawn around it, and wholly
#   on the screen.
# - wayland: the compositor places the window; the program's own protocol log
#   tells which windows it shows and which holds the keyboard.
# Once placed, the window sleeps until its user acts.

# name | screen | scale | how the scale is set | desktop | check | starts
desktop_table=(
  "small|1024x768|1||openbox|frame|5"
  "wide-laptop|1280x800|1||openbox|frame|5"
  "square|1280x1024|1||openbox|frame|5"
  "scaled|1600x1000|1.5|QT_SCALE_FACTOR|openbox|frame|5"
  "dense|1600x1000|1.5|Xft.dpi|openbox|frame|5"
  "icewm-laptop|1366x768|1||icewm|frame|5"
  "metacity-hd|1280x720|1||metacity|frame|5"
  "mutter-x11|1280x800|1||mutter|frame|5"
  "kwin-x11|1280x800|1||kwin_x11|client|5"
  "weston-xwayland|1280x800|1||weston|size|5"
  "mutter-xwayland|1280x800|1||mutter-wayland|frame|3"
  "kwin-xwayland|1280x800|1||kwin-wayland|client|5"
  "mutter-wayland|1280x800|1||mutter-wayland|wayland|2"
  "kwin-wayland|1280x800|1||kwin-wayland|wayland|2"
  "weston-wayland|1280x800|1||weston|wayland|2"
  "weston-wayland-2x|1600x1000|2|output|weston|wayland|2"
)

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

# A session bus of the desktop's own, for the managers that need one.
start_session_bus() {
  rm -f "$work/bus"
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
  bus_pid=$!
  wait_for 20 "the session bus" test -s "$work/bus"
}

# A Wayland compositor, as its session's first program, runs a small one that
# writes down the session's displays and then waits to be ended; once that
# has run, the compositor takes clients on its Wayland display and on its
# Xwayland's X display.
start_compositor() {
  local compositor=$1 width=$2 height=$3 scale=$4
  rm -f "$work/session"
  printf '#!/bin/sh\nprintf "%%s\\n" "$$" "$DISPLAY" "$WAYLAND_DISPLAY" "${XAUTHORITY:-}" >%q.part\nmv %q.part %q\nexec sleep infinity\n' \
    "$work/session" "$work/session" "$work/session" >"$work/session.sh"
  chmod +x "$work/session.sh"
  case $compositor in
    weston)
      printf '[core]\nidle-time=0\n[autolaunch]\npath=%s\n' "$work/session.sh" >"$work/weston.ini"
      weston --config="$work/weston.ini" --backend=x11-backend.so --xwayland --socket=altrova-weston \
        --width="$((width / scale))" --height="$((height / scale))" --scale="$scale" >"$work/wm.log" 2>&1 &
      ;;
    mutter-wayland)
      start_session_bus
      DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus") MUTTER_DEBUG_DUMMY_MODE_SPECS="${width}x${height}" \
        mutter --wayland --nested --wayland-display=altrova-mutter -- "$work/session.sh" >"$work/wm.log" 2>&1 &
      ;;
    kwin-wayland)
      # Debian's kwin_wayland carries a file capability that a container may
      # refuse to run; a plain copy runs, under the same name, which kwin's
      # own Qt platform requires.
      start_session_bus
      mkdir -p "$work/kwin"
      cp /usr/bin/kwin_wayland "$work/kwin/kwin_wayland"
      DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus") \
        "$work/kwin/kwin_wayland" --x11-display "$DISPLAY" --xwayland --socket altrova-kwin --no-lockscreen \
        --width "$width" --height "$height" "$work/session.sh" >"$work/wm.log" 2>&1 &
      ;;
  esac
  wm_pid=$!
  wait_for 20 "$compositor to start its session" test -s "$work/session"
  {
    read -r session_pid
    read -r xwayland_display
    read -r WAYLAND_DISPLAY
    read -r xwayland_authority
  } <"$work/session"
  # Keys go to the output window, under the pointer; the rest asks the
  # compositor's Xwayland.
  xdotool mousemove "$((width / 2))" "$((height / 2))"
  export DISPLAY=$xwayland_display WAYLAND_DISPLAY
  [ -z "$xwayland_authority" ] || export XAUTHORITY=$xwayland_authority
}

start_desktop() {
  local screen=$1 setting=$2 manager=$3 scale=$4
  start_display "${screen}x24" -dpi 96 -noreset
  outer_display=$DISPLAY
  unset WAYLAND_DISPLAY XAUTHORITY
  case $manager in
    weston|mutter-wayland|kwin-wayland)
      start_compositor "$manager" "${screen%x*}" "${screen#*x}" "$scale"
      return
      ;;
  esac
  if [ "$setting" = Xft.dpi ]; then
    printf 'Xft.dpi:\t144\n' | xrdb -nocpp -merge
    xrdb -query | grep -q 'Xft.dpi:.*144' || fail "the X resources do not hold Xft.dpi"
  fi
  # openbox runs its start-up command once it manages windows; the others
  # have announced themselves by then.
  rm -f "$work/wm-ready"
  case $manager in
    openbox) openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 & ;;
    mutter)
      start_session_bus
      DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus") mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 &
      ;;
    kwin_x11)
      start_session_bus
      DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus") kwin_x11 --replace >"$work/wm.log" 2>&1 &
      ;;
    *) "$manager" >"$work/wm.log" 2>&1 & ;;
  esac
  wm_pid=$!
  if [ "$manager" = openbox ]; then
    wait_for 20 "openbox to manage windows" test -e "$work/wm-ready"
  else
    wait_for 20 "$manager to manage windows" manager_running
  fi
}

stop_desktop() {
  if [ -n "$session_pid" ]; then
    kill "$session_pid" 2>/dev/null || true
    session_pid=""
  fi
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
  if [ -n "$bus_pid" ]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
    bus_pid=""
  fi
  stop_display
}

# Qt's Wayland platform keeps its protocol objects until the process ends
# and is unloaded before a sanitizer build checks for leaks, so what it keeps
# can neither be told from a leak of ours nor suppressed by name; the runs
# on X11 check for leaks.
without_leak_check() { export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"; }

# The program native on Wayland logs its protocol, which tells its windows.
start_program() {
  local setting=$1
  (
    cd "$work/logs"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=$platform
    unset QT_SCALE_FACTOR
    [ "$platform" = wayland ] && export WAYLAND_DEBUG=client || unset WAYLAND_DISPLAY
    [ "$platform" != wayland ] || without_leak_check
    [ "$setting" != QT_SCALE_FACTOR ] || export QT_SCALE_FACTOR=1.5
    exec "$program"
  ) >"$work/program.log" 2>&1 &
  program_pid=$!
}

# Keys and text typed into the X server the user sees.
keys() { DISPLAY=$outer_display xdotool "$@"; }

wayland_windows() { awk -f "$(dirname "$0")/WaylandWindows.awk" "$work/program.log"; }
# Whether a window of the program with this title is shown; whether it holds
# the keyboard.
shown() {
  if [ "$platform" = wayland ]; then
    wayland_windows | grep -qxF "$(printf 'shown\t%s' "$1")"
  else
    xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[.]/\\./g')\$"
  fi
}
not_shown() { ! shown "$1"; }
focused() {
  if [ "$platform" = wayland ]; then
    [ "$(wayland_windows | sed -n 's/^focus\t//p')" = "$1" ]
  else
    [ "$(xdotool getwindowname "$(xdotool getwindowfocus)")" = "$1" ]
  fi
}

# The screen as the user sees it, once it has stopped changing (a
# compositor may still be fading a new window in).
screen_sum() { DISPLAY=$outer_display import -window root rgb:- | md5sum; }
screenshot() {
  local before after
  after=$(screen_sum)
  for _ in $(seq 1 50); do
    before=$after
    sleep 0.1
    after=$(screen_sum)
    [ "$after" != "$before" ] || break
  done
  DISPLAY=$outer_display import -window root "$1" || fail "no screenshot"
}

close_program() {
  keys key alt+c
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status: $(cat "$work/program.log")"
}

# A click on the main window while the open dialog shows leaves the keyboard
# with the dialog, or gives it back: the path typed next must open. The
# pointer goes over points of the screen until the compositor says it is
# over the main window; the button is held as a hand holds it, so that the
# press is the program's latest input when it asks for the keyboard back.
click_blocked_window() {
  local over=""
  for point in "200 300" "100 200" "300 500" "150 600" "640 400" "1000 300" "1100 600"; do
    read -r px py <<<"$point"
    keys mousemove "$px" "$py"
    sleep 0.3
    if [ "$(wayland_windows | sed -n 's/^pointer\t//p')" = "Altrova 1.0" ]; then over=$point; break; fi
  done
  [ -n "$over" ] || fail "$name: the pointer found no part of the main window beside the open dialog"
  keys mousedown 1
  sleep 0.2
  keys mouseup 1
  wait_for 20 "the open dialog to have the keyboard after a click on the main window" focused "Open"
}

# Whether a box's caption shows whole in the title bar Qt draws on Wayland
# (where the compositor draws it, it is the compositor's): the caption in
# the application font at 14 pixels, centred, needs on each side the room
# of the buttons' side, 77 pixels (a 5-pixel gap, three 18-pixel buttons 5
# apart, 8 to the edge), as measured in Qt 6.4's bar at scale 1 and 2. The
# caption's ink is drawn here with the face fontconfig gives Qt.
caption_whole() {
  local title=$1 windows face ink width
  windows=$(wayland_windows)
  ! grep -qx "$(printf 'decorated\tserver')" <<<"$windows" || return 0
  width=$(sed -n "s/^size\t$title\t\([0-9]*\) .*/\1/p" <<<"$windows")
  [ -n "$width" ] || fail "$name: no window geometry for the box \"$title\""
  face=$(fc-match -f '%{file}' 'Sans Serif')
  ink=$(convert -density 72 -font "$face" -pointsize 14 label:"$title" -trim -format %w info:)
  [ "$width" -ge $((ink + 2 * 77)) ] ||
    fail "$name: the box \"$title\" is $width pixels wide; its caption ($ink pixels) needs $((ink + 2 * 77))"
}

# One conversion through the keyboard: the sample log added through the open
# dialog, the output path typed, Enter; the document holds the sample's track.
convert_once() {
  local output=$1 name=$2
  keys key --clearmodifiers Tab Return
  wait_for 20 "the open dialog" shown Open
  wait_for 20 "the open dialog to take the focus" focused "Open"
  [ "$platform:$manager" != wayland:mutter-wayland ] || click_blocked_window
  keys type --delay 20 "$work/logs/flight.csv"
  for _ in 1 2 3; do
    keys key Return
    sleep 0.5
    shown Open >/dev/null 2>&1 || break
  done
  wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"
  keys key Tab
  keys type --delay 10 "$output"
  keys key Return
  wait_for 20 "the outcome box" shown Altrova
  wait_for 20 "the outcome box to take the focus" focused "Altrova"
  [ "$platform" != wayland ] || caption_whole Altrova
  keys key ctrl+c
  wait_for 20 "the outcome text on the clipboard" copied
  [ "$platform" != wayland ] || screenshot "$artifacts/desktop-$name-outcome.png"
  keys key Return
  wait_for 20 "the outcome box to close" not_shown Altrova
  wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"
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
  wait_for 20 "the open dialog" xdotool search --onlyvisible --name '^Open$'
  wait_for 20 "the open dialog to take the focus" focused "Open"
  xdotool type --delay 20 "$pipe"
  for _ in 1 2 3; do
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
  done
  wait_for 20 "the main window to take the focus back" focused "Altrova 1.0"
  # Enter in the list presses Convert; the run then waits for the pipe,
  # whose writer holds it open until told to close it.
  xdotool key shift+Tab Return
  timeout 60 bash -c 'exec 5>"$1"; touch "$2"; while [ ! -e "$3" ]; do sleep 0.1; done' \
    _ "$pipe" "$work/pipe-open" "$work/pipe-done" &
  local writer=$!
  wait_for 20 "the run to open the pipe" test -e "$work/pipe-open"
  # openbox's Alt+F4 asks the window to close, as its close box does; the
  # window manager's message needs a moment to arrive.
  xdotool key alt+F4
  sleep 1
  touch "$work/pipe-done"
  wait "$writer" || true
  wait_for 20 "the outcome box" xdotool search --onlyvisible --name '^Altrova$'
  ! ended "$program_pid" || fail "the program ended before its outcome box"
  xdotool search --onlyvisible --name '^Altrova 1\.0$' >/dev/null || fail "the window closed before the outcome box"
  wait_for 20 "the outcome box to take the focus" focused "Altrova"
  xdotool key Return
  wait_for 20 "the program to end after the outcome box" ended "$program_pid"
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

# Whether a process of ours has ended (gone, or a zombie not yet waited for).
ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}
# The clipboard is read through X: the Wayland compositors hand a native
# program's clipboard on to their Xwayland, except kwin, which does so only
# while an X window has the focus and lets a clipboard manager read it
# directly instead (wl-paste then takes no focus).
copied() {
  if [ "$platform" = wayland ] && [ "$manager" = kwin-wayland ]; then
    timeout 5 wl-paste --no-newline 2>/dev/null | grep -q "Conversion Complete"
  else
    xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null | grep -q "Conversion Complete"
  fi
}

# The place of a window that the window manager placed as told, the
# client's under "client" and "size", the outer frame's under "frame".
placed_rect() {
  if [ "$check" = frame ]; then
    outer_frame "$1"
  else
    xwininfo -id "$1" | awk '
      /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
  fi
}
# Whether the window is where it belongs; under "size" only its size counts.
settled() {
  local rect
  rect=$(placed_rect "$1") || return 1
  if [ "$check" = size ]; then
    frames_agree "$tolerance" "$(echo "$rect" | cut -d' ' -f3-)" "$(echo "$expect" | cut -d' ' -f3-)"
  else
    frames_agree "$tolerance" "$rect" "$expect"
  fi
}

mkdir -p "$work/logs" "$work/home" "$work/out"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp "$sample" "$work/logs/flight.csv"

for row in "${desktop_table[@]}"; do
  IFS='|' read -r name screen scale setting manager check starts <<<"$row"
  platform=xcb
  [ "$check" != wayland ] || platform=wayland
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
  echo "== $name: $screen at scale $scale${setting:+ ($setting)} with $manager, the program on $platform" \
    "$([ "$platform" = wayland ] || echo "($check expected at $expect)")"
  start_desktop "$screen" "$setting" "$manager" "$scale"
  if [ "$platform" = xcb ]; then
    # Whether the window manager tells the frame before mapping, as the
    # check expects of it.
    told=false
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_REQUEST_FRAME_EXTENTS' && told=true
    [ "$told" = "$([ "$check" = frame ] && echo true || echo false)" ] ||
      fail "$name: $manager tells the frame before mapping: $told; the check \"$check\" expects otherwise"
  fi
  for start in $(seq 1 "$starts"); do
    start_program "$setting"
    wait_for 20 "the main window" shown "Altrova 1.0"
    wait_for 20 "the main window to take the focus" focused "Altrova 1.0"
    if [ "$platform" = xcb ]; then
      window=$(xdotool search --onlyvisible --name '^Altrova 1\.0$' | head -1)
      if ! holds_within 10 settled "$window"; then
        fail "$name, start $start: the $check is at $(placed_rect "$window" || echo '(none)'), not $expect"
      fi
      read -r fx fy fw fh < <(placed_rect "$window")
      [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$width" ] && [ $((fy + fh)) -le "$height" ] ||
        fail "$name, start $start: the $check $fx $fy $fw $fh is not wholly on the $screen screen"
      if xprop -id "$window" WM_NORMAL_HINTS | grep -q 'user specified location: 0, 0'; then
        fail "$name, start $start: the window asks to be placed at 0, 0"
      fi
    fi
    [ "$start" -ne 2 ] || stays_idle "$name"
    if [ "$start" -eq 1 ]; then
      convert_once "$work/out/$name.kml" "$name"
      if [ "$platform" = xcb ]; then
        settled "$window" || fail "$name: after a conversion the $check is at $(placed_rect "$window")"
      fi
      screenshot "$artifacts/desktop-$name.png"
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
      export HOME="$work/home" QT_QPA_PLATFORM=$platform
      [ "$platform" = wayland ] && without_leak_check || unset WAYLAND_DISPLAY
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
