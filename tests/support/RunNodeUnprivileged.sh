#!/usr/bin/env bash
# Runs an Emscripten test program under Node as the unprivileged user nobody
# when run as root, and as it is otherwise, so that permission bits bind it
# (a Node process cannot fork to drop its rights for one run). As nobody it
# runs from a copy of the program (its .js and .wasm) in a folder of its own,
# since the build folder may lie where nobody cannot read.
# Usage: RunNodeUnprivileged.sh NODE PROGRAM.js [ARGUMENT...]
set -euo pipefail
node=$1 program=$2
shift 2
if [ "$(id -u)" -ne 0 ]; then
  exec "$node" "$program" "$@"
fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$program" "${program%.js}.wasm" "$copy/"
chmod -R a+rX "$copy"
cd "$copy"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$node" "$copy/$(basename "$program")" "$@"
