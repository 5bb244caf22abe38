#!/usr/bin/env bash
# Builds the web page (the core compiled to WebAssembly with Debian's emscripten) into
# build-web/site/ and serves that folder on a local address, which it prints. The folder is
# the whole page: copy it onto any static web server, or open its index.html from disk. Served,
# the page is an installable web app kept for use without network (a service worker, which
# browsers allow on https:// and on localhost), and embed.html shows its picture in a frame.
#
# Usage: scripts/web.sh [--build-only] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_ONLY=0
if [ "${1:-}" = "--build-only" ]; then
    BUILD_ONLY=1
    shift
fi
PORT="${1:-8080}"

scripts/install-deps.sh
# emscripten's tools find their Node.js packages (acorn) in Debian's folder, also when another
# Node.js comes first on the path.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINPERSP_WERROR=ON >/dev/null
cmake --build build-web -j"$(nproc)"
echo "The page is in $(pwd)/build-web/site/"
[ "$BUILD_ONLY" -eq 1 ] && exit 0
echo "Serving it on http://localhost:$PORT/ (Ctrl+C stops)"
echo "The picture alone, for a frame in another page: http://localhost:$PORT/embed.html"
exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build-web/site
