#!/usr/bin/env bash
# Cuts the game's two fonts down to the characters it can show: printable ASCII (numbers, names
# typed by designers) and every other character in the content's text and the game's sources.
# Usage: web_fonts.sh OUT_DIR; writes DejaVuSans.ttf and DejaVuSans-Bold.ttf there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
fonts=/usr/share/fonts/truetype/dejavu
mkdir -p "$out"
chars="$out/characters.txt"
{
  printf '%s' ' !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~'
  find "$root/content" -name '*.json' -print0 | xargs -0 cat
  find "$root/app" "$root/platform" "$root/game_state" "$root/track" "$root/screens" "$root/collectibles" \
    "$root/level_end" "$root/feedback" "$root/dev" \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat
} | LC_ALL=C.UTF-8 grep -o -P '[^\x00-\x1f\x7f-\x9f]' | LC_ALL=C.UTF-8 sort -u | tr -d '\n' > "$chars.new"
mv "$chars.new" "$chars"
for font in DejaVuSans DejaVuSans-Bold; do
  /usr/bin/python3 -m fontTools.subset "$fonts/$font.ttf" --text-file="$chars" --output-file="$out/$font.ttf" --layout-features='kern,liga' --drop-tables+=FFTM
done
