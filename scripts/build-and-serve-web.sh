#!/usr/bin/env bash
# Builds the web page with Emscripten into build-web/site and serves that
# folder on http://127.0.0.1:PORT/ (8080 unless given) until Ctrl+C. The
# folder is the whole page: any static web host can serve it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}

scripts/install-packages.sh cmake ninja-build emscripten
# Debian's Emscripten finds its JavaScript modules (acorn) where Debian's
# Node.js looks by itself; other Node.js builds are told.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DALTROVA_BUILD_UI=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build build-web -j "$(nproc)" --target AltrovaWebCore AltrovaWebServiceWorker
exec node web/StaticServer.mjs build-web/site "$port"
