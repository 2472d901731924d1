#!/usr/bin/env bash
# Keeps the layers honest: Qt headers only in the Qt back end, Windows API
# headers only in the Win32 back end and the core's Windows file layer, and
# the program's window (ui/) and the class library's interface with neither.
#
# Usage: LayerIncludesTest.sh SOURCE_ROOT
set -euo pipefail
cd "$1"

# The sources of each layer, one file a line.
sources() { find "$@" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort; }
all_sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort; }

qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*|q[a-z]+\.h)[>"]'
win_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](windows|winuser|wingdi|windef|winbase|commctrl|commdlg|shellapi|shlobj|objbase|ole2|uxtheme)\.h[>"]'

failed=0
check() {
  local what=$1 pattern=$2; shift 2
  local found
  found=$(grep -EniH "$pattern" "$@" /dev/null || true)
  if [ -n "$found" ]; then
    echo "FAIL: $what:" >&2
    echo "$found" >&2
    failed=1
  fi
}

mapfile -t interface < <(sources classlib)
mapfile -t window < <(all_sources ui)
mapfile -t core < <(all_sources conversion)
mapfile -t not_qt < <(all_sources classlib/win32)
mapfile -t core_portable < <(printf '%s\n' "${core[@]}" | grep -v '^conversion/PlatformFilesWindows\.cpp$')
mapfile -t not_win32 < <(all_sources classlib/qt)

[ "${#interface[@]}" -gt 0 ] && [ "${#window[@]}" -gt 0 ] && [ "${#core[@]}" -gt 0 ] || { echo "FAIL: sources not found" >&2; exit 1; }

check "Qt included outside the Qt back end" "$qt_include" "${interface[@]}" "${window[@]}" "${core[@]}" "${not_qt[@]}"
check "Windows API included outside the Win32 back end and the core's Windows file layer" "$win_include" \
  "${interface[@]}" "${window[@]}" "${core_portable[@]}" "${not_win32[@]}"
exit "$failed"
