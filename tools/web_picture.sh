#!/usr/bin/env bash
# The picture of the page in docs/web.md, taken by headless Chromium after
# tools/web.sh: the default world with seed 1 and the headless demo's input
# (the camera pans, the panel moves), the run ended after 300 frames with its
# report offered. web_picture.sh [FILE] (default docs/web_page.png)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
file=${1:-$root/docs/web_page.png}
work=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for name in index.html page.js tarnwick.js tarnwick.wasm tarnwick.data; do
    ln -s "$root/build/web/$name" "$work/$name"
done
cp "$root/tools/demo_input.txt" "$work/demo.txt"
node "$root/web/serve.mjs" "$work" 0 >"$work/address" &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
node "$root/tests/system/web_page.mjs" picture "$(head -n 1 "$work/address")?seed=1&frames=300&no-sleep&input=demo.txt&report=report.json" \
    "$file"
echo "$file"
