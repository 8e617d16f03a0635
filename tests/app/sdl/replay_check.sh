#!/bin/sh
# Records a scripted session in a window under a virtual X server, replays the recording headless
# as its own first lines say, and expects the same end state. Skipped (77) without xvfb-run.
# Arguments: the game, the session script, a scratch folder.
set -e
game=$1 session=$2 work=$3
command -v xvfb-run >/dev/null 2>&1 || { echo "replay skipped: xvfb-run is not installed"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
xvfb-run -a "$game" --windowed --scene 1 --frames 330 --size 450x800 --input "$session" \
  --record session.txt --userdir window_user --dump window.json
grep -q '^330 quit$' session.txt || { echo "the recording does not end where the run did"; exit 1; }
mkdir replay && cp session.txt.prefs.json replay/prefs.json
replay=$(sed -n 's/^#   rollpath //p' session.txt)
[ -n "$replay" ] || { echo "the recording does not say how to replay it"; exit 1; }
# The replay command names its files relative to the recording's folder.
eval "\"$game\" $replay --dump replay.json"
cmp window.json replay.json && echo "the replay ends as the window did"
