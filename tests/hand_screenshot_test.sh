#!/usr/bin/env bash
# The hand overlay under a scripted finger: the game rendered in a virtual X display with software GL, once
# with --hand and once without, from one replay (down, then a move, held to the last frame); then checked.
#   hand_screenshot_test.sh TRAILBLADE HAND_CHECK OUTPUT_DIR
set -euo pipefail
program=$1
check=$2
out=$3
mkdir -p "$out"
rm -f "$out/hand.png" "$out/plain.png"
if ! command -v xvfb-run >/dev/null; then
  echo "hand screenshot test: xvfb-run is missing (tools/install-deps.sh installs xvfb)" >&2
  exit 1
fi
# Screen pixels from the bottom-left, on the 540 x 960 window the replay asks for.
cat > "$out/finger.json" <<'JSON'
{"format": "trailblade-input", "version": 1, "screen": [540, 960], "frames": 60,
 "events": [{"frame": 5, "type": "down", "finger": 1, "x": 200, "y": 520},
            {"frame": 20, "type": "move", "finger": 1, "x": 300, "y": 450}]}
JSON
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1
export TRAILBLADE_DATA_DIR="$out/profile"
mkdir -p "$TRAILBLADE_DATA_DIR"
server=${SCREENSHOT_SERVER_NUM:-99}
xvfb-run -a -n "$server" -s "-screen 0 1280x1024x24" "$program" --hand --replay "$out/finger.json" --screenshot "$out/hand.png"
xvfb-run -a -n "$server" -s "-screen 0 1280x1024x24" "$program" --replay "$out/finger.json" --screenshot "$out/plain.png"
# The same points from the top-left: (300, 960 - 450) and (200, 960 - 520).
"$check" "$out/hand.png" "$out/plain.png" 300 510 200 440
