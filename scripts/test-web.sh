#!/usr/bin/env bash
# Builds the web page with Emscripten and tests it: the conversion core's
# tests and the track drawing's arithmetic under Node, then the page in
# headless Chromium, whose documents must
# be byte for byte those of the native altrova-convert and in which axe-core
# must find nothing to fault, and in headless Firefox ESR, whose documents
# must be the same.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh cmake ninja-build g++ googletest emscripten chromium firefox-esr
# npm comes with some Node.js builds; Debian's comes as a package of its own.
command -v npm >/dev/null || scripts/install-packages.sh npm
# Debian's Emscripten finds its JavaScript modules (acorn) where Debian's
# Node.js looks by itself; other Node.js builds are told.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

jobs=$(nproc)

echo "== Native altrova-convert and log generator (the references)"
native=build
if [ ! -f "$native/CMakeCache.txt" ]; then
  native=build-web-native
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DALTROVA_BUILD_UI=OFF -DALTROVA_BUILD_TESTS=OFF
fi
cmake --build "$native" -j "$jobs" --target altrova-convert ConversionBench

echo "== Web build (Emscripten) and the core's tests under Node"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DALTROVA_BUILD_UI=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build build-web -j "$jobs"
ctest --test-dir build-web --output-on-failure -j "$jobs" --output-junit ctest-results.xml
scripts/check-no-skips.sh build-web

echo "== The track drawing's arithmetic under Node"
node --test --test-reporter=spec tests/web/TrackDrawingTest.mjs

echo "== The page in headless Chromium"
# axe-core is a development package: installed even where npm is told to
# leave those out (NODE_ENV=production).
(cd tests/web && npm ci --include=dev --ignore-scripts --no-audit --no-fund)
ALTROVA_WEB_SITE="$PWD/build-web/site" \
ALTROVA_CONVERT="$PWD/$native/cli/altrova-convert" \
ALTROVA_BENCH="$PWD/$native/bench/ConversionBench" \
ALTROVA_ARTIFACTS="$PWD/build-web/artifacts" \
  node --test --test-reporter=spec tests/web/WebPageTest.mjs

echo "== The page in headless Firefox ESR (WebDriver BiDi)"
ALTROVA_WEB_SITE="$PWD/build-web/site" \
ALTROVA_CONVERT="$PWD/$native/cli/altrova-convert" \
  node --test --test-reporter=spec tests/web/FirefoxPageTest.mjs
