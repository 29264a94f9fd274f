#!/usr/bin/env bash
# Builds Tarnwick with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite under them, leak checking on; any report fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j2
