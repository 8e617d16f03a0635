#!/bin/sh
# Renders the gallery in docs/screens/ from short scripts, headless, from a fresh save each time.
# Usage: scripts/screenshots.sh GAME OUTPUT_DIR
set -e
game=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME FRAMES SCRIPT
shot() {
  printf '%b' "$3" > "$work/$1.txt"
  "$game" --headless --scene 1 --frames "$2" --input "$work/$1.txt" --userdir "$work/$1" \
    --screenshot "$out/$1.png" >/dev/null
  echo "$out/$1.png"
}

play='1 press CloseButton\n2 press PlayButton\n160 down\n'
shot calendar 40 ''
shot main_menu 60 '1 press CloseButton\n'
shot play 290 "$play"
shot pause 260 "${play}220 up\n221 press PauseButton\n"
shot game_over 340 "${play}250 call BallController.PlayerDead\n250 call UIManager.PreGameOver\n"
shot level_complete 1290 "$play"
shot shop 60 '1 press CloseButton\n2 press ShopButton\n'
shot settings 60 '1 press CloseButton\n2 press SettingsButton\n'
