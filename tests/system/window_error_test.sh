#!/usr/bin/env bash
# A window that cannot be made, on a display that has one: the X server here
# offers no GL, so the window's creation fails and the program says why in a
# message box titled ERROR, not on its error stream. Return dismisses the box
# and the program ends with status 1.
exe=$1
x_window=$2
test_name=window_error
xvfb_options="-extension GLX"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

"$exe" --seed 1 2>"$work/stderr.txt" &
program=$!
box=""
for _ in $(seq 300); do
    box=$("$x_window" find ERROR) && break
    kill -0 "$program" 2>/dev/null || fail "ended without a message box: $(cat "$work/stderr.txt")"
    sleep 0.1
done
[ -n "$box" ] || fail "no message box titled ERROR"
[ ! -s "$work/stderr.txt" ] || fail "the message went to the error stream as well: $(cat "$work/stderr.txt")"
dismiss_box() { xdotool key --window "$box" Return 2>/dev/null; }
repeat_until_ended "the message box was dismissed" dismiss_box
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
echo "window_error: the failed window's message shown in a box titled ERROR, status 1 once dismissed"
