#!/usr/bin/env bash
# Checks the sources' layout, then builds everything and runs every test: a
# plain build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the conversion core
# and altrova-convert cross-built for Windows with their tests run under wine,
# the web page built with Emscripten and tried in headless Chromium, and the
# Debian package and the Windows installer installed and tried.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh cmake ninja-build g++ libgtest-dev libxml2-dev \
  qt6-base-dev libxcb1-dev fonts-liberation xvfb xauth xdotool xclip imagemagick \
  openbox icewm metacity x11-utils x11-xserver-utils \
  mutter kwin-x11 kwin-wayland kwin-style-breeze weston xwayland qt6-wayland wl-clipboard \
  desktop-file-utils libxml2-utils dbus at-spi2-core python3-pyatspi orca locales clang-format

jobs=$(nproc)

scripts/check-style.sh

echo "== Plain build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The documents the tests read are kept for the schema check (test-xml.sh).
export ALTROVA_DOCUMENT_ARCHIVE="$PWD/build/kml-documents"
rm -rf "$ALTROVA_DOCUMENT_ARCHIVE" && mkdir -p "$ALTROVA_DOCUMENT_ARCHIVE"
ctest --test-dir build --output-on-failure -j "$jobs" --output-junit ctest-results.xml
unset ALTROVA_DOCUMENT_ARCHIVE
scripts/check-no-skips.sh build

echo "== Sanitizer build and tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DALTROVA_SANITIZE=ON -DALTROVA_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --output-junit ctest-results.xml
scripts/check-no-skips.sh build-sanitize

# The stages below use the builds above: the package stages take
# altrova-convert from build/ (as the web stage does where it can), the
# Windows package stage the programs from build-windows/ (made by
# test-windows.sh), the schema check the documents the plain tests kept in
# build/kml-documents/.
scripts/test-windows.sh
scripts/test-web.sh
scripts/test-debian-package.sh
scripts/test-windows-package.sh
scripts/test-xml.sh
scripts/test-fuzz.sh
