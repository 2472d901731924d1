#!/usr/bin/env bash
# Keeps the layers honest: Qt headers only in the Qt back end, Windows API
# headers only in the Win32 back end and the core's Windows file layer, and
# the program's window (ui/) and the class library's interface with neither.
# The interface speaks its own words, not the Windows API's; the program's
# code never reaches into a back end; the program's WinMain never meets the
# system's; the Windows compile check includes every interface header; and
# in the conversion core no file includes a header of a layer above its own;
# outside the core, no source sees past its public headers.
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
# The core's Windows file layer: the file calls and the path they are handed.
mapfile -t core_portable < <(printf '%s\n' "${core[@]}" | grep -Ev '^conversion/files/(PlatformFilesWindows|WindowsApiPath)\.(cpp|h)$')
mapfile -t not_win32 < <(all_sources classlib/qt)

[ "${#interface[@]}" -gt 0 ] && [ "${#window[@]}" -gt 0 ] && [ "${#core[@]}" -gt 0 ] || { echo "FAIL: sources not found" >&2; exit 1; }

check "Qt included outside the Qt back end" "$qt_include" "${interface[@]}" "${window[@]}" "${core[@]}" "${not_qt[@]}"
check "Windows API included outside the Win32 back end and the core's Windows file layer" "$win_include" \
  "${interface[@]}" "${window[@]}" "${core_portable[@]}" "${not_win32[@]}"
# Names of the Windows API, and the tricks that hide them, in the interface.
win32_name='\b(MB_[A-Z]+|MessageBox[AW]?|WINAPI|CALLBACK|H(WND|INSTANCE|FONT|DC|ICON|BITMAP|MODULE)|[WL]PARAM|LRESULT|UINT|DWORD)\b|^[[:space:]]*#[[:space:]]*(undef|define[[:space:]]+WinMain)\b'
check "Windows API names in the class library's interface" "$win32_name" "${interface[@]}"

# The program's code reaches the window system only through the interface.
back_end_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(BackEndAccess|QtHandles|Win32Handles|Win32Api|WideText|X11Place)\.h[>"]|\bTBackEndAccess\b|\bImplOf\b'
check "the program's window reaching into a back end" "$back_end_header" "${window[@]}"

# ProgramEntry.h declares the program's WinMain, which clashes with the
# system's: no source includes it together with a Windows header.
program_entry='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?ProgramEntry\.h[>"]'
windows_any='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(windows\.h|Win32Api\.h|Win32Handles\.h)[>"]'
mapfile -t entry_users < <(grep -lE "$program_entry" $(all_sources classlib ui tests) /dev/null || true)
[ "${#entry_users[@]}" -gt 0 ] || { echo "FAIL: no source includes ProgramEntry.h" >&2; failed=1; }
for file in "${entry_users[@]}"; do
  check "ProgramEntry.h beside a Windows header" "$windows_any" "$file"
done

# The Windows compile check takes every interface header but ProgramEntry.h.
for check_file in tests/classlib/win32/WindowsHeadersFirst.cpp tests/classlib/win32/WindowsHeadersLast.cpp; do
  for header in $(sources classlib | grep '\.h$'); do
    name=${header#classlib/}
    [ "$name" = ProgramEntry.h ] && continue
    grep -q "^#include \"$name\"" "$check_file" || { echo "FAIL: $check_file misses $name" >&2; failed=1; }
  done
done

# The conversion core's layers: the rules at the top include "fast/..." and
# "files/...", the files include "fast/...", the fast kernels only their own.
mapfile -t core_fast < <(all_sources conversion/fast)
mapfile -t core_files < <(all_sources conversion/files)
[ "${#core_fast[@]}" -gt 0 ] && [ "${#core_files[@]}" -gt 0 ] || { echo "FAIL: conversion layers not found" >&2; exit 1; }
# Quoted includes of the sources given that name none of the allowed layers.
check_layer() {
  local what=$1 allowed=$2; shift 2
  local found
  found=$(grep -EnH '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" /dev/null | grep -Ev "#[[:space:]]*include[[:space:]]*\"($allowed)/" || true)
  if [ -n "$found" ]; then
    echo "FAIL: $what:" >&2
    echo "$found" >&2
    failed=1
  fi
}
check_layer "a fast kernel includes a header of a higher layer" 'fast' "${core_fast[@]}"
check_layer "a file layer source includes a header of a higher layer" 'fast|files' "${core_files[@]}"

# The core's public face: the programs (ui/, cli/, web/, bench/) and the
# class library include only the headers of conversion/include, never a
# private one, by its path ("fast/...", "files/...", "../conversion/...")
# or by its name; and no program's target is given the private folder.
mapfile -t private_headers < <(find conversion -type f -name '*.h' -not -path 'conversion/include/*' | sort)
mapfile -t public_headers < <(find conversion/include -type f -name '*.h' | sort)
mapfile -t front_ends < <(all_sources ui cli web bench classlib)
[ "${#private_headers[@]}" -gt 0 ] && [ "${#public_headers[@]}" -gt 0 ] && [ "${#front_ends[@]}" -gt 0 ] ||
  { echo "FAIL: the core's headers or the programs' sources not found" >&2; exit 1; }
private_names=$(printf '%s\n' "${private_headers[@]##*/}" | sort -u | sed 's/[.]/[.]/g' | paste -sd'|')
private_include="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([^>\"]*/)?(($private_names)|(fast|files)/[^>\"]*|conversion/[^>\"]*)[>\"]"
public_include='#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?conversion/include/[^/>"]*[>"]'
found=$(grep -EnH "$private_include" "${front_ends[@]}" /dev/null | grep -Ev "$public_include" || true)
if [ -n "$found" ]; then
  echo "FAIL: a program includes a private header of the conversion core:" >&2
  echo "$found" >&2
  failed=1
fi
# A public header that shares a private one's name would hide it from this check.
for header in "${public_headers[@]}"; do
  if printf '%s\n' "${private_headers[@]##*/}" | grep -qxF "${header##*/}"; then
    echo "FAIL: $header has the name of a private header" >&2
    failed=1
  fi
done
check "a program given the conversion core's private headers" \
  'AltrovaConversionInternals|SOURCE_DIR\}/(\.\./)*conversion/?(fast|files)?/?([[:space:])"]|$)' \
  ui/CMakeLists.txt cli/CMakeLists.txt web/CMakeLists.txt bench/CMakeLists.txt
exit "$failed"
