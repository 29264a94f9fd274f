#!/usr/bin/env bash
# A session in a real X window at zoom 1, at zoom 2 and in the 3D view, the
# pointer put by xdotool on the framebuffer rows whose share of the window
# single precision rounds down (63, 125, 126, 127, 250, 252, 254) and N
# pressed on each, recorded and replayed headless: the same report, the same
# last frame, and every frame of the replay sees the cursor the live frame saw.
exe=$1
x_window=$2
test_name=recorded_rows
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# The pointer on framebuffer row $1 (counted up from the bottom) of a window
# $2 pixels high at zoom $3, column $4 of the window; then N.
panel_to_row() {
    local row=$1 height=$2 zoom=$3 column=$4
    xdotool mousemove --window "$window" "$column" $((height - zoom * row))
    sleep 0.2
    press n
    sleep 0.2
}

# The window made anew by a zoom or mode key, and its size.
switch_to() {
    local key=$1 size=$2
    press "$key"
    for _ in $(seq 50); do
        find_window
        [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "$size" ] && return 0
        sleep 0.1
    done
    fail "after $key the window is not $size"
}

"$exe" --seed 1 --record "$work/rows.txt" --report "$work/rows.json" --capture last:"$work/rows.bmp" &
program=$!
find_window
sleep 2
switch_to F1 640x480
for row in 63 125 126 127 250 252 254; do panel_to_row "$row" 480 1 300; done
switch_to F2 1280x960
for row in 63 125 126 127 250 252 254; do panel_to_row "$row" 960 2 601; done
switch_to F5 640x480
for row in 63 125 126 127; do panel_to_row "$row" 480 2 321; done
end_with_escape
[ "$status" -eq 0 ] || fail "the session ended with status $status"
grep -q '"ended_by": "escape"' "$work/rows.json" || fail "the report does not say Escape ended the run"
for row in 63 125 126 127 250 252 254; do
    grep -qE "^[0-9]+ cursor [0-9]+ $((row - 1))\$|^[0-9]+ cursor [0-9]+ $row\$" "$work/rows.txt" ||
        fail "the recording never had the cursor on row $row or the one below: $(grep cursor "$work/rows.txt")"
done
replay_matches rows
