#!/usr/bin/env bash
# Cross-builds the conversion core and its tests, and the Windows program
# Altrova.exe, for 64-bit Windows with mingw-w64; runs the same tests under
# wine, and the program's end-to-end test under wine in a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh cmake ninja-build g++-mingw-w64-x86-64-posix wine64 googletest \
  fonts-wine xvfb xauth openbox xdotool xclip imagemagick python3

source scripts/lib/exit.sh
source scripts/lib/wine.sh

build="$PWD/build-windows"
# The same wine settings as the test command of the toolchain file: a prefix
# inside the build folder, quiet, no display, no offer to install add-ons.
use_wine_prefix "$build/wine-prefix"
export DISPLAY=

echo "== Windows cross build and tests under wine"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DALTROVA_BUILD_BENCH=OFF

# One wine server for the whole stage, with the prefix's background services
# started once here (the first start creates the prefix). Otherwise every test
# process would start them anew, and they would hold the test's output open
# until the server winds down.
start_wine_server
make_wine_prefix
# The class library's tests make windows without a display: wine's null
# graphics driver takes them.
"$wine/wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1

cmake --build "$build" -j 2
ctest --test-dir "$build" --output-on-failure -j 2 --output-junit ctest-results.xml
scripts/check-no-skips.sh "$build"
