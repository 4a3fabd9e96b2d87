# The five mini-games through the real window: each is opened from its place, played for a
# few seconds with pointer moves and clicks, left with its exit button, and the money is read
# back through F2 and the save file.
source "$(dirname "$0")/lib.sh" "$@"

START_CASH=500

# Starts a fresh game at a place with START_CASH, past the menu.
start_at() {
  new_game_folder
  save_file sawWarning=1 health=100 debt=100000 cash=$START_CASH currentlocation="$1" inv_count=0 loc_count=0 fullscreen=0
  start_game
  click "${PLAY[@]}"
}

saved_cash() {
  quick_save
  save_value cash
}

# --- Work shift: the box follows the falling items; each catch pays 1 at once.
start_at 1
click "${WORK_STATION[@]}"
caught_seconds=14
follow_falling_items $caught_seconds
screenshot work_shift_end >/dev/null || exit 1
click "${JOB_BACK[@]}"
cash=$(saved_cash)
[ -n "$cash" ] && [ "$cash" -gt $START_CASH ] || fail "work shift: cash $cash, expected more than $START_CASH after catching"
[ "$cash" -le $((START_CASH + caught_seconds)) ] || fail "work shift: cash $cash, more than one item a second was paid"
echo "work shift: $((cash - START_CASH)) caught"
close_game

# --- Packaging job: the button held, the baggie swept over the whole table.
start_at 5
click "${HOUSE_DOOR[@]}"
sweep_baggie 3
screenshot packaging >/dev/null || exit 1
click "${JOB_BACK[@]}"
cash=$(saved_cash)
[ -n "$cash" ] && [ "$cash" -ge $((START_CASH + 2)) ] || fail "packaging job: cash $cash, expected at least one packet paid"
echo "packaging job: +$((cash - START_CASH))"
close_game

# --- Heat streak: shots along the row that every cop covers, until a streak has paid.
start_at 4
click "${ALLEY_COP[@]}"
screenshot heat_streak >/dev/null || exit 1
shoot_along_row 8
click "${JOB_BACK[@]}"
cash=$(saved_cash)
[ -n "$cash" ] && [ "$cash" -gt $START_CASH ] || fail "heat streak: cash $cash, expected hits paid"
[ $(((cash - START_CASH) % 5)) -eq 0 ] || fail "heat streak: cash $cash is not $START_CASH plus 5 per hit"
echo "heat streak: $(((cash - START_CASH) / 5)) hits"
close_game

# --- Tommy's job: the button held for three seconds stabs every time both sounds end.
start_at 7
click "${KULT_DOOR[@]}"
stab_for 3
screenshot tommy >/dev/null || exit 1
click "${JOB_BACK[@]}"
cash=$(saved_cash)
[ -n "$cash" ] && [ "$cash" -ge $((START_CASH + 5)) ] || fail "Tommy's job: cash $cash, expected a few stabs paid"
echo "Tommy's job: +$((cash - START_CASH))"
close_game

# --- Slot machine: the press that opens the machine is spent on opening it, though the machine
# lies under it; the next click spins; a click while it turns does nothing; each spin doubles or
# halves.
start_at 6
click "${SLOTS[@]}"
[ "$(saved_cash)" = $START_CASH ] || fail "slot machine: the click that opened it changed the cash"
click 600 400
screenshot slots_spinning >/dev/null || exit 1
click 600 400  # the machine still turns
sleep 2.5
cash=$(saved_cash)
case "$cash" in
  1000|250) ;;
  *) fail "slot machine: cash $cash after one spin, expected 1000 or 250" ;;
esac
click 600 400
sleep 2.5
click "${SLOTS_CLOSE[@]}"
after=$(saved_cash)
[ "$after" = $((cash * 2)) ] || [ "$after" = $((cash / 2)) ] ||
  fail "slot machine: cash $after after the second spin from $cash"
echo "slot machine: $START_CASH -> $cash -> $after"
close_game

pass "work shift, packaging job, heat streak, Tommy's job and the slot machine pay through the real window"
