#!/usr/bin/env bash
# Cross-builds Tarnwick for 64-bit Windows and packs build/windows/tarnwick-windows.zip:
# tarnwick.exe with the default world's folders beside it, as drawn by the
# native build's make_data. Installs what is missing first (the native build's
# packages, mingw-w64, and Wine to run the Windows tests).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "tarnwick: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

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
