#!/usr/bin/env bash
# Builds everything (tests and benchmarks) under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DZV_SANITIZE=ON -DZV_WERROR=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 TZ=UTC
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
# The message path must stay free of heap allocations on a warm pool; the
# benchmark exits non-zero when it is not.
build/test/bench/bench_message_path --benchmark_min_time=0.01 >/dev/null
# So must a steady battle tick (50 to 400 AI tanks, up to 1,000 bullets).
build/test/bench/bench_tick_scale --benchmark_min_time=0.01 >/dev/null
# So must a steady engine frame (10,000 quads recorded, 10,000 actions).
build/test/bench/bench_engine_frame --benchmark_min_time=0.01 >/dev/null
# The main job must keep working on the sample content.
scripts/main-job.sh build/test
