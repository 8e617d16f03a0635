#!/usr/bin/env bash
# Makes every generated level again from tools/level_generator/levels.txt, with the input script
# that wins it: bash tools/level_generator/make_levels.sh [GENERATOR] [FIRST LAST]
# GENERATOR defaults to build/rel/level_generator (a release build plays the trials fast).
set -euo pipefail
cd "$(dirname "$0")/../.."
generator=${1:-build/rel/level_generator}
first=${2:-0}
last=${3:-100000}
mkdir -p tests/content/scripts
grep -v '^#' tools/level_generator/levels.txt | while read -r line; do
  number=$(echo "$line" | sed -E 's/.*--number ([0-9]+).*/\1/')
  if (( number < first || number > last )); then continue; fi
  # shellcheck disable=SC2086
  "$generator" $line --out "content/scenes/level_$number.json" --script "tests/content/scripts/level_$number.txt"
done
