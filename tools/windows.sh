#!/usr/bin/env bash
# Cross-builds Tarnwick for 64-bit Windows and packs build/windows/tarnwick-windows.zip:
# tarnwick.exe with the default world's folders beside it, as drawn by the
# native build's make_data. Installs what is missing first (the native build's
# packages, mingw-w64, and Wine to run the Windows tests).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64

cmake --preset windows >/dev/null
cmake --build --preset windows
package=build/windows/package/tarnwick
rm -rf build/windows/package
mkdir -p "$package"
cp build/windows/tarnwick.exe "$package/"
for folder in bmp_cross bmp_dungeon bmp_item bmp_land bmp_cube bmp_unit bmp_scr bmp_structure map; do
    cp -r "build/default/$folder" "$package/"
done
rm -f build/windows/tarnwick-windows.zip
(cd build/windows/package && cmake -E tar cf ../tarnwick-windows.zip --format=zip tarnwick)
echo "tarnwick: $root/build/windows/tarnwick-windows.zip"
