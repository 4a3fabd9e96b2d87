# A save file that is there but cannot be read when the game starts (a lock, a file a sync
# client has not fetched yet, a passing disk error; played here by a folder standing in its
# place, which even root cannot read as a file) and readable again while the game runs: the
# game asks the first-run question again, but neither F2 nor closing the window (twice, as the
# first close is put off) replaces the old progress, and the next start finds it and asks nothing.
source "$(dirname "$0")/lib.sh" "$@"

SAVE="$WORK/game/savegame.vlm"
ASIDE="$WORK/savegame.vlm.aside"
save_hex() { od -An -tx1 -v "$SAVE" | tr -d ' \n'; }

[ -z "$(find_box 0)" ] || fail "a question box of another program is already on display $DISPLAY"

# 1. Debt 20000 and cash 7777 saved, at the casino.
new_game_folder
save_file sawWarning=1 health=100 debt=20000 cash=7777 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
cp "$SAVE" "$WORK/before.vlm"

# 2. The file cannot be read at the start: the question comes again, Return answers it.
mv "$SAVE" "$ASIDE"
mkdir "$SAVE"
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question when the save could not be read"
answer_yes "$box"
window_opens || fail "the game ended before its window opened"
[ -z "$(find_box 0)" ] || fail "the question stayed after Yes"

# 3. The file is readable again; three frames and more pass, F2, then the window is closed.
rmdir "$SAVE"
mv "$ASIDE" "$SAVE"
sleep 0.5
screenshot playing >/dev/null
key F2
sleep 0.5
cmp -s "$WORK/before.vlm" "$SAVE" || fail "F2 replaced the save it could not read: $(save_hex)"
# The answer to the question cannot be saved over that file: the first close is put off, the
# second leaves.
close_button
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the first close ended the game with its answer unsaved"
close_game
cmp -s "$WORK/before.vlm" "$SAVE" || fail "closing replaced the save it could not read: $(save_hex)"
[ -e "$SAVE.tmp" ] && fail "a temporary save file was left behind"
[ -e "$SAVE.bak" ] && fail "a backup was made of a save that was never read"

# 4. The next start reads it: no question, and the next save holds the same progress.
start_game
[ -z "$(find_box 0)" ] || fail_asking "the question came although the save says it was answered"
quick_save
[ "$(save_value debt)" = 20000 ] || fail "after the next start the save holds debt $(save_value debt)"
[ "$(save_value cash)" = 7777 ] || fail "after the next start the save holds cash $(save_value cash)"
[ "$(save_value currentlocation)" = 6 ] || fail "after the next start the save holds place $(save_value currentlocation)"
close_game
cmp -s "$WORK/before.vlm" "$SAVE" || fail "the record read back was saved differently: $(save_hex)"

pass "a save unreadable at the start and readable later kept its bytes through F2 and closing; the next start read it"
