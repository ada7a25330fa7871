#!/usr/bin/env bash
# Builds the game's program (release preset, the trailblade target only) and starts it: a window when a display
# exists, otherwise a headless run. It runs in the folder it was started from, so relative paths in the options
# mean what they say: `./run.sh --record play.json` saves play.json here. `./run.sh --help` lists the options.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$root/build/release"
"$root/tools/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset release >/dev/null)
fi
cmake --build "$build" --target trailblade -j "$(nproc)"
exec "$build/app/trailblade" "$@"
