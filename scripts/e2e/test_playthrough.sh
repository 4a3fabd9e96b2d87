# One whole game as a player plays it, in the real window: the first-run question, the title
# screen, the call, Space, the map to all six places with their people, doors and jobs, every
# mini-game played and left, quick save and load, the fullscreen setting, and the win from a
# prepared save, then "Quit". Last, Esc, the close button and a declined question.
# Driven only with xdotool and SIGTERM; money is read back through F2 and the save file.
source "$(dirname "$0")/lib.sh" "$@"

travel() {  # X Y ID NAME
  click "${MAP_ICON[@]}"
  click "$1" "$2"
  quick_save
  expect_saved currentlocation "$3" "travelling to $4"
  screenshot "place_$4" >/dev/null || exit 1
}

cash_now() {
  quick_save
  save_value cash
}

# --- 1. First start: the question comes before any window; Return accepts it.
step "first start"
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no first-run question on a first start"
[ -z "$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null)" ] || fail_asking "the game window opened before the question was answered"
answer_yes "$box"
wait_for_window

# --- 2. Title screen: the credits and back, then "Play".
step "title screen"
screenshot title >/dev/null || exit 1
click "${CREDITS[@]}"
screenshot credits >/dev/null || exit 1
click "${GO_BACK[@]}"
click "${PLAY[@]}"
screenshot intro_call >/dev/null || exit 1

# --- 3. The call runs its length; Space on the intro text starts the game at work.
step "intro call"
key space
quick_save
expect_saved currentlocation 0 "Space during the ring"
space_until_at_work
expect_saved debt 100000 "after the intro"
expect_saved cash 50 "after the intro"
expect_saved sawWarning 1 "after the intro"
shot=$(screenshot status_after_intro) || exit 1
# The status display: a black box in the top-right corner with white text in it.
[ "$(pixel "$shot" 1275 25)" = "0,0,0" ] || fail "no status display at the top right after the intro"
whites=$(convert "$shot" -crop 240x50+1040+25 +repage -fill black +opaque white -fill white -opaque white \
  -format "%[fx:int(mean*w*h)]" info:)
[ "$whites" -gt 50 ] || fail "the status display shows no text"

# --- 4. Every place, its people and doors, and every job.
step "work: the shift"
cash=$(cash_now)
click "${WORK_STATION[@]}"
follow_falling_items 12
screenshot work_shift >/dev/null || exit 1
click "${JOB_BACK[@]}"
after=$(cash_now)
[ "$after" -gt "$cash" ] || fail "work shift: cash $after, expected more than $cash after catching"
echo "   caught $((after - cash))"

step "kult: Tommy and his job"
travel "${TO_KULT[@]}" 7 kult
click "${TOMMY[@]}"
cash=$(cash_now)
click "${KULT_DOOR[@]}"
stab_for 2
screenshot tommy_job >/dev/null || exit 1
click "${JOB_BACK[@]}"
after=$(cash_now)
[ "$after" -ge $((cash + 2)) ] || fail "Tommy's job: cash $after, expected at least a stab paid on $cash"
echo "   +$((after - cash))"

step "abandoned house: the manufacturer and the packaging job"
travel "${TO_HOUSE[@]}" 5 abandoned_house
click "${DRUG_MAKER[@]}"
cash=$(cash_now)
click "${HOUSE_DOOR[@]}"
sweep_baggie 1
screenshot packaging_job >/dev/null || exit 1
click "${JOB_BACK[@]}"
after=$(cash_now)
[ "$after" -ge "$cash" ] || fail "packaging job: cash fell from $cash to $after"
echo "   +$((after - cash))"

step "alley: the heat streak"
travel "${TO_ALLEY[@]}" 4 alley
cash=$(cash_now)
click "${ALLEY_COP[@]}"
screenshot heat_streak >/dev/null || exit 1
shoot_along_row 5
click "${JOB_BACK[@]}"
after=$(cash_now)
[ "$after" -gt "$cash" ] && [ $(((after - cash) % 5)) -eq 0 ] ||
  fail "heat streak: cash $after, expected $cash plus 5 per hit"
