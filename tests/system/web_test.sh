#!/usr/bin/env bash
# The web build proven in Debian's headless Chromium, after tools/web.sh:
# web_test.sh ROOT
#   1. the unit tests, compiled to WebAssembly, pass under node (but those
#      that need a window or Linux itself);
#   2. one scripted run in the page and in the Linux build (orders, a unit
#      selected, the panel moved, F5, a walk, F6, the console with a
#      teleport, the screensaver): the same report but for times and memory,
#      the same overworld and screensaver frames byte for byte; the 3D view's
#      frames through SwiftShader differ where its rasterizer does (counted),
#      through Mesa's llvmpipe (ANGLE on GL) in a handful of pixels at most;
#   3. real keys and mouse in the page (puppeteer's, not a script): ] and [,
#      the keypad's + and -, the arrows, a right click, Tab with a typed
#      command, Backspace and Return, F5, F6 and Escape, each seen in the
#      report or the recording; F5 leaves the page loaded, Tab leaves the
#      focus on the canvas, the browser gets none of the program's keys; a
#      run paced by the display sleeps its pauses;
#   4. the canvas as shown equals the run's last frame enlarged by the zoom;
#   5. the page's recordings replay exactly on Linux, and a Linux recording
#      exactly in the page;
#   6. a bad option, or an input script the server does not have, shows the
#      command line's own message on the page, and no run starts.
root=$(cd "$1" && pwd)
cd "$root" || exit 1
native=$root/build/default/tarnwick
data=$root/build/default
web=$root/build/web
driver="node $root/tests/system/web_page.mjs"
set -u
fail() { echo "web: $*" >&2; exit 1; }
work=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT

# The page's files and the test's scripts, served from one folder; the
# build with a worker thread, when there is one, from threads/ beside them.
site=$work/site
mkdir -p "$site/threads"
for file in index.html page.js tarnwick.js tarnwick.wasm tarnwick.data; do
    [ -f "$web/$file" ] || fail "$web/$file is missing: run tools/web.sh first"
    ln -s "$web/$file" "$site/$file"
done
threads=$root/build/web-threads
if [ -f "$threads/tarnwick.wasm" ]; then
    for file in index.html page.js tarnwick.js tarnwick.wasm tarnwick.worker.js tarnwick.data; do
        ln -s "$threads/$file" "$site/threads/$file"
    done
