#!/usr/bin/env bash
# Renders the demo diorama in a virtual X display with software GL and checks the picture.
#   screenshot_test.sh TRAILBLADE SCREENSHOT_CHECK OUTPUT_DIR [PROGRAM OPTIONS...]
# SCREENSHOT_SERVER_NUM: the first X display number to try (each test starts from its own).
set -euo pipefail
program=$1
check=$2
out=$3
shift 3
mkdir -p "$out"
rm -f "$out/demo.png" "$out/demo.json"
if ! command -v xvfb-run >/dev/null; then
  echo "screenshot test: xvfb-run is missing (tools/install-deps.sh installs xvfb)" >&2
  exit 1
fi
# A display of its own even when one is set, so the run never depends on the desktop it was started from.
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -n "${SCREENSHOT_SERVER_NUM:-99}" -s "-screen 0 1280x1024x24" "$program" --demo --screenshot "$out/demo.png" --frames 10 --probes "$out/demo.json" "$@"
"$check" "$out/demo.png" "$out/demo.json"
# Fullscreen covers the virtual screen: the PNG's width and height (bytes 16..23, big-endian) are 1280 x 1024.
for arg in "$@"; do
  if [ "$arg" = --fullscreen ]; then
    size=$(od -An -tu1 -j16 -N8 "$out/demo.png" | awk '{print ($3*256+$4) "x" ($7*256+$8)}')
    if [ "$size" != 1280x1024 ]; then
      echo "screenshot test: fullscreen picture is $size, expected the screen's 1280x1024" >&2
      exit 1
    fi
  fi
done
