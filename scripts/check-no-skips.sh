#!/usr/bin/env bash
# Fails, naming them, when the last ctest run in the given build folder
# skipped a test: a CTest entry that ctest did not run (a skip return code or
# output) and every GoogleTest skip (GTEST_SKIP) in any entry's output, also
# in entries that run many tests under one name. A test the machine cannot
# run is a gap to close (give it the user, locale or session it needs), not a
# pass. Needs the run's JUnit results, from ctest --output-junit ctest-results.xml.
set -euo pipefail
build=$1
results="$build/ctest-results.xml"
log="$build/Testing/Temporary/LastTest.log"
for file in "$results" "$log"; do
  [ -f "$file" ] || { echo "check-no-skips: $file is missing: run ctest with --output-junit ctest-results.xml" >&2; exit 1; }
done
# The JUnit file holds each entry's status, but cuts long outputs short;
# the log holds every output whole.
skipped=$(
  {
    sed -n 's/.*<testcase name="\([^"]*\)".* status="notrun".*/\1/p' "$results"
    sed -n 's/^\[  SKIPPED \] \([^ ]*\) ([0-9]* ms)\r\{0,1\}$/\1/p' "$log"
  } | sort -u
)
if [ -n "$skipped" ]; then
  echo "Tests skipped in $build (each must run here; give it what it needs):" >&2
  printf '  %s\n' $skipped >&2
  exit 1
fi
echo "No test skipped in $build"
