#!/usr/bin/env bash
# What the main job runs once the build exists: $1 is the build folder.
set -euo pipefail
build="$1"; shift
exec "$build/tools/zvdatacheck" "$build/content" "$@"
