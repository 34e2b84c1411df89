#!/usr/bin/env bash
# What the main job runs once the build exists: $1 is the build folder.
set -euo pipefail
build="$1"; shift
"$build/tools/zvdatacheck" "$build/content" "$@"
# Short headless battles started as the game starts them, for a new player on
# the first city: map 1000, and on a harder difficulty map 1002.
"$build/tools/zvbattlerun" "$build/content" --map 1000 --ticks 300 --every 50
"$build/tools/zvbattlerun" "$build/content" --map 1000 --hard 2 --ticks 300 --every 50
# A fight on the training ground: 40 AI tanks of the training rule roam and
# shoot, the player's training tank is put on the field (again after each
# death) and moves and fires through its battle requests.
exec "$build/tools/zvbattlerun" "$build/content" --map 3001 --ai 40 --ai-rule 3 --tank 4 --place --drive 10 \
    --seed 1 --ticks 1200 --every 100
