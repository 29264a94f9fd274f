#!/usr/bin/env bash
# The web build's figures, beside the native build's, after tools/web.sh (and
# for the thread figures, cmake --preset web-threads && cmake --build --preset
# web-threads): bash tools/web_figures.sh [RUNS]
#   - the default world's headless-style run (seed 1, 3,000 frames, no
#     sleep): frames a second and the frame-time percentiles of the ordinary
#     frames, natively and in the page in headless Chromium (RUNS times each,
#     3 by default);
#   - the step pass of frame 30: natively (Google Benchmark) and in the
#     module under node, single-threaded and with the worker thread;
#   - what the page downloads: wasm, js and data, as stored and gzipped.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-3}
native=build/default/tarnwick
work=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT

# fps p50 p90 p99 p99.9 max of a report, on one line.
figures() {
    python3 - "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
f = r["frame_ms"]
print(f'{r["fps"]:.0f} fps, frame {f["p50"]:.2f} / {f["p90"]:.2f} / {f["p99"]:.2f} / {f["p99_9"]:.2f} / {f["max"]:.2f} ms')
PY
}

echo "3,000 frames, seed 1, no sleep (frames a second; ordinary frames 50th / 90th / 99th / 99.9th percentile / most)"
for n in $(seq "$runs"); do
    "$native" --headless --no-sleep --seed 1 --frames 3000 --data build/default --report "$work/native_$n.json"
    echo "  native:        $(figures "$work/native_$n.json")"
done

serve() {
    kill $server 2>/dev/null || true
    rm -f "$work/address"
    node web/serve.mjs "$1" 0 >"$work/address" &
    server=$!
    for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
    address=$(head -n 1 "$work/address")
}
for build in web web-threads; do
    [ -f "build/$build/tarnwick.wasm" ] || continue
    serve "build/$build"
    for n in $(seq "$runs"); do
        mkdir -p "$work/$build$n"
        node tests/system/web_page.mjs run "$address?seed=1&frames=3000&no-sleep&report=report.json" "$work/$build$n" >/dev/null
        printf '  %-14s %s\n' "$build:" "$(figures "$work/$build$n/report.json")"
    done
done

echo "The step pass of frame 30"
if [ -x build/default/bench/tarnwick_bench ]; then
    build/default/bench/tarnwick_bench --benchmark_filter='frame_30_pass/[02]' --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "_median " |
        sed 's/^/  native: /' || true
fi
for build in web web-threads; do
    [ -f "build/$build/web_step_pass.js" ] || continue
    node --no-experimental-fetch "build/$build/web_step_pass.js" build/default 7 2>/dev/null |
        sed "s/^/  $build, node $(node --version): /"
done

echo "The page's download"
for file in tarnwick.wasm tarnwick.js tarnwick.data; do
    printf '  %-14s %9d bytes, %9d gzipped\n' "$file" "$(stat -c %s "build/web/$file")" \
        "$(gzip -9 -c "build/web/$file" | wc -c)"
done
