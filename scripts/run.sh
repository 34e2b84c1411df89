#!/usr/bin/env bash
# The main job: build the game library and its tools and pack the sample
# content. Where a display exists it then starts the local account server
# (its SQLite file in the game's writable folder) and the game in a window;
# without a display it runs the sample content headless (scripts/main-job.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build build/release
build=build/release
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" || ! -x "$build/tools/zvgame" ]]; then
  exec scripts/main-job.sh "$build" "$@"
fi
writable="${ZUVA_WRITABLE_PATH:-${HOME:-.}/.zuva}"
mkdir -p "$writable"
log="$(mktemp)"
"$build/tools/zvaccountserver" --db "$writable/accounts.db" --port 0 --content "$build/content" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")"
  [[ -n "$port" ]] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$port" ]] || { echo "run.sh: the account server did not start" >&2; cat "$log" >&2; exit 1; }
echo "account server on 127.0.0.1:$port, records in $writable/accounts.db"
"$build/tools/zvgame" --content "$build/content" --writable "$writable" --account-server "127.0.0.1:$port" "$@"
