# Waiting for what a server or a program delivers later, never as a measure
# of speed. Sourced by the test scripts.
#
# wait_for SECONDS WHAT COMMAND...: runs COMMAND, its output dropped, until
# it succeeds; once SECONDS have passed on the clock and COMMAND has been
# tried after that one last time, gives up with "gave up waiting for WHAT"
# through the caller's fail, if it has one. What the command line in
# wait_detail prints, if the caller sets it, is added to that message.
# Between tries it sleeps wait_pause seconds (0.1 unless the caller sets it;
# more for a check that starts a program of its own).
#
# The clock is EPOCHREALTIME in microseconds: without its decimal separator,
# which the locale chooses.

wait_for() {
  local limit=$1 what=$2
  [[ $limit =~ ^[0-9]+$ ]] || { echo "wait_for: the limit in seconds comes first, not \"$limit\"" >&2; exit 2; }
  shift 2
  local deadline=$((${EPOCHREALTIME//[.,]/} + limit * 1000000)) late=false
  until $late; do
    [ "${EPOCHREALTIME//[.,]/}" -lt "$deadline" ] || late=true
    if "$@" >/dev/null 2>&1; then return 0; fi
    $late || sleep "${wait_pause:-0.1}"
  done
  local message="gave up waiting for $what"
  [ -z "${wait_detail:-}" ] || message+=" $(eval "$wait_detail" 2>/dev/null)"
  if declare -F fail >/dev/null; then fail "$message"; fi
  echo "FAIL: $message" >&2
  exit 1
}
