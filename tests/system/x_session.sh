# Shared by the real-window tests, sourced after setting test_name (and
# x_window, the X helper, for close_and_wait): a private
# X server, the program's window found by its title, held keys, and an end
# that waits for the program.
set -u
program=""
fail() { echo "$test_name: $*" >&2; exit 1; }

work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number; a test may add
# options of its own in xvfb_options.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp ${xvfb_options:-} 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $program "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
# A cold machine (first Xvfb, first Mesa start) can take many seconds.
for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb does not answer"
cd "$work" || fail "no work folder"

# The visible window titled TARNWICK, into $window.
find_window() {
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^TARNWICK$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    fail "no window titled TARNWICK"
}

# The window's top-left corner on the screen, as X,Y.
window_position() {
    xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'
}

# A key held long enough for a frame to see it, even on a loaded machine.
press() {
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
}

# The window's close message, then the program's end; its exit status into
# $status.
close_and_wait() {
    "$x_window" close "$window" || fail "the close message could not be sent"
    for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program" 2>/dev/null && fail "still running after the window was closed"
    wait "$program"
    status=$?
}

# A command, again until the program has ended (a slow machine may still be
# in its start-up when the first one arrives); its exit status into $status.
# what names the command in the failure.
repeat_until_ended() {
    local what=$1
    shift
    for _ in $(seq 20); do
        "$@"
        for _ in $(seq 10); do
            kill -0 "$program" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    kill -0 "$program" 2>/dev/null && fail "still running after $what"
    wait "$program"
    status=$?
}

end_with_escape() { repeat_until_ended Escape press Escape; }

# The seed of a recording's first line.
recorded_seed() { sed -n '1s/^# tarnwick input recording: seed \([0-9]*\),.*/\1/p' "$1"; }

# Replays a live session ($name.txt recorded, $name.json its report,
# $name.bmp its last frame) headless for the frames it took, and compares
# everything from the pauses on (the view, unit 1, the selected unit), the
# last frame, and the input every frame saw: the replay's own recording holds
# the same events.
replay_matches() {
    local name=$1 frames seed
    frames=$(grep -o '"frames": [0-9]*' "$work/$name.json" | head -n 1 | grep -o '[0-9]*$')
    seed=$(recorded_seed "$work/$name.txt")
    [ -n "$frames" ] && [ -n "$seed" ] || fail "$name: no frame count or seed"
    "$exe" --headless --no-sleep --seed "$seed" --frames "$frames" --input "$work/$name.txt" \
        --report "$work/$name-replay.json" --capture last:"$work/$name-replay.bmp" \
        --record "$work/$name-replay.txt" || fail "$name: the replay failed"
    diff <(sed 's/.*"pauses"/"pauses"/' "$work/$name.json") \
        <(sed 's/.*"pauses"/"pauses"/' "$work/$name-replay.json") >&2 ||
        fail "$name: the replay's report differs"
    cmp -s "$work/$name.bmp" "$work/$name-replay.bmp" || fail "$name: the replay's final frame differs"
    diff <(grep -v '^#' "$work/$name.txt") <(grep -v '^#' "$work/$name-replay.txt") >&2 ||
        fail "$name: the replay's frames saw other input"
    echo "$test_name: $name: $frames frames replayed, seed $seed, reports, input and final frames the same"
}
