#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format at the
# root says; prints what would change and fails otherwise. To lay a file out:
#   clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t sources < <(find bench classlib cli conversion tests ui web -name '*.cpp' -o -name '*.h' | sort)
fi
[ "${#sources[@]}" -gt 0 ] || { echo "FAIL: no C++ sources found" >&2; exit 1; }

echo "== Layout of ${#sources[@]} C++ sources ($(clang-format --version))"
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "FAIL: the sources above are not laid out as .clang-format says; run clang-format -i on them" >&2
  exit 1
fi
