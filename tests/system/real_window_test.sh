#!/usr/bin/env bash
# The program in a real X window: found by its title, checked for its size,
# sent a real pointer motion, the N key, an arrow key and Escape through the X
# server, and expected to exit with status 0 within a few seconds, its report
# showing the panel moved under the pointer and the camera moved right.
exe=$1
x_window=$2
test_name=real_window
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

"$exe" --seed 1 --report "$work/report.json" --capture 40:"$work/frame40.bmp" &
program=$!
find_window
[ "$(xdotool getwindowname "$window")" = "TARNWICK" ] || fail "wrong title"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, not 1280x960"
position=$(window_position)
[ "$position" = "0,0" ] || fail "window is at $position, not at the screen's top-left"

# Start-up loads the default world after the window opens, pausing a second
# once the map has been read. Keys go to the window under the pointer.
sleep 2
# What reaches the window: the status lines of frame 40, read back from the X
# server, enlarged twice, row 0 at the bottom.
for _ in $(seq 100); do [ -s "$work/frame40.bmp" ] && break; sleep 0.1; done
"$x_window" shows "$window" "$work/frame40.bmp" 2 || fail "the window does not show the frame"
# The pointer moved by the X server's test extension, as remote input moves it:
# window pixel (300, 200) of the 1280 x 960 window is framebuffer pixel
# (150, 380), y counted up from the bottom. N then moves the panel there.
xdotool mousemove --window "$window" 300 200
sleep 0.3
press n
press Right
end_with_escape
[ "$status" -eq 0 ] || fail "exit status $status"
report=$(cat "$work/report.json")
# (On a loaded machine a key may be held past its pause and act twice; where
# the panel went does not depend on that.)
for expected in '"overview_x": 150' '"overview_y": 380'; do
    case "$report" in
    *"$expected"*) ;;
    *) fail "the report lacks $expected: $report" ;;
    esac
done
# The camera started on unit 1 (seed 1 puts it far from the right edge) and
# the right arrow moved it on.
camera_x=$(grep -o '"camera_x": [0-9]*' <<<"$report" | grep -o '[0-9]*$')
unit_x=$(grep -o '"unit_1": {"index": 1, "alive": 1, "x": [0-9]*' <<<"$report" | grep -o '[0-9]*$')
[ -n "$camera_x" ] && [ -n "$unit_x" ] && [ "$camera_x" -gt "$unit_x" ] ||
    fail "the right arrow did not move the camera past unit 1: $report"
echo "real_window: window $geometry at $position titled TARNWICK, ended by Escape with status 0"
