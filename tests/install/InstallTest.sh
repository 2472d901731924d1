#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the program, its
# desktop entry and its icons land where a Linux desktop looks for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

[ -x "$prefix/bin/Altrova" ] || fail "the program is not installed as bin/Altrova"

entry=$prefix/share/applications/altrova.desktop
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=Altrova' "$entry" || fail "the entry does not start the program without arguments"
grep -qx 'Icon=altrova' "$entry" || fail "the entry does not name the icon"

svg=$prefix/share/icons/hicolor/scalable/apps/altrova.svg
xmllint --noout "$svg" || fail "the scalable icon is not well-formed"

# A PNG's width and height stand big-endian at bytes 16 to 23.
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/altrova.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}, not ${size}x${size}"
done
echo "installed files are in place"
