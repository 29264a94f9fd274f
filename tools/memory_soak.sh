#!/usr/bin/env bash
# The long memory soak: a million frames (by default) of the 3D view with a
# report and a frame log; fails if the resident memory moves by 1 MiB or more
# from frame 50,000 to the end. About half an hour on two cores.
# memory_soak.sh [FRAMES]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
bash tests/system/memory_soak_test.sh build/default/tarnwick "${1:-1000000}"
