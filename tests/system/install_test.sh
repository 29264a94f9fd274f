#!/usr/bin/env bash
# The installed program finds its data from any working directory: install
# the build into a fresh prefix, run it from / and from the prefix, and
# expect the same unit 1 and the same picture as the program given the build
# folder's data outright (and as the program in the build folder, which finds
# the data beside itself).
# install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
unit_one() { grep -o '"unit_1": {[^}]*}' "$1"; }
run() { "$1" --headless --no-sleep --seed 1 --frames 3 --report "$work/$2.json" --capture 2:"$work/$2.bmp" "${@:3}"; }
run "$build/tarnwick" given --data "$build"
same_world() {
    if [ "$(unit_one "$work/given.json")" != "$(unit_one "$work/$1.json")" ] || ! cmp -s "$work/given.bmp" "$work/$1.bmp"; then
        echo "install: $2 saw another world"
        exit 1
    fi
}
(cd / && run "$build/tarnwick" built)
same_world built "the program in the build folder, run from /,"
for folder in / "$work/prefix"; do
    (cd "$folder" && run "$work/prefix/bin/tarnwick" installed)
    same_world installed "the installed program, run from $folder,"
done
[ -f "$work/prefix/share/tarnwick/map/8.overworld" ] || { echo "install: no map installed"; exit 1; }
echo "install: the installed program finds its data from / and from its prefix"
