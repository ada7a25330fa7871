#!/usr/bin/env bash
# The game program headless, as a player's machine runs it:
#   game_start_test.sh TRAILBLADE WORK_DIR
# - a broken assets/data/game_data.json: refused before the scene loads, one error line, exit status 2;
# - --level N plays that level number and leaves the stored one; quitting saves the profile;
# - SIGTERM (and SIGINT) during a run: the frame finishes, "---------------OnApplicationQuit", saved, exit 0;
# - killed outright (SIGKILL): nothing saved.
set -euo pipefail
program=$1
work=$2
source_assets="$(cd "$(dirname "${BASH_SOURCE[0]}")/../assets" && pwd)"
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Broken data: a copy of the assets whose boss has hit points in words.
cp -r "$source_assets" "$work/assets"
sed -i 's/"BossHp": *[0-9]*/"BossHp": "lots"/' "$work/assets/data/game_data.json"
grep -q '"BossHp": "lots"' "$work/assets/data/game_data.json" || fail "could not break the data file"
set +e
TRAILBLADE_ASSETS="$work/assets" TRAILBLADE_DATA_DIR="$work/data" "$program" --headless --frames 5 \
  >"$work/broken.out" 2>"$work/broken.err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "broken data: exit status $status, expected 2"
[ "$(wc -l <"$work/broken.err")" -eq 1 ] || fail "broken data: expected one error line, got: $(cat "$work/broken.err")"
grep -q 'assets/data/game_data.json: /gameConfig/BossHp: expected' "$work/broken.err" ||
  fail "broken data: the line does not name the file and field: $(cat "$work/broken.err")"
! grep -q 'Create Level!' "$work/broken.out" || fail "broken data: a level was created"

# --level 2 this run: level number 2 plays, the stored number stays 1, gold saved as it was.
echo '{"version": 1, "entries": {"g_l": 1, "gold": 250}}' >"$work/data/prefs.json"
TRAILBLADE_DATA_DIR="$work/data" "$program" --headless --frames 30 --level 2 >"$work/level.out" 2>"$work/level.err" ||
  fail "--level run failed: $(cat "$work/level.err")"
grep -q 'Create Level!' "$work/level.out" || fail "--level: no level created"
grep -q -- '---------------OnApplicationQuit' "$work/level.out" || fail "--level: no quit line"
grep -q '"g_l": 1' "$work/data/prefs.json" || fail "--level changed the stored level: $(cat "$work/data/prefs.json")"
grep -q '"gold": 250' "$work/data/prefs.json" || fail "--level: gold not kept: $(cat "$work/data/prefs.json")"

# A signal during a long run: the run ends after the frame in progress, quits as at its end, status 0.
for signal in TERM INT; do
  rm -f "$work/data/prefs.json"
  TRAILBLADE_DATA_DIR="$work/data" "$program" --headless --frames 10000000 >"$work/signal.out" 2>"$work/signal.err" &
  pid=$!
  for _ in $(seq 1 200); do
    grep -q 'Create Level!' "$work/signal.out" 2>/dev/null && break
    sleep 0.05
  done
  grep -q 'Create Level!' "$work/signal.out" || { kill -KILL "$pid"; fail "SIG$signal: the game did not start"; }
  kill -"$signal" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status, expected 0: $(cat "$work/signal.err")"
  grep -q -- '---------------OnApplicationQuit' "$work/signal.out" || fail "SIG$signal: no quit line"
  grep -q 'quitting on a signal' "$work/signal.out" || fail "SIG$signal: the run did not say why it stopped"
  [ -f "$work/data/prefs.json" ] || fail "SIG$signal: the profile was not saved"
done
# Killed outright: nothing is saved (the profile is written on pause and quit only).
rm -f "$work/data/prefs.json"
TRAILBLADE_DATA_DIR="$work/data" "$program" --headless --frames 10000000 >"$work/kill.out" 2>"$work/kill.err" &
pid=$!
for _ in $(seq 1 200); do
  grep -q 'Create Level!' "$work/kill.out" 2>/dev/null && break
  sleep 0.05
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[ ! -e "$work/data/prefs.json" ] || fail "a killed run saved the profile"

echo "game start: broken data refused, --level kept the stored number, SIGTERM and SIGINT saved and quit, SIGKILL saved nothing"
