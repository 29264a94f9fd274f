#!/usr/bin/env bash
# The installed program finds its data from any working directory: install
# the build into a fresh prefix, run it from / and from the prefix, and
# expect the same unit 1 as the program in the build folder sees.
# install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
unit_one() { grep -o '"unit_1": {[^}]*}' "$1"; }
"$build/tarnwick" --headless --no-sleep --seed 1 --frames 3 --report "$work/built.json"
for folder in / "$work/prefix"; do
    (cd "$folder" && "$work/prefix/bin/tarnwick" --headless --no-sleep --seed 1 --frames 3 --report "$work/installed.json")
    if [ "$(unit_one "$work/built.json")" != "$(unit_one "$work/installed.json")" ]; then
        echo "install: run from $folder, the installed program saw another world"
        exit 1
    fi
done
[ -f "$work/prefix/share/tarnwick/map/8.overworld" ] || { echo "install: no map installed"; exit 1; }
echo "install: the installed program finds its data from / and from its prefix"
