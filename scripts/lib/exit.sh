# Clean-up that runs however a script ends. Sourced by the test scripts and
# by the other files of this folder.
#
# at_exit COMMAND: COMMAND (a line of shell) runs when the script exits. The
# commands run in the reverse order of their registration, as things made
# later are made from things made earlier: a script that sources the
# libraries first and registers its own clean-up after has its programs
# stopped before the display server or the wine server they use. A command
# that fails does not keep the others from running.

if [ -z "${exit_hooks+set}" ]; then
  exit_hooks=()
fi

at_exit() {
  exit_hooks+=("$1")
  trap run_exit_hooks EXIT
}

run_exit_hooks() {
  local index
  for ((index = ${#exit_hooks[@]} - 1; index >= 0; index--)); do
    eval "${exit_hooks[index]}" || true
  done
  exit_hooks=()
}
