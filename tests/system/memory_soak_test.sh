#!/usr/bin/env bash
# Memory that does not grow with the run: FRAMES frames of the 3D view (the
# fastest mode) with a report and a frame log, headless and without sleeping.
# Fails unless the resident memory stays within 1 MiB from frame 50,000 to the
# end, every sample against every other.
# memory_soak_test.sh TARNWICK FRAMES
set -euo pipefail
tarnwick=$1 frames=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "1 tap F5" >"$work/view.txt"
start=$(date +%s)
"$tarnwick" --headless --no-sleep --seed 1 --frames "$frames" --input "$work/view.txt" \
    --report "$work/report.json" --frame-log "$work/frames.csv" --data "$(dirname "$tarnwick")"
samples=$(grep -o '"resident_kib": {[^}]*}' "$work/report.json" | grep -o '"[0-9]*": [0-9]*' | tr -d '"')
from_50000=$(awk -F': ' '$1 >= 50000 { print $2 }' <<<"$samples" | sort -n)
[ -n "$from_50000" ] || { echo "memory_soak: no sample from frame 50,000 on"; exit 1; }
least=$(head -n 1 <<<"$from_50000") most=$(tail -n 1 <<<"$from_50000")
log_lines=$(wc -l <"$work/frames.csv")
fps=$(grep -o '"fps": [0-9.]*' "$work/report.json" | grep -o '[0-9.]*$')
echo "memory_soak: $frames frames in $(($(date +%s) - start)) s ($fps frames a second), $((log_lines - 1)) frame-log lines;" \
    "resident memory from frame 50,000 on between $least and $most KiB: $((most - least)) KiB apart"
[ "$log_lines" -eq $((frames + 1)) ] || { echo "memory_soak: the frame log does not hold every frame"; exit 1; }
[ $((most - least)) -lt 1024 ] || { echo "memory_soak: that is 1 MiB or more"; exit 1; }
