#!/usr/bin/env bash
# The default world is drawn byte for byte as recorded: the generator writes
# into a fresh folder, and every file it writes must be in the list of
# checksums with the same sha256, and every file of the list must be written.
# default_world_test.sh MAKE_DATA CHECKSUMS
set -euo pipefail
make_data=$1
checksums=$(realpath "$2")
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

if ((failures)); then
    echo "default_world: $failures differences"
    exit 1
fi
echo "default_world: $(wc -l <"$work/listed") files as recorded"
