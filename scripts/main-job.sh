#!/usr/bin/env bash
# What the main job runs once the build exists: $1 is the build folder.
set -euo pipefail
build="$1"; shift
"$build/tools/zvdatacheck" "$build/content" "$@"
# Short headless battles started as the game starts them, for a new player on
# the first city: map 1000, and on a harder difficulty map 1002.
"$build/tools/zvbattlerun" "$build/content" --map 1000 --ticks 300 --every 50
exec "$build/tools/zvbattlerun" "$build/content" --map 1000 --hard 2 --ticks 300 --every 50
