#!/usr/bin/env bash
# What the main job runs once the build exists: $1 is the build folder.
set -euo pipefail
build="$1"; shift
"$build/tools/zvdatacheck" "$build/content" "$@"
# Short headless battles started as the game starts them, for a new player on
# the first city: map 1000, and on a harder difficulty map 1002.
"$build/tools/zvbattlerun" "$build/content" --map 1000 --ticks 300 --every 50
"$build/tools/zvbattlerun" "$build/content" --map 1000 --hard 2 --ticks 300 --every 50
# A new player's whole first battle on map 501, set up by its map file: bases
# with turrets, spawn transporters, a walker with its escorts and raiders;
# enemy and friendly waves spawn at the transporters and follow the path
# lines. The battle start puts the player's tank at the map's start position;
# it moves and fires through its battle requests, and after a death sends
# its stored tank out of the base. The log shows every tank that enters,
# every kill, capture and base fall, and the battle's end; the summary the
# cost of the steps. No tank is placed by the tool.
# The same first battle with the view: the local host's messages applied to
# the real battle scene on the recording render backend (no display); the
# views made, removed and left, the host's tank and building counts beside
# the view's (it fails when they differ at the end) and the frame costs.
"$build/tools/zvbattleviewrun" "$build/content" --frames 1800 --every 600 --drive 20
exec "$build/tools/zvbattlerun" "$build/content" --map 501 --drive 10 --deploy --log --until-end --seed 1 \
  --ticks 20000 --every 500
