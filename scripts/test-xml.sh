#!/usr/bin/env bash
# Checks every KML document that the tests produce with a real XML parser:
# well-formed, and valid against the OGC KML 2.2 schema. The tests of the
# plain build keep each document they read, once per content, in the folder
# that ALTROVA_DOCUMENT_ARCHIVE names; xmllint checks them all offline. The
# schema files (ogckml22.xsd and the two it imports) come from Debian's
# python3-mapproxy package, extracted into the build folder, never installed.
#
# Needs the documents in build/kml-documents/, as the plain stage of
# scripts/build-and-test.sh leaves them (its ctest run sets
# ALTROVA_DOCUMENT_ARCHIVE); fails when there are none.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh libxml2-utils

build=build
archive="$PWD/$build/kml-documents"
count=0
[ ! -d "$archive" ] || count=$(find "$archive" -name '*.kml' | wc -l)
[ "$count" -gt 0 ] || {
  echo "no documents in $archive: the plain stage of scripts/build-and-test.sh keeps them there" >&2
  exit 1
}
schemas="$build/kml-schema"
xsd=$(find "$schemas" -name ogckml22.xsd 2>/dev/null | head -n 1 || true)
if [ -z "$xsd" ]; then
  echo "== Extracting the OGC KML 2.2 schema"
  rm -rf "$schemas" && mkdir -p "$schemas"
  (cd "$schemas" && { apt-get download python3-mapproxy 2>/dev/null || { apt-get update -q && apt-get download python3-mapproxy; }; } &&
    dpkg-deb -x python3-mapproxy_*.deb extracted)
  xsd=$(find "$schemas" -name ogckml22.xsd | head -n 1)
fi
[ -n "$xsd" ] || { echo "ogckml22.xsd not found in python3-mapproxy" >&2; exit 1; }

echo "$count distinct documents kept by the plain tests"
[ "$count" -ge 20 ] || { echo "too few documents collected" >&2; exit 1; }

# A control: a document with an element out of place must be rejected, or the
# checks below prove nothing.
control="$build/kml-control.kml"
sed '0,/<extrude>/s//<coordinates\/><extrude>/' "$(find "$archive" -name '*.kml' | head -n 1)" >"$control"
if xmllint --noout --nonet --schema "$xsd" "$control" 2>/dev/null; then
  echo "the schema check accepts a broken document" >&2
  exit 1
fi

echo "== xmllint: well-formed, and valid against $(basename "$xsd")"
find "$archive" -name '*.kml' -print0 | xargs -0 xmllint --noout --nonet --huge
find "$archive" -name '*.kml' -print0 | xargs -0 xmllint --noout --nonet --huge --schema "$xsd" 2>"$build/xml-schema.log" ||
  { grep -v ' validates$' "$build/xml-schema.log" | head -n 40; exit 1; }
echo "$count documents well-formed and valid"