fi
node "$root/web/serve.mjs" "$site" 0 >"$work/address" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
address=$(head -n 1 "$work/address")
[[ $address == http://127.0.0.1:* ]] || fail "the server did not start: $address"

# The report from the pauses on: everything but times and memory.
results() { sed 's/.*"pauses"/"pauses"/' "$1"; }
number() { grep -o "\"$2\": [0-9-]*" "$1" | head -n 1 | grep -o '[-0-9]*$'; }

# 1. The unit tests under node.
cmake --build --preset web --target tarnwick_tests >"$work/unit_build.txt" 2>&1 ||
    { tail -n 40 "$work/unit_build.txt"; fail "the unit tests do not build"; }
timeout 300 ctest --test-dir "$web" -R web_unit_tests --output-on-failure >"$work/unit.txt" 2>&1 ||
    { tail -n 40 "$work/unit.txt"; fail "the unit tests fail under node"; }
grep -h "PASSED\|tests passed" "$work/unit.txt" | tail -n 1

# 2. One run, both builds.
cp "$root/tests/system/cross_build_script.txt" "$site/script.txt"
ln -s "$site/script.txt" "$site/threads/script.txt"
flat_frames="10 100 150 175 199"
view_frames="60 79"
page_captures="" linux_captures=""
for f in $flat_frames $view_frames; do
    page_captures+="&capture=$f:page_$f.bmp"
    linux_captures+=" --capture $f:$work/linux_$f.bmp"
done
"$native" --headless --no-sleep --seed 4 --frames 200 --data "$data" --input "$site/script.txt" \
    --report "$work/linux.json" --record "$site/linux_recording.txt" $linux_captures || fail "the Linux run failed"
run_query="no-sleep&seed=4&frames=200&input=script.txt&report=page.json$page_captures"
# The page run in the rasterizer gl; its folder and what it is called.
page_run() {
    local folder=$1 gl=$2 url=$3 what=$4
    mkdir -p "$folder"
    timeout 240 $driver run "$url" "$folder" "$gl" || fail "the page run $what failed"
    diff <(results "$work/linux.json") <(results "$folder/page.json") >&2 ||
        fail "the page's report $what differs from the Linux build's"
    for f in $flat_frames; do
        cmp -s "$work/linux_$f.bmp" "$folder/page_$f.bmp" || fail "frame $f $what differs from Linux's"
    done
    view_differs=()
    for f in $view_frames; do
        view_differs+=("$($driver pixels "$work/linux_$f.bmp" "$folder/page_$f.bmp")")
    done
    echo "web: $what the report and frames $flat_frames equal Linux's; 3D view frames $view_frames" \
        "differ in ${view_differs[0]} and ${view_differs[1]} of 76800 pixels"
}
if [ -f "$threads/tarnwick.wasm" ]; then
    page_run "$work/threads" swiftshader "$address/threads/?$run_query" "with a worker thread, through swiftshader,"
fi
page_run "$work/swiftshader" swiftshader "$address?$run_query" "through swiftshader"
page_run "$work/llvmpipe" llvmpipe "$address?$run_query" "through llvmpipe"
# Mesa's own rasterizer under the page: all but a few pixels where faces meet.
for count in "${view_differs[@]}"; do
    [ "$count" -le 76 ] || fail "through llvmpipe a 3D view frame differs in $count pixels, more than 0.1 %"
done

# The start's camera: the first frame of the same world and seed.
"$native" --headless --no-sleep --seed 1 --frames 1 --data "$data" --report "$work/start.json" ||
    fail "the Linux start run failed"
start_x=$(number "$work/start.json" camera_x)
start_y=$(number "$work/start.json" camera_y)

# 3 and 4. Real keys and mouse in a real page.
session="seed=1&report=report.json&record=recording.txt&capture=last:last.bmp"
mkdir -p "$work/keys" "$work/modes"
timeout 120 $driver keys "$address?$session" "$work/keys" || fail "the keys session failed: $(cat "$work/keys/shown.json")"
keys=$work/keys/report.json
recording=$work/keys/recording.txt
# The frames a key was seen held: from its press to its release.
held_frames() {
    local press release
    press=$(grep -m 1 " press $1$" "$recording" | cut -d' ' -f1)
    release=$(grep -m 1 " release $1$" "$recording" | cut -d' ' -f1)
    [ -n "$press" ] && [ -n "$release" ] && echo $((release - press))
}
for key in OEM_6 OEM_4 ADD SUBTRACT BACK; do
    grep -q "^[0-9]* press $key$" "$recording" || fail "$key never reached the program: $(grep -v '^#' "$recording" | head)"
done
right=$(held_frames RIGHT)
up=$(held_frames UP)
[ -n "$right" ] && [ "$right" -gt 0 ] && [ -n "$up" ] && [ "$up" -gt 0 ] ||
    fail "the arrows were not seen held: $(grep -v '^#' "$recording" | head)"
grep -q "^[0-9]* cursor 200 330$" "$recording" ||
    fail "the pointer at window pixel 400, 300 is not framebuffer pixel 200, 330: $(grep cursor "$recording")"
# The right click's cell: framebuffer pixel (200, 330) is cell (12, 20) of a
# view the arrows had moved right and up.
[ "$(number "$keys" target_x)" -eq $((start_x + right + 12)) ] &&
    [ "$(number "$keys" target_y)" -eq $((start_y + up + 20)) ] && [ "$(number "$keys" has_order)" -eq 1 ] ||
    fail "the right click gave no order to the cell under the pointer (start $start_x, $start_y; right $right," \
        "up $up): $(grep -o '"selected": {[^}]*' "$keys")"
grep -q '"camera_x": 500, "camera_y": 500, "camera_level": 5' "$keys" &&
    grep -q '"console_line": "env4teleport 500 500 5"' "$keys" ||
    fail "the typed teleport did not run: $(grep -o '"state": {[^}]*' "$keys")"
grep -q '"ended_by": "escape"' "$keys" || fail "Escape did not end the keys session"
echo "web: real keys: the arrows moved the view $right right and $up up, the right click ordered unit 1 to" \
    "the cell under the pointer, Tab, a typed teleport and Return ran it, Escape ended the run"
timeout 120 $driver modes "$address?$session" "$work/modes" || fail "the modes session failed: $(cat "$work/modes/shown.json")"
modes=$work/modes/report.json
# (A key's release can reach the page after the next frame began: that frame
# sees it held too, and makes its window once more.)
grep -q '"screen_width": 640, "screen_height": 480, "pixel_zoom": 1' "$modes" &&
    [ "$(number "$modes" window_frames)" -ge 2 ] && grep -q '"ended_by": "escape"' "$modes" ||
    fail "F5 and F6 did not give their windows: $(head -c 600 "$modes")"
echo "web: F5 gave the 3D view's window and F6 the overworld at zoom 1, the page never reloaded"
# Pauses slept in the page: a run paced by the display, its console command
# (whose own pause is reached through the command table) typed by a script.
cat >"$site/paced.txt" <<'SCRIPT'
0 cursor 300 200
2 tap TAB
4 type screensavertoggle
40 tap RETURN
50 tap TAB
60 tap ESCAPE
SCRIPT
mkdir -p "$work/paced"
timeout 120 $driver run "$address?seed=1&input=paced.txt&report=report.json" "$work/paced" ||
    fail "the paced run failed: $(cat "$work/paced/shown.json")"
paced=$work/paced/report.json
pause_ms=$(grep -o '"pauses": {"count": [0-9]*, "ms": [0-9]*' "$paced" | grep -o '[0-9]*$')
wall_ms=$(grep -o '"wall_seconds": [0-9.]*' "$paced" | grep -o '[0-9.]*$' | awk '{ printf "%d", $1 * 1000 }')
# (The map loader's pause of a second comes before the run's clock starts.)
[ -n "$pause_ms" ] && [ "$pause_ms" -gt 1000 ] && [ "$wall_ms" -ge $((pause_ms - 1000)) ] &&
    grep -q '"screensaver_mode": 1' "$paced" && grep -q '"ended_by": "escape"' "$paced" ||
    fail "the paced run did not sleep its pauses or run its command: $(head -c 700 "$paced")"
echo "web: a paced run slept its $((pause_ms - 1000)) ms of pauses in $wall_ms ms and ran its typed command"

for session_folder in keys:2 modes:1; do
    name=${session_folder%:*} zoom=${session_folder#*:}
    differ=$($driver enlarged "$work/$name/canvas.png" "$work/$name/last.bmp" "$zoom") ||
        fail "the $name session's canvas could not be compared"
    [ "$differ" -eq 0 ] || fail "the $name session's canvas differs from its last frame in $differ pixels"
done
echo "web: the canvas shows the last frame enlarged by the zoom, pixel for pixel, at zoom 2 and 1"

# 5. Recordings both ways.
for name in keys modes; do
    frames=$(number "$work/$name/report.json" frames)
    "$native" --headless --no-sleep --seed 1 --data "$data" --input "$work/$name/recording.txt" --frames "$frames" \
        --report "$work/$name/replay.json" --capture "last:$work/$name/replay_last.bmp" ||
        fail "the $name recording does not replay on Linux"
    diff <(results "$work/$name/report.json") <(results "$work/$name/replay.json") >&2 ||
        fail "the $name recording replays on Linux to another report"
    cmp -s "$work/$name/last.bmp" "$work/$name/replay_last.bmp" || fail "the $name recording ends in another frame"
done
mkdir -p "$work/replay"
timeout 240 $driver run "$address?no-sleep&seed=4&frames=200&input=linux_recording.txt&report=replay.json&capture=last:last.bmp" \
    "$work/replay" || fail "the Linux recording did not replay in the page"
diff <(results "$work/linux.json") <(results "$work/replay/replay.json") >&2 ||
    fail "the Linux recording replays in the page to another report"
cmp -s "$work/linux_199.bmp" "$work/replay/last.bmp" || fail "the Linux recording ends in another frame in the page"
echo "web: the page's recordings replay exactly on Linux, and a Linux recording in the page"

# 6. No run for a bad option or a script the server does not have.
mkdir -p "$work/empty"
for case in "frames=abc|--frames abc" "colour=red|--colour red" "input=missing.txt|--input missing.txt"; do
    query=${case%%|*} arguments=${case#*|}
    said=$(cd "$work/empty" && "$native" $arguments 2>&1 >/dev/null | head -n 1)
    mkdir -p "$work/bad"
    timeout 120 $driver run "$address?$query&report=report.json" "$work/bad" || fail "the page with ?$query failed"
    grep -qF "\"messages\": \"$(sed 's/["\\]/\\&/g' <<<"$said")" "$work/bad/shown.json" ||
        fail "?$query does not show '$said': $(cat "$work/bad/shown.json")"
    grep -q '"run": "refused"' "$work/bad/shown.json" && grep -q '"canvas_shown": false' "$work/bad/shown.json" &&
        [ ! -e "$work/bad/report.json" ] || fail "?$query started a run: $(cat "$work/bad/shown.json")"
    rm -rf "$work/bad"
done
echo "web: a bad option or a missing input script shows the command line's message, and no run starts"
