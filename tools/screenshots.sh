#!/usr/bin/env bash
# Makes the README's pictures with the program itself: each is a headless
# run of the default world with a fixed seed and an input script, captured
# at one frame and converted to PNG (the 3D view at twice its 320 x 240).
# screenshots.sh [BUILD_DIR]   (default build/default; writes docs/*.png)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAME SCALE SCRIPT: one capture of frame FRAME into docs/NAME.png
shot() {
    local name=$1 frame=$2 scale=$3 script=$4
    printf '%b' "$script" >"$work/$name.txt"
    "$build/tarnwick" --headless --no-sleep --seed 1 --frames $((frame + 1)) --input "$work/$name.txt" \
        --capture "$frame:$work/$name.bmp" --data "$build"
    "$build/bmp_to_png" "$work/$name.bmp" "$root/docs/$name.png" "$scale"
    echo "docs/$name.png: frame $frame"
}

# Unit 2 selected, walking its stored path; the camera a little down and left.
shot units 50 1 '0 tap OEM_6\n1 press LEFT\n1 press DOWN\n6 release LEFT\n6 release DOWN\n'
# The overview panel moved to the middle of the view (N hides and moves it, N shows it again).
shot panel 12 1 '0 cursor 288 208\n1 tap N\n4 tap N\n8 cursor 600 40\n'
# The 3D view inside the labyrinth: looking along the layers while walking.
shot cube_view 200 2 '1 tap F5\n3 cursor 160 90\n5 press LBUTTON\n200 release LBUTTON\n'
# The console with a teleport typed, the cursor showing.
shot console 26 1 '0 cursor 600 40\n0 tap TAB\n2 type env4teleport 100 200 5\n'
# The screensaver, switched on through the console and renewed in frame 50;
# in the 320 x 240 mode, since noise does not compress.
shot screensaver 60 1 '0 tap F5\n1 cursor 300 20\n2 tap TAB\n4 type screensavertoggle\n22 tap RETURN\n24 tap TAB\n'
