#!/usr/bin/env bash
# The long soak: 20,000 frames of a seeded random script through every
# binding, in the sanitizer build; fails on any sanitizer report, or if the
# resident memory grows by 1 MiB or more from frame 5,000 to the end.
# soak.sh [SEED] [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seed=${1:-1}
frames=${2:-20000}
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target tarnwick soak_script default_data
# Without the quarantine of freed blocks, and with freed pages given back to
# the system, the resident memory shows what the program holds rather than
# what the sanitizer keeps back. The sanitizer also keeps every distinct call
# stack of an allocation for its reports; walked by frame pointers through the
# GL driver, which has none, those stacks end in stray frames that are new
# every time, and their store grew by 1 MiB in 15,000 frames. Here a block
# remembers only the line that allocated it: a leak is still reported with
# that line, and the same seed rerun without malloc_context_size=1 gives the
# whole stack.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:allocator_release_to_os_interval_ms=0:malloc_context_size=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    bash tests/system/soak_test.sh build/sanitize/tarnwick build/sanitize/soak_script "$seed" "$frames" 1024
