#!/usr/bin/env bash
# The default world is drawn byte for byte as recorded: the generator writes
# into a fresh folder, and every file it writes must be in the list of
# checksums with the same sha256, and every file of the list must be written.
# Then a copy of the art folder is spoilt one fault at a time: the generator
# must fail, naming the file and the line.
# default_world_test.sh MAKE_DATA CHECKSUMS ART_FOLDER
set -euo pipefail
make_data=$1
checksums=$(realpath "$2")
art=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "default_world: $*"
    failures=$((failures + 1))
}

mkdir "$work/world"
"$make_data" "$work/world" || fail "the generator failed"

# The files written against the files listed.
(cd "$work/world" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/written"
sed 's/^[0-9a-f]\{64\}  //' "$checksums" | LC_ALL=C sort >"$work/listed"
while read -r file; do fail "written but not listed: $file"; done < <(LC_ALL=C comm -23 "$work/written" "$work/listed")
while read -r file; do fail "listed but not written: $file"; done < <(LC_ALL=C comm -13 "$work/written" "$work/listed")
# Each listed file that was written has its recorded checksum.
while read -r line; do
    fail "another picture or map than recorded: ${line%: FAILED}"
done < <(cd "$work/world" && sha256sum --check --quiet "$checksums" 2>/dev/null | grep ': FAILED$' || true)

# A fault in the art: the file, a sed script that makes it, and the message.
while IFS=$'\t' read -r file spoil message; do
    rm -rf "$work/art" "$work/spoilt"
    cp -r "$art" "$work/art"
    if [ "$spoil" = delete ]; then rm "$work/art/$file"; else sed -i "$spoil" "$work/art/$file"; fi
    if "$make_data" "$work/spoilt" "$work/art" 2>"$work/error"; then
        fail "$file ($spoil) was drawn all the same"
    elif ! grep -qxF "make_data: $work/art/$message" "$work/error"; then
        fail "$file ($spoil): expected '$message', got '$(cat "$work/error")'"
    fi
done <<'CASES'
units/dog.txt	3s/|$//	units/dog.txt:3: a row is written between two '|'
units/dog.txt	5s/^|/|j/; 5s/.|$/|/	units/dog.txt:5: the symbol 'j' stands for no colour here
units/dog.txt	7s/^|./|/	units/dog.txt:7: the row has 15 symbols, the first row 16
units/dog.txt	6s/^/\n/	units/dog.txt:6: a row is written between two '|'
units/orc.txt	16d	units/orc.txt: the art is 16 x 15, its picture 16 x 16
units/orc.txt	/|/d	units/orc.txt: the art file has no rows
items/bag.txt	delete	items/bag.txt: cannot read the art file
items/cuirass.txt	4s/m/n/	items/cuirass.txt:4: the symbol 'n' stands for no colour here
world/torch.txt	2s/F/4/	world/torch.txt:2: the ink '4' stands for no colour here
world/cottage.txt	4s/r|$/|/	world/cottage.txt:4: the row has 6 symbols, the first row 7
title/K.txt	3d	title/K.txt: the art is 5 x 6, its picture 5 x 7
title/K.txt	3s/#/x/	title/K.txt:3: the symbol 'x' stands for no colour here
CASES

if ((failures)); then
    echo "default_world: $failures differences"
    exit 1
fi
echo "default_world: $(wc -l <"$work/listed") files as recorded, every fault of the art named"
