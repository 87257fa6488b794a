#!/usr/bin/env bash
# Start-up beside its anchor alone, as scripts/bench runs it: N times the game
# (exec to first pass) then the bare SDL window with the plain decode, each
# started by input_driver under an Xvfb of its own, then the table row.
#   startup_pairs.sh BUILD OUT N
# BUILD holds earshot_timed, bare_window, sfx/ and bench/input_driver, as
# scripts/bench's build-bench does; OUT keeps the logs.
set -euo pipefail
dir=$1 out=$2 n=$3
mkdir -p "$out"
# tests/xvfb.sh keeps the X server's files in tmp and removes it at exit.
# shellcheck disable=SC2034
tmp=$(mktemp -d)
fail() {
  echo "startup_pairs: $*" >&2
  exit 1
}
. "$(dirname "$0")/../tests/xvfb.sh"
start_xvfb 900

play() {
  local name=$1 program=$2
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    EARSHOT_TIMING_FILE="$out/$name.log" "$dir/bench/input_driver" startup "$out/$name.drv" "$dir/$program" \
    2>>"$out/game.err"
}
for i in $(seq "$n"); do
  play "startup$i" earshot_timed
  play "bare_startup$i" bare_window
done
python3 "$(dirname "$0")/anchors.py" "$out"
