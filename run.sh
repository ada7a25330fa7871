#!/usr/bin/env bash
# Builds the release preset and starts the game: a window when a display exists, otherwise a headless run.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/app/trailblade "$@"
