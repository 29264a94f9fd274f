#!/usr/bin/env bash
# The X server goes away under a windowed run: the run ends with a message
# that says why and status 1, its report names the ending, and what it wrote
# replays headless to the same report and last frame.
exe=$1
x_window=$2
test_name=display_lost
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

"$exe" --seed 3 --record "$work/lost.txt" --report "$work/lost.json" --capture last:"$work/lost.bmp" \
    2>"$work/lost_err.txt" &
program=$!
find_window
sleep 2
xdotool mousemove --window "$window" 500 300
press Right
press n
kill "$xvfb"
for _ in $(seq 200); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "still running 20 s after the X server went away"
wait "$program"
status=$?
[ "$status" -eq 1 ] || fail "the run ended with status $status, not 1"
grep -q "the connection to the display server was lost" "$work/lost_err.txt" ||
    fail "nothing said why the run ended: $(cat "$work/lost_err.txt")"
grep -q '"ended_by": "display_lost"' "$work/lost.json" || fail "the report does not name the ending: $(head -c 300 "$work/lost.json")"
replay_matches lost
