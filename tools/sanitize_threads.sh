#!/usr/bin/env bash
# Builds Tarnwick with ThreadSanitizer and runs what has threads: the step
# pass and path search suites (a step pass shares its searches with a second
# thread) and a 3,000-frame soak run through every binding. Any report fails;
# only the GL driver's own threads are let be (tools/thread_sanitizer.supp).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cmake --preset thread >/dev/null
cmake --build --preset thread --target tarnwick_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/thread_sanitizer.supp"
build/thread/tests/tarnwick_tests --gtest_filter='step_pass*:path_search*' --gtest_brief=1
bash tests/system/soak_test.sh build/thread/tarnwick build/thread/soak_script 1 3000
