#!/usr/bin/env bash
# Builds the `fuzz` preset (clang, libFuzzer, ASan+UBSan) and fuzzes each loader harness for a while, then
# prints per harness the executions, the findings and the new ones saved under fuzz/regressions/<harness>/.
#
#   tools/fuzz.sh [seconds per harness, default 60] [harness ...]     (default: every harness)
#
# Environment: TB_FUZZ_BUILD (build folder, default build/fuzz), TB_FUZZ_JOBS (parallel workers per harness,
# default half the cores), TB_FUZZ_MAX_LEN (longest input, default 16384 bytes).
# The corpus grows across runs in <build>/corpus/<harness>/ and starts from the harness's seeds (the shipped
# asset files, fuzz/seeds/<harness>/ and fuzz/regressions/<harness>/), with fuzz/dictionaries/<harness>.dict
# (the format's keys and awkward numbers) when there is one. A finding is kept once per distinct
# cause (the broken rule, or the sanitizer's summary line) and saved under its content's hash.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${TB_FUZZ_BUILD:-build/fuzz}
cores=$(nproc)
jobs=${TB_FUZZ_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}
max_len=${TB_FUZZ_MAX_LEN:-16384}

tools/install-deps.sh
mkdir -p "$build"
if ! { cmake --preset fuzz -B "$build" && cmake --build "$build" --target fuzz_all -j "$cores"; } >"$build/fuzz-build.log" 2>&1; then
  grep -E "error|Error|FAILED" "$build/fuzz-build.log" | head -20 >&2
  echo "fuzz.sh: the fuzz build failed (all of it in $build/fuzz-build.log)" >&2
  exit 1
fi

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for seeds in "$build"/fuzz/*.seeds; do harnesses+=("$(basename "$seeds" .seeds)"); done
fi

# One line naming what an input breaks: the harness's rule, the uncaught exception, the sanitizer's summary, or
# libFuzzer's verdict with the first frame of the project's own code.
signature() {
  local binary=$1 input=$2 out cause
  out=$("$binary" -runs=1 -timeout=10 -rss_limit_mb=4096 "$input" 2>&1 || true)
  cause=$(printf '%s\n' "$out" | grep -m1 -E "^fuzz [a-z_]+: |^SUMMARY: [A-Za-z]+Sanitizer|^  what\(\): " || true)
  if [ -z "$cause" ]; then
    cause="$(printf '%s\n' "$out" | grep -m1 -E "^==[0-9]+== ?ERROR: " | sed -E 's/^==[0-9]+== ?//') in \
$(printf '%s\n' "$out" | grep -E "^ +#[0-9]+ .* in " | grep -v -E " in (__|fuzzer::|std::|abort|raise|Fuzz::Fail|__pthread)" \
      | head -1 | sed -E 's/.* in ([^ ]+).*/\1/')"
  fi
  printf '%s\n' "$cause" | sed -E -e 's/ after [0-9]+ seconds//; s/0x[0-9a-f]+//g' -e "s/'[^']*'/'...'/g" \
    -e 's/^  what\(\): +/uncaught exception: /' | cut -c1-200
}

summary=()
for h in "${harnesses[@]}"; do
  binary=$build/fuzz/fuzz_$h
  [ -x "$binary" ] || { echo "fuzz.sh: no harness $h ($binary)" >&2; exit 1; }
  corpus=$build/corpus/$h
  artifacts=$build/artifacts/$h
  mkdir -p "$corpus" fuzz/regressions/"$h"
  rm -rf "$artifacts" && mkdir -p "$artifacts"
  while IFS= read -r seed; do
    [ -n "$seed" ] || continue
    if [ -d "$seed" ]; then
      find "$seed" -type f ! -name '.*' -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
    else
      cp -n "$seed" "$corpus/$(basename "$(dirname "$seed")")_$(basename "$seed")" 2>/dev/null || true
    fi
  done < "$build/fuzz/$h.seeds"

  echo "== $h: fuzzing for ${seconds}s with $jobs workers"
  log=$build/artifacts/$h.log
  dict=()
  [ -f fuzz/dictionaries/$h.dict ] && dict=(-dict="fuzz/dictionaries/$h.dict")
  "$binary" "${dict[@]}" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || true
  execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  execs=${execs:-0}
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)

  declare -A seen=()
  causes=()
  findings=0
  saved=0
  for artifact in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
    [ -f "$artifact" ] || continue
    findings=$((findings + 1))
    cause=$(signature "$binary" "$artifact")
    [ -z "${seen[$cause]:-}" ] || continue
    seen[$cause]=1
    causes+=("$cause")
    name=$(sha1sum "$artifact" | cut -c1-16)
    kind=$(basename "$artifact" | cut -d- -f1)
    target=fuzz/regressions/$h/$kind-$name
    if [ ! -e "$target" ]; then
      cp "$artifact" "$target"
      saved=$((saved + 1))
    fi
    echo "   $kind: $cause  ($target)"
  done
  unset seen
  line="$h: $execs executions, coverage ${cov:-0} edges, $findings failing inputs, ${#causes[@]} distinct causes, $saved newly saved"
  echo "== $line"
  summary+=("$line")
done

echo "== summary (${seconds}s per harness)"
printf '   %s\n' "${summary[@]}"
