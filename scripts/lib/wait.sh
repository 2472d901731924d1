# Waiting for what a server or a program delivers later, never as a measure
# of speed. Sourced by the test scripts.
#
# holds_within SECONDS COMMAND...: whether COMMAND, its output dropped,
# succeeds within SECONDS on the clock. It is tried until it does, and once
# more after the time is up, so that a slow check still has its last try.
# Between tries it sleeps wait_pause seconds (0.1 unless the caller sets it;
# more for a check that starts a program of its own).
#
# wait_for SECONDS WHAT COMMAND...: the same, but a command that does not
# succeed in time ends the script with "gave up waiting for WHAT", through
# the caller's fail if it has one. What the command line in wait_detail
# prints, if the caller sets it, is added to that message.
#
# The clock is EPOCHREALTIME in microseconds: without its decimal separator,
# which the locale chooses.

holds_within() {
  local limit=$1
  [[ $limit =~ ^[0-9]+$ ]] || { echo "${FUNCNAME[1]}: the limit in seconds comes first, not \"$limit\"" >&2; exit 2; }
  shift
  local deadline=$((${EPOCHREALTIME//[.,]/} + limit * 1000000)) late=false
  until $late; do
    [ "${EPOCHREALTIME//[.,]/}" -lt "$deadline" ] || late=true
    if "$@" >/dev/null 2>&1; then return 0; fi
    $late || sleep "${wait_pause:-0.1}"
  done
  return 1
}

wait_for() {
  local what=$2
  if holds_within "$1" "${@:3}"; then return 0; fi
  local message="gave up waiting for $what"
  [ -z "${wait_detail:-}" ] || message+=" $(eval "$wait_detail" 2>/dev/null || true)"
  if declare -F fail >/dev/null; then fail "$message"; fi
  echo "FAIL: $message" >&2
  exit 1
}
