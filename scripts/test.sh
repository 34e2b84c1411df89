#!/usr/bin/env bash
# Builds everything (tests and benchmarks) under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors, then runs every test,
# then builds the whole tree with clang and runs each fuzz target for a
# short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DZV_SANITIZE=ON -DZV_WERROR=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 TZ=UTC
# Every test runs without a display, except the desktop backend's: its
# CTest entry runs it under xvfb-run (a virtual X display on Mesa's
# llvmpipe), so its window opens too.
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
# The message path must stay free of heap allocations on a warm pool; the
# benchmark exits non-zero when it is not.
build/test/bench/bench_message_path --benchmark_min_time=0.01 >/dev/null
# So must a steady battle tick (50 to 400 AI tanks, up to 1,000 bullets),
# and the whole tick of a battle whose AI tanks hunt a player while turrets
# keep 50 to 500 bullets in flight.
build/test/bench/bench_tick_scale --benchmark_min_time=0.01 >/dev/null
build/test/bench/bench_ai_tick --benchmark_filter=WholeTick --benchmark_min_time=0.01 >/dev/null
# So must a steady engine frame (10,000 quads recorded, 10,000 actions) and
# a battle frame (tile map, tanks, bullets, labels).
build/test/bench/bench_engine_frame --benchmark_min_time=0.01 >/dev/null
build/test/bench/bench_engine_battle_frame --benchmark_min_time=0.01 >/dev/null
# The largest layouts load and build under the sanitizers, and building and
# destroying a city layout stay linear in its nodes (four times the nodes
# costing more than six times as much fails).
build/test/bench/bench_engine_ui_layout --benchmark_min_time=0.05 >/dev/null
# The engine at battle scale: steady frames allocate nothing, draws do not
# grow from 50 to 400 tanks (at most 30 with 200), and four times the
# moving or mostly hidden sprites cost at most six times as much.
build/test/bench/bench_engine_scale --benchmark_min_time=0.05 >/dev/null
# The whole battle frame of host and view (map 501 with 50 to 400 more AI
# tanks): eight times the tanks may cost at most twelve times as much, a
# steady frame's visit allocates nothing, and the most draws of a frame do
# not grow with the tanks.
build/test/bench/bench_battle_frame --frames=20 --benchmark_filter='tanks:(50|400)/bullets:(0|500)/' >/dev/null
# The desktop backend's frame rate, offscreen (no display): that it runs.
build/test/bench/bench_engine_desktop_frame --benchmark_min_time=0.01 >/dev/null
# The main job must keep working on the sample content.
scripts/main-job.sh build/test
# The clang build of the whole tree (libraries, tools, tests, benchmarks and
# fuzz targets), with a short run of every fuzz target (the seeds and saved
# crash inputs ran above already).
scripts/fuzz.sh --seconds 20 --jobs 3
