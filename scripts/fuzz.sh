#!/usr/bin/env bash
# Builds the whole tree with clang (ASan + UBSan, -Werror: libraries, tools,
# tests, benchmarks and the libFuzzer targets of fuzz/) and runs
# each for a bounded time from its seeds, its saved crash inputs and the
# corpus that earlier runs grew (build/fuzz/corpus/<target>).
#
#   scripts/fuzz.sh [--seconds N] [--jobs J] [--seed S] [target...]
#
# Defaults: 20 s per target, 3 targets at a time, every target. Each target
# runs from a fixed seed (its name's checksum, moved by --seed), so a run
# from the same inputs tries the same mutations in the same order: a green
# pass stays green, and a longer one only goes further down the same path. Any crash,
# hang (one input running over 10 s), out-of-memory or sanitizer report
# fails the run; the input that caused it is kept in
# build/fuzz/artifacts/<target>/ and the log in build/fuzz/logs/<target>.log.
# Without clang the pass is skipped (the normal tests still run the seeds
# and saved inputs through the plain drivers).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
jobs=3
seed=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    -*) echo "usage: scripts/fuzz.sh [--seconds N] [--jobs J] [--seed S] [target...]" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the fuzz pass is skipped"
  exit 0
fi

build=build/fuzz
# The whole tree, tests and benchmarks included, so clang checks every
# source the GCC build compiles (the tests themselves run in the GCC build).
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DZV_SANITIZE=ON -DZV_WERROR=ON -DZV_FUZZ=ON -DZV_BUILD_TESTS=ON -DZV_BUILD_BENCH=ON >/dev/null
cmake --build "$build"

if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets <<<"$(sed -n '/^set(ZV_FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt | tr -d '()' |
    sed 's/set//; s/ZV_FUZZ_TARGETS//' | tr '\n' ' ')"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 TZ=UTC
mkdir -p "$build/logs"

# libFuzzer takes 0 as "pick one at random", so seeds run from 1.
seed_of() {
  local sum
  sum=$(printf '%s' "$1" | cksum | cut -d' ' -f1)
  echo $(((sum + seed) % 2147483646 + 1))
}

run_one() {
  local name="$1"
  local corpus="$build/corpus/$name" artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  local inputs=("$corpus" "$build/fuzz/seeds/$name")
  [ -d "fuzz/regress/$name" ] && inputs+=("fuzz/regress/$name")
  # The outer limit only catches a fuzzer that stops answering.
  timeout $((seconds * 2 + 300)) "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -seed="$(seed_of "$name")" -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$artifacts/" "${inputs[@]}" \
    >"$build/logs/$name.log" 2>&1
}

failed=()
pids=()
names=()
finish() {
  local i="$1"
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} ran ${seconds} s: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "$build/logs/${names[$i]}.log" | grep -o '[0-9]*$') inputs, no fault"
  else
    failed+=("${names[$i]}")
    echo "fuzz: ${names[$i]} FAILED (log: $build/logs/${names[$i]}.log)"
    grep -v '^#[0-9]' "$build/logs/${names[$i]}.log" | tail -n 60 || true
  fi
}
next=0
for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "fuzz: no target $name" >&2
    exit 2
  fi
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  if [ $((${#pids[@]} - next)) -ge "$jobs" ]; then
    finish "$next"
    next=$((next + 1))
  fi
done
while [ "$next" -lt ${#pids[@]} ]; do
  finish "$next"
  next=$((next + 1))
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a fault"