echo "   $(((after - cash) / 5)) hits"

step "casino: the slot machine"
travel "${TO_CASINO[@]}" 6 casino
cash=$(cash_now)
click "${SLOTS[@]}"  # opens the machine; the press is spent on opening it
click "${SLOTS[@]}"  # on the machine now: a spin
sleep 2.5
screenshot slots >/dev/null || exit 1
click "${SLOTS_CLOSE[@]}"
after=$(cash_now)
loss=$((cash / 2)); [ $loss -lt 10 ] && loss=10
[ "$after" = $((cash * 2)) ] || [ "$after" = $((cash - loss)) ] ||
  fail "slot machine: cash $after after one spin from $cash"
echo "   $cash -> $after"

step "home: the collector and the door"
travel "${TO_HOME[@]}" 3 home
debt=$(save_value debt)
cash=$(save_value cash)
click "${DEBT_COLLECTOR[@]}"
quick_save
expect_saved cash 0 "after paying the collector"
expect_saved debt $((debt - cash)) "after paying the collector"
click "${HOME_DOOR[@]}"
screenshot refused_at_door >/dev/null || exit 1
expect_saved currentlocation 3 "after the refusal at the door"

# --- 5. Quick load restores the quick save; F11 flips the stored setting.
step "quick save, quick load, F11"
quick_save
travel "${TO_WORK[@]}" 1 work
key F3
quick_save
expect_saved currentlocation 1 "F3 then F2 at work"  # F3 loaded the save made at work itself
click "${MAP_ICON[@]}"
click "${TO_CASINO[@]}"
key F3
sleep 0.3
quick_save
expect_saved currentlocation 1 "F3 after travelling on without saving"
key F11
quick_save
expect_saved fullscreen 1 "after F11"
key F11
quick_save
expect_saved fullscreen 0 "after F11 twice"

# --- 7a. Esc opens the game's menu and closes it again, never the game; the close request saves
# like "Quit".
step "Esc and the close button"
key Escape
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "Esc ended the game"
key Escape
click "${MAP_ICON[@]}"
click "${TO_ALLEY[@]}"
close_game
expect_saved currentlocation 4 "after closing the window at the alley without a quick save"

# --- 6. Winning from a prepared save: pay, enter, the credits, the fresh game, "Quit".
step "winning"
# Windowed: this X server has no window manager, and without one the window never really goes
# fullscreen while SDL takes it for the whole screen. A fullscreen start is played in
# e2e_window, under a window manager; the win clearing the setting is a frame-level test.
save_file sawWarning=1 health=100 debt=100000 cash=250000 currentlocation=3 inv_count=0 loc_count=0 fullscreen=0
start_game
click "${PLAY[@]}"
click "${DEBT_COLLECTOR[@]}"
click "${HOME_DOOR[@]}"
sleep 0.3
screenshot won_credits >/dev/null || exit 1
expected="$WORK/fresh.vlm"
python3 "$E2E_DIR/vlm.py" write "$expected" sawWarning=1 health=100 debt=100000 cash=50 currentlocation=0 \
  inv_count=0 loc_count=0 fullscreen=0
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "the win did not save the 135-byte fresh game"
[ "$(stat -c %s "$WORK/game/savegame.vlm")" = 135 ] || fail "the saved fresh game is not 135 bytes"
click "${GO_BACK[@]}"
screenshot title_after_win >/dev/null || exit 1
click "${QUIT[@]}"
wait_exit 5 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "\"Quit\" did not end the game with code 0 (it gave $EXIT_CODE)"
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "\"Quit\" after the win changed the save"

# --- 7b. A declined question on a first start: code 255 and only the empty store.
step "declining the question"
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no question on a first start"
answer_no "$box"
wait_exit 5 >/dev/null
[ "$EXIT_CODE" = 255 ] || fail_asking "after No the game ended with $EXIT_CODE, not 255"
[ "$(od -An -tx1 "$WORK/game/savegame.vlm" | tr -d ' \n')" = 564c4d5f ] || fail "after No the save is not the 4-byte empty store"

pass "a whole game from the first-run question to the credits, with every place and mini-game"
