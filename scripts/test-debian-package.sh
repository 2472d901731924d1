#!/usr/bin/env bash
# Makes the Debian package and tries it the way its user would: the package
# from the plain build, checked by lintian, its copyright file held to
# LICENSE, installed with apt-get, its window started under Xvfb and closed
# with Alt+C, its command run on the sample log, then purged: no file of it
# may stay behind. Needs root, or sudo; a machine with altrova already
# installed is refused rather than changed.
#
# Needs the plain build in build/, as the plain stage of
# scripts/build-and-test.sh leaves it; fails at once without it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh lintian dpkg-dev file xvfb xauth xdotool dbus

source scripts/lib/exit.sh
source scripts/lib/wait.sh
source scripts/lib/display.sh

work=$(mktemp -d)
deb_installed=""
cleanup() {
  # A failed check still takes the package away again.
  [ -n "$deb_installed" ] && as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q altrova >/dev/null 2>&1 || true
  rm -rf "$work"
}
at_exit cleanup

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

source scripts/lib/packages.sh
need_build build/CMakeCache.txt "plain build in build/" "the plain stage of scripts/build-and-test.sh"
need_build build/cli/altrova-convert "altrova-convert in the plain build" "the plain stage of scripts/build-and-test.sh"
make_reference

echo "== Debian package"
rm -f build/altrova_*.deb
(cd build && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(echo "$PWD"/build/altrova_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
status=0
lintian --fail-on=error -I --pedantic "$deb" >"$work/lintian.log" 2>&1 || status=$?
echo "lintian says:"
grep -v "running with root privileges" "$work/lintian.log" | sed 's/^/  /' || echo "  nothing"
[ "$status" -eq 0 ] || fail "lintian reports errors"

if dpkg-query -W -f='${Status}' altrova 2>/dev/null | grep -q "installed"; then
  fail "altrova is installed already; this stage installs and purges its own package"
fi
# The folders the package writes into, before it is installed. Caches the
# system rebuilds on any change (icons, menus) are not the package's.
snapshot() {
  local folder
  for folder in /usr/bin /usr/share/applications /usr/share/icons/hicolor /usr/share/doc /usr/share/man/man1; do
    [ ! -d "$folder" ] || find "$folder" ! -name '*.cache'
  done | sort
}
snapshot >"$work/before"
# The package's paths that are not there yet: purging must take them all away.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | while read -r path; do
  [ -z "$path" ] || [ -e "$path" ] || echo "$path"
done | sort >"$work/new"
[ -s "$work/new" ] || fail "every path of the package exists already"
deb_installed=yes
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" ||
  { cat "$work/apt.log"; fail "apt-get install $deb"; }
for path in /usr/bin/Altrova /usr/bin/altrova-convert; do
  [ -x "$path" ] || fail "$path is not installed"
done
for path in /usr/share/applications/altrova.desktop /usr/share/icons/hicolor/scalable/apps/altrova.svg \
  /usr/share/icons/hicolor/48x48/apps/altrova.png /usr/share/man/man1/altrova-convert.1.gz; do
  [ -f "$path" ] || fail "$path is not installed"
done

# The package carries the licence: MIT for the whole tree, with the text of
# LICENSE from its permission notice on.
copyright=/usr/share/doc/altrova/copyright
[ "$(grep '^License:' "$copyright" | sort -u)" = "License: MIT" ] || fail "$copyright names another licence than MIT"
diff <(awk '/^License: MIT$/ { start = NR } { line[NR] = $0 } END { for (i = start + 1; i <= NR; i++) print line[i] }' "$copyright" |
  sed 's/^ //; s/^\.$//') <(sed -n '/^Permission/,$p' LICENSE) || fail "$copyright does not hold the text of LICENSE"

start_and_close /usr/bin/Altrova
check_converts_sample "the installed altrova-convert" native_path /usr/bin/altrova-convert
status=0
/usr/bin/altrova-convert -o "$work/none.kml" "$work/missing.csv" 2>"$work/convert.err" || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$work/convert.err")" = "altrova-convert: Unable to open $work/missing.csv" ] ||
  fail "the installed altrova-convert reports a missing log otherwise: $status $(cat "$work/convert.err")"

as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q altrova >"$work/apt.log" ||
  { cat "$work/apt.log"; fail "apt-get purge altrova"; }
deb_installed=""
! dpkg-query -W -f='${Status}' altrova 2>/dev/null | grep -q "installed" || fail "altrova is still installed"
while read -r path; do
  [ ! -e "$path" ] || fail "$path stayed after purging"
done <"$work/new"
snapshot | diff "$work/before" - || fail "purging did not restore the folders the package wrote into"
echo "altrova installed, run and purged; nothing left behind"
