#!/usr/bin/env bash
# Measures the real game sitting at the title screen under the X server in $DISPLAY: its CPU
# share of one core over 10 s (from /proc/PID/stat) and its peak memory; then, when the pacing
# benchmark is given, the frame intervals of the same window loop. Prints figures only.
#
#   DISPLAY=:N scripts/measure_idle.sh GAME_DIR [PATH/TO/indebt_pacing]
source "$(dirname "$0")/e2e/lib.sh" "${1:?usage: $0 GAME_DIR [indebt_pacing]}"
PACING=${2:-}
SECONDS_MEASURED=10

new_game_folder
save_file sawWarning=1
start_game
sleep 2  # past start-up and the first frames

ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$SECONDS_MEASURED"
t1=$(ticks); s1=$(date +%s.%N)
peak=$(awk '/VmHWM/ {print $2 / 1024}' "/proc/$GAME_PID/status")
close_game
awk -v t="$((t1 - t0))" -v hz="$hz" -v s0="$s0" -v s1="$s1" -v peak="$peak" 'BEGIN {
  printf "title screen: %.1f %% of one core over %.1f s, peak memory %.0f MB\n", 100 * t / hz / (s1 - s0), s1 - s0, peak }'

if [ -n "$PACING" ]; then
  picture="$WORK/game/assets/menu.bmp"
  [ -f "$picture" ] || picture=""
  "$PACING" "$SECONDS_MEASURED" $picture
fi
rm -rf "$WORK"
