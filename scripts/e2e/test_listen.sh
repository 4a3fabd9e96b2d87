# Listens to the real game: SDL's disk driver writes what the mixer sends to the speakers into
# a file, paced in real time, and the file's size at each step marks when it happened. Heard:
# the title theme; after "Play" the ring, the wife's call, then the ambience; M silences and
# brings it back; five presses of - halve the level; focus on another window silences it and
# focus back brings it back. listen.py measures every stretch, checks nothing clips and that
# the ring and the call are each heard exactly once.
source "$(dirname "$0")/lib.sh" "$@"

RAW="$WORK/heard.raw"
MARKS="$WORK/marks.txt"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"

# The mixer writes a buffer every 46 ms.

new_game_folder
save_file sawWarning=1
start_game
[ -s "$RAW" ] || fail "the disk audio driver wrote nothing to $RAW"
# A second small window to take the focus away later.
xmessage -title indebt-elsewhere -geometry 200x60+1000+900 "elsewhere" &
OTHER_PID=$!
trap 'kill $OTHER_PID 2>/dev/null' EXIT
OTHER=""
for _ in $(seq 50); do
  OTHER=$(xdotool search --onlyvisible --name "^indebt-elsewhere$" 2>/dev/null | head -n 1)
  [ -n "$OTHER" ] && break
  sleep 0.1
done
[ -n "$OTHER" ] || fail "the second window (xmessage) did not show"
xdotool windowfocus "$WID"

send() { xdotool key --window "$WID" "$@"; }

mark title; sleep 3.5
marked_step play click "${PLAY[@]}"
# The ring (4.4 s) then the call (20.1 s), then the ambience alone.
sleep 26.5
xdotool windowfocus "$WID"
mark ambience; sleep 2.5
marked_step mute send m; sleep 1.5
marked_step unmute send m; sleep 2
# One press a frame or slower: a frame counts a key once.
marked_step half send --delay 150 minus minus minus minus minus; sleep 2
marked_step full send --delay 150 equal equal equal equal equal; sleep 2
marked_step away xdotool windowfocus "$OTHER"; sleep 1.5
marked_step back xdotool windowfocus "$WID"; sleep 1.5
mark end
# Muted when leaving, so the next start begins silent.
key m
close_game

[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" volume)" = "100" ] &&
  [ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" muted)" = "1" ] ||
  fail "the settings file does not hold volume 100 % and muted, as left"

python3 "$E2E_DIR/listen.py" "$RAW" "$MARKS" "$GAME_SRC/assets" >"$WORK/levels.txt" 2>&1
code=$?
cat "$WORK/levels.txt"
[ "$code" -eq 0 ] || fail "what was heard is not what the game should play (see above)"
# The next start: the theme is silent until M.
RAW="$WORK/heard-again.raw"
MARKS="$WORK/marks-again.txt"
export SDL_DISKAUDIOFILE="$RAW"
start_game
mark title; sleep 2
xdotool windowfocus "$WID"
marked_step unmute send m; sleep 2.5
mark end
close_game
python3 "$E2E_DIR/listen.py" --restart "$RAW" "$MARKS" >"$WORK/levels-again.txt" 2>&1
code=$?
cat "$WORK/levels-again.txt"
[ "$code" -eq 0 ] || fail "the mute was not kept across starts (see above)"

pass "heard the theme, the ring, the call and the ambience at their levels; M, - and the focus change only the level"
