#!/usr/bin/env bash
# A soak run: a seeded random script that works every binding, headless and
# without sleeping, for FRAMES frames. Fails unless the run ends normally
# after the last frame without a word on standard error (a failed window, a
# sanitizer report); with MAX_GROWTH_KIB, also if the resident memory grows
# by that much or more between frame 5,000 and the last frame.
# soak_test.sh TARNWICK SOAK_SCRIPT SEED FRAMES [MAX_GROWTH_KIB]
set -euo pipefail
tarnwick=$1 soak_script=$2 seed=$3 frames=$4 max_growth=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$soak_script" "$seed" "$frames" >"$work/soak.txt"
"$tarnwick" --headless --no-sleep --seed "$seed" --frames "$frames" --input "$work/soak.txt" \
    --report "$work/report.json" --data "$(dirname "$tarnwick")" 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt"; echo "soak: the run failed"; exit 1; }
if [ -s "$work/stderr.txt" ]; then
    head -c 4000 "$work/stderr.txt"
    echo "soak: the run wrote to standard error"
    exit 1
fi
grep -q "\"frame_counter\": $frames" "$work/report.json" || { echo "soak: the run did not reach frame $frames"; exit 1; }
memory=$(grep -o '"resident_kib": {[^}]*}' "$work/report.json")
echo "soak: $frames frames, seed $seed; $memory"
if [ -n "$max_growth" ]; then
    at_5000=$(grep -o '"5000": [0-9]*' <<<"$memory" | grep -o '[0-9]*$')
    last=$(grep -o '"[0-9]*": [0-9]*}' <<<"$memory" | grep -o ' [0-9]*' | tr -d ' ')
    growth=$((last - at_5000))
    echo "soak: resident memory grew by $growth KiB from frame 5000 to the last frame"
    [ "$growth" -lt "$max_growth" ] || { echo "soak: that is $max_growth KiB or more"; exit 1; }
fi
