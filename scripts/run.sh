#!/usr/bin/env bash
# The main job: build the game library and its tools, pack the sample content
# and run it headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build build/release
exec scripts/main-job.sh build/release "$@"
