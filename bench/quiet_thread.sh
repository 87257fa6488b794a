#!/usr/bin/env bash
# The game thread's share of a core while the player stands still, from its
# own /proc task, with a bare loop's measured in the same way beside it.
#   quiet_thread.sh [-s] ROUNDS SECONDS EARSHOT... BARE_LOOP
# Each round runs each game in turn on an X server of its own for SECONDS
# after a start-up allowance, each followed by the bare loop for as long, and
# prints one line per game, in the order given:
#   game <cpu s> <wall s> <run s> bare <cpu s> <wall s> <run s>
# -s: the game runs under strace -f -c instead, and its system call counts
# are printed (the shares are then strace's, not the game's).
set -euo pipefail
strace=0
if [ "${1:-}" = -s ]; then
  strace=1
  shift
fi
rounds=$1 seconds=$2
shift 2
bare=${*: -1}
games=("${@:1:$#-1}")
tmp=$(mktemp -d)
fail() {
  echo "quiet_thread: $*" >&2
  exit 1
}
. "$(dirname "$0")/../tests/xvfb.sh"
start_xvfb 3600

# ticks TID_STAT: user plus system time of one thread, in clock ticks.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "$1"; }
hz=$(getconf CLK_TCK)

# thread_share PID TID SECONDS: prints "<cpu s> <wall s> <run s>" for that
# thread: user plus system time from its stat, in clock ticks, and the time it
# ran from its schedstat, to the nanosecond.
thread_share() {
  local task=/proc/$1/task/$2 t0 c0 r0 c1 r1 t1
  t0=$(date +%s.%N)
  c0=$(ticks "$task/stat")
  r0=$(cut -d' ' -f1 "$task/schedstat")
  sleep "$3"
  c1=$(ticks "$task/stat")
  r1=$(cut -d' ' -f1 "$task/schedstat")
  t1=$(date +%s.%N)
  awk -v c="$((c1 - c0))" -v r="$((r1 - r0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.2f %.3f %.4f\n", c / hz, t1 - t0, r / 1e9 }'
}

for _ in $(seq "$rounds"); do
  for earshot in "${games[@]}"; do
    run=(env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$earshot")
    if [ "$strace" = 1 ]; then
      strace -f -c -o "$tmp/strace" "${run[@]}" 2>/dev/null &
    else
      "${run[@]}" 2>/dev/null &
    fi
    game_pid=$!
    sleep 3  # start-up: the window, the sound bank
    pid=$(pgrep -n -P "$game_pid" earshot || echo "$game_pid")
    [ "$strace" = 1 ] || pid=$game_pid
    # A game the zombies end within the round counts for nothing.
    game=$(thread_share "$pid" "$pid" "$seconds" 2>/dev/null) && kill -0 "$pid" 2>/dev/null || game=''
    kill -TERM "$pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=''
    if [ "$strace" = 1 ]; then
      cat "$tmp/strace"
      continue
    fi
    "$bare" $((seconds * 50 + 400)) >/dev/null &
    bare_pid=$!
    sleep 3
    loop=$(thread_share "$bare_pid" "$bare_pid" "$seconds")
    wait "$bare_pid"
    if [ -n "$game" ]; then echo "game $game bare $loop"; else echo "a game ended within the round" >&2; fi
  done
done
