#!/usr/bin/env bash
# Builds Tarnwick for a web browser into build/web/: the page (index.html and
# page.js), tarnwick.js, tarnwick.wasm and tarnwick.data, the default world
# drawn by the native build's make_data. Any static web server can serve the
# folder. Installs what is missing first: the native build's packages,
# Debian's Emscripten, Chromium and npm, and the page tests' browser driver,
# pinned in web/package-lock.json, into build/node.
#   bash tools/web.sh            build
#   bash tools/web.sh --serve [PORT]
#                                build, then serve build/web on 127.0.0.1
#                                (PORT, or 8080) until interrupted
# It also builds build/web-threads, the same page whose step passes run a
# second thread in a web worker, and web_step_pass (bench/) in both.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing emscripten chromium
# Node comes with Emscripten; npm is Debian's package unless this node
# brings its own.
command -v npm >/dev/null || install_missing npm

# The driver never fetches a browser of its own: it drives /usr/bin/chromium.
if ! cmp -s web/package-lock.json build/node/package-lock.json || [ ! -d build/node/node_modules ]; then
    mkdir -p build/node
    cp web/package.json web/package-lock.json build/node/
    (cd build/node && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
fi

# The page's build, and beside it the one whose step passes use a worker
# thread (a server must send COOP and COEP for it).
for preset in web web-threads; do
    cmake --preset $preset >/dev/null
    cmake --build --preset $preset --target tarnwick web_step_pass
done
echo "tarnwick: the page and its files are in $root/build/web (with a worker thread: build/web-threads)"

if [ "${1:-}" = "--serve" ]; then
    exec node web/serve.mjs build/web "${2:-8080}"
fi
