#!/usr/bin/env bash
# Runs each fuzz target of BUILD for SECONDS (libFuzzer builds) after replaying its corpus, seeded
# from the shipped content. Prints the executions of each target; fails on the first crash.
set -euo pipefail
build=$1
seconds=$2
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="$build/corpus"
# The targets write their inputs as files; in memory where the system allows, so syncs stay quick.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

seed() {
  local name=$1; shift
  mkdir -p "$corpus/$name"
  cp "$@" "$corpus/$name/" 2>/dev/null || true
}
seed scene_loader "$root"/content/scenes/*.json "$root"/content/templates/*.json
seed input_script "$root"/tests/app/sdl/window_smoke.txt "$root"/fuzz/seeds/*.txt
seed preferences "$root"/fuzz/seeds/prefs*.json

for target in input_script preferences scene_loader; do
  binary="$build/${target}_fuzz"
  log="$build/${target}_fuzz.log"
  help=$("$binary" -help=1 2>&1 || true)
  if [[ $help == *max_total_time* ]]; then
    "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="$build/${target}-" "$corpus/$target" >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
  else
    "$binary" "$corpus/$target" >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  echo "fuzz: $target ran $runs inputs, no crash"
done
