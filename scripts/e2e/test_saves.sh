#!/usr/bin/env bash
# The save file end to end with the real game: a first start asks the question before any
# window opens, Yes opens the game and closing it leaves the first-run save byte for byte, the
# next start asks nothing, and No ends the game with -1 leaving only the empty store.
source "$(dirname "$0")/lib.sh"

FIRST_RUN_SAVE=(sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0)

save_hex() { od -An -tx1 -v "$WORK/game/savegame.vlm" | tr -d ' \n'; }

expected="$WORK/expected.vlm"
python3 "$E2E_DIR/vlm.py" write "$expected" "${FIRST_RUN_SAVE[@]}"

[ -z "$(find_box 0)" ] || fail "a question box of another program is already on display $DISPLAY"

# 1. A first start in an empty folder: the empty store is made, then the question, no window.
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question on a first start"
[ -z "$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null)" ] || fail_asking "a window opened before the answer"
[ "$(save_hex)" = "564c4d5f" ] || fail_asking "while asking, the save is not the 4-byte empty store: $(save_hex)"

# 2. Return answers Yes and the window opens.
answer_yes "$box"
wait_for_window
[ -z "$(find_box 0)" ] || fail "the question stayed after Yes"

# 3. Closing the window saves the accepted question: exactly the 127-byte first-run save.
close_game
[ "$(stat -c %s "$WORK/game/savegame.vlm")" = 127 ] || fail "the save is not 127 bytes: $(save_hex)"
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "the first-run save differs: $(save_hex)"
[ "$(save_value sawWarning)" = 1 ] || fail "sawWarning is not 1"
[ -e "$WORK/game/savegame.vlm.tmp" ] && fail "a temporary save file was left behind"

# 4. The next start asks nothing and leaves the same bytes.
start_game
[ -z "$(find_box 0)" ] || fail "the question came back after it was accepted"
close_game
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "the second run changed the save: $(save_hex)"

# 5. No: the game ends with -1 (255) before any window, and only the empty store is left.
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question on the second first start"
answer_no "$box"
wait_exit 5 >/dev/null
[ "$EXIT_CODE" = 255 ] || fail_asking "after No the game ended with $EXIT_CODE, not 255"
[ "$(save_hex)" = "564c4d5f" ] || fail "after No the save is not the 4-byte empty store: $(save_hex)"
leftovers=$(ls -A "$WORK/game" | grep -v -x -e indebt -e assets -e savegame.vlm -e indebt.lock)
[ -z "$leftovers" ] || fail "after No the folder holds more: $leftovers"

pass "first-run question, Yes, the 127-byte save, no question after, and No ending with -1"
