#!/usr/bin/env bash
# A session played by hand in a real X window (xdotool stands in for the
# hand), recorded with --record, then replayed headless from its recording:
# the two reports agree on the view, unit 1 and the selected unit, and the
# replay's final frame is the window's, byte for byte. A second session ends
# by the window's close message and still leaves a recording that replays.
exe=$1
x_window=$2
test_name=recorded_window
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# Characters typed one at a time, each held for a frame to see it and let go
# before the console's 120 ms pause ends, so that it is typed once. N and A
# also work their viewer keys, whose pauses are longer: the next key waits.
type_slowly() {
    local text=$1 i key
    for ((i = 0; i < ${#text}; i++)); do
        key=${text:i:1}
        [ "$key" = " " ] && key=space
        # One xdotool for both, so that a busy machine does not stretch the hold.
        xdotool keydown "$key" sleep 0.08 keyup "$key"
        case "$key" in
        n | a) sleep 0.6 ;;
        *) sleep 0.2 ;;
        esac
    done
}

"$exe" --record "$work/session.txt" --report "$work/session.json" --capture last:"$work/session.bmp" &
program=$!
find_window
sleep 2
xdotool mousemove --window "$window" 300 200
sleep 0.3
press Left
press Up
press n
sleep 0.3
press bracketright
sleep 0.2
# An order for the selected unit: a right click on a cell of the view.
xdotool mousemove --window "$window" 700 500
sleep 0.2
xdotool mousedown 3
sleep 0.2
xdotool mouseup 3
press F5
find_window
# In the 3D view: the cursor where the view looks along the layers, then
# the left button held to walk.
xdotool mousemove --window "$window" 320 300
sleep 0.3
xdotool mousedown 1
sleep 1
xdotool mouseup 1
press F6
find_window
xdotool mousemove --window "$window" 400 300
press Tab
sleep 0.3
type_slowly "env4teleport 590 812 736"
press Return
sleep 0.6
end_with_escape
[ "$status" -eq 0 ] || fail "the session ended with status $status"
# The session did what was played: another unit selected (']' repeats every
# 60 ms while held), unit 1 walked (its step count) and was teleported by the
# whole typed line, every digit key among it (level 736 is kept to 178). The
# recording names the buttons that were pressed, and no other.
for expected in '"console_line": "env4teleport 590 812 736"' \
    '"unit_1": {"index": 1, "alive": 1, "x": 590, "y": 812, "level": 178,'; do
    grep -qF "$expected" "$work/session.json" || fail "the session's report lacks $expected: $(cat "$work/session.json")"
done
grep -q " press RBUTTON$" "$work/session.txt" && grep -q " press LBUTTON$" "$work/session.txt" &&
    ! grep -q "MBUTTON" "$work/session.txt" || fail "the recording's buttons are not the ones pressed"
grep -q '"selected_unit": [2-9]' "$work/session.json" || fail "no other unit was selected"
grep -q '"step_counter": [1-9]' "$work/session.json" || fail "unit 1 did not walk"
replay_matches session

# Closing the window ends the run after the frame, and the recording is written.
"$exe" --record "$work/closed.txt" --report "$work/closed.json" --capture last:"$work/closed.bmp" &
program=$!
find_window
sleep 2
press Right
# M brings the window's top-left corner to the pointer. The pointer is then
# read against the window where it now stands: N puts the panel under it.
xdotool mousemove 400 300
sleep 0.3
press m
position=""
for _ in $(seq 30); do
    position=$(window_position)
    [ "$position" = "400,300" ] && break
    sleep 0.1
done
[ "$position" = "400,300" ] || fail "M left the window at $position, not at the pointer's 400,300"
xdotool mousemove --window "$window" 500 100
sleep 0.3
press n
sleep 0.6
# A (unit 1 to a random place) is a key like any other; Print is none of the
# program's and is recorded as none.
press a
sleep 0.6
press Print
# A capital typed with Shift held.
press Tab
sleep 0.3
xdotool keydown shift sleep 0.2 keydown q sleep 0.08 keyup q sleep 0.2 keyup shift
sleep 0.3
close_and_wait
[ "$status" -eq 0 ] || fail "the closed session ended with status $status"
grep -qF '"console_open": 1, "console_line": "Q"' "$work/closed.json" ||
    fail "Shift and q did not type Q: $(cat "$work/closed.json")"
for expected in '"overview_x": 250' '"overview_y": 430'; do
    grep -qF "$expected" "$work/closed.json" || fail "the moved window's panel is not under the pointer: $(cat "$work/closed.json")"
done
grep -q " press A$" "$work/closed.txt" || fail "the recording lacks the A key"
grep -qE " press [0-9]+$" "$work/closed.txt" && fail "the recording names a key by number: $(grep -E ' press [0-9]+$' "$work/closed.txt")"
replay_matches closed
