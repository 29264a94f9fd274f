#!/usr/bin/env bash
# The Windows build proven under Wine on a private X server, after
# tools/windows.sh: windows_test.sh ROOT
#   1. the cross-built unit tests pass;
#   2. one scripted run of both builds (orders, a unit selected, the panel
#      moved, F5, a walk, F6, the console with a teleport, the screensaver)
#      gives the same report, but for times and memory, and the same captures,
#      byte for byte;
#   3. a real Win32 window, driven by xdotool: its title, size and place, the
#      arrows, F5, Escape, and the window's close message;
#   4. a window that cannot be made says so on standard error in a headless
#      run, and the run ends.
root=$(cd "$1" && pwd)
x_window=$root/build/default/tests/x_window
native=$root/build/default/tarnwick
exe=$root/build/windows/tarnwick.exe
data=$root/build/default
test_name=windows
source "$root/tests/system/x_session.sh"

# Debian keeps Wine's 64-bit loader in Wine's library folder.
wine=""
for candidate in /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64; do
    [ -x "$candidate" ] && wine=$candidate && break
done
[ -n "$wine" ] || fail "no wine64"
export WINEDEBUG=-all WINEPREFIX=$root/build/windows/wine
# Paths as the Windows program sees them: Wine's Z: drive is the root folder.
windows_path() { echo "Z:$1"; }
# The report from the pauses on: everything but times and memory.
results() { sed 's/.*"pauses"/"pauses"/' "$1"; }

# 1. The unit tests (the first start of Wine makes its prefix).
"$wine" "$root/build/windows/tests/tarnwick_tests.exe" --gtest_brief=1 >"$work/unit.txt" 2>&1 ||
    { tail -n 40 "$work/unit.txt"; fail "the unit tests fail under Wine"; }
grep "PASSED" "$work/unit.txt"

# 2. One run, both builds.
cp "$root/tests/system/cross_build_script.txt" "$work/script.txt"
frames="10 60 79 100 150 175 199"
linux_captures="" windows_captures=""
for f in $frames; do
    linux_captures+=" --capture $f:$work/linux_$f.bmp"
    windows_captures+=" --capture $f:$(windows_path "$work/windows_$f.bmp")"
done
common="--headless --no-sleep --seed 4 --frames 200"
"$native" $common --data "$data" --input "$work/script.txt" --report "$work/linux.json" $linux_captures ||
    fail "the Linux run failed"
"$wine" "$exe" $common --data "$(windows_path "$data")" --input "$(windows_path "$work/script.txt")" \
    --report "$(windows_path "$work/windows.json")" $windows_captures 2>"$work/windows_run.txt" ||
    { cat "$work/windows_run.txt"; fail "the Windows run failed"; }
diff <(results "$work/linux.json") <(results "$work/windows.json") >&2 || fail "the reports differ"
for f in $frames; do
    cmp -s "$work/linux_$f.bmp" "$work/windows_$f.bmp" || fail "frame $f differs between the builds"
done
fps() { grep -o '"fps": [0-9.]*' "$1" | grep -o '[0-9.]*$'; }
echo "windows: the same run on both builds: reports and frames $frames the same" \
    "($(fps "$work/linux.json") frames a second on Linux, $(fps "$work/windows.json") under Wine)"

# 3. A real Win32 window.
cd "$work" || fail "no work folder"
geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
"$wine" "$exe" --seed 1 --data "$(windows_path "$data")" --report "$(windows_path "$work/window.json")" &
program=$!
find_window
[ "$(xdotool getwindowname "$window")" = "TARNWICK" ] || fail "wrong title"
[ "$(geometry_of "$window")" = "1280x960" ] || fail "the window is $(geometry_of "$window"), not 1280x960"
position=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "0,0" ] || fail "the window is at $position, not at the screen's top-left"
sleep 3
xdotool mousemove --window "$window" 640 480
press Right
press F5
# Wine takes a second or two to make a shown window anew without a window
# manager; keys then go to the window under the pointer.
for _ in $(seq 100); do
    find_window
    [ "$(geometry_of "$window")" = "640x480" ] && break
    sleep 0.2
done
[ "$(geometry_of "$window")" = "640x480" ] || fail "after F5 the window is $(geometry_of "$window"), not 640x480"
xdotool mousemove --window "$window" 320 240
sleep 0.5
end_with_escape
[ "$status" -eq 0 ] || fail "Escape ended the run with status $status"
camera_x=$(grep -o '"camera_x": [0-9]*' "$work/window.json" | grep -o '[0-9]*$')
unit_x=$(grep -o '"unit_1": {"index": 1, "alive": 1, "x": [0-9]*' "$work/window.json" | grep -o '[0-9]*$')
[ -n "$camera_x" ] && [ -n "$unit_x" ] && [ "$camera_x" -gt "$unit_x" ] ||
    fail "the right arrow did not move the camera past unit 1: $(cat "$work/window.json")"
"$wine" "$exe" --data "$(windows_path "$data")" &
program=$!
find_window
sleep 2
close_and_wait
[ "$status" -eq 0 ] || fail "closing the window ended the run with status $status"
echo "windows: a real window titled TARNWICK, 1280x960 at 0,0, 640x480 after F5, ended by Escape and by closing"

# 4. No X server for Wine: no window can be made.
timeout 60 env -u DISPLAY "$wine" "$exe" --headless --frames 3 >"$work/none_out.txt" 2>"$work/none_err.txt"
status=$?
[ "$status" -eq 1 ] || fail "without a display the run ended with status $status, not 1"
grep -q "ERROR: Window Creation Error." "$work/none_err.txt" ||
    fail "without a display nothing said why: $(cat "$work/none_err.txt")"
echo "windows: without a display the headless run says 'Window Creation Error.' and ends with status 1"
