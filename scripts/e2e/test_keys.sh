# The game by keyboard alone, in the real window: xdotool sends keys and never a mouse event.
# Tab walks a screen's clickable things top to bottom, left to right, from the first on a
# screen just opened; Shift+Tab from the last; Return clicks. The first start, the call, the
# map, Tommy's job played to its pay, the slot machine (opening it spends the press), the debt
# collector, and the win to the credits and "Quit", each step read back from the save file.
source "$(dirname "$0")/lib.sh" "$@"

# Tab N times, then Return.
tab_click() {
  for _ in $(seq "$1"); do key Tab; done
  key Return
}

# Shift+Tab once (the last clickable thing: the map icon on every place), then Return.
last_click() {
  key shift+Tab
  key Return
}

# The map's places in reading order: Kult 1, casino 2, abandoned house 3, home 4, work 5,
# alley 6, then Back.
travel() {  # TABS ID NAME
  last_click
  tab_click "$1"
  quick_save
  expect_saved currentlocation "$2" "travelling to $3 by keys"
}

cash_now() {
  quick_save
  save_value cash
}

# --- The first start: Return answers the question, Tab finds "Play".
step "first start"
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "no first-run question on a first start"
answer_yes "$box"
wait_for_window
tab_click 1  # Play, Credits, Quit
quick_save
expect_saved sawWarning 1 "after Play by keys"
shot=$(screenshot intro_call) || exit 1

# --- The call: Space on the text starts the game at work.
step "the call"
space_until_at_work
expect_saved debt 100000 "after the call"
expect_saved cash 50 "after the call"

# --- The map, and Tommy's job held down to its pay.
step "the map to the Kult"
travel 1 7 kult
# The Kult: the job's door (higher), Tommy, the map icon.
step "Tommy's job by a held Return"
cash=$(cash_now)
key Tab
screenshot kult_pointer_on_door >/dev/null || exit 1
key Return  # opens the job; that press is spent on opening it
xdotool windowfocus "$WID" 2>/dev/null
xdotool keydown --window "$WID" Return sleep 2.5 keyup --window "$WID" Return
sleep 0.3
screenshot tommy_job_by_keys >/dev/null || exit 1
tab_click 1  # the job's Back, then the map icon
after=$(cash_now)
[ "$after" -ge $((cash + 2)) ] || fail "Tommy's job by keys: cash $after, expected at least a stab paid on $cash"
echo "   +$((after - cash))"

# --- The casino: the machine opened by Return, which leaves the money as it was, spun by the
# next Return, closed by "Close".
step "the casino"
travel 2 6 casino
cash=$(cash_now)
tab_click 1  # "Open slots UI": the press is spent on opening the machine
quick_save
expect_saved cash "$cash" "after opening the slot machine by Tab and Return"
key Return  # the pointer is on the machine: a spin
sleep 2.5
screenshot slots_by_keys >/dev/null || exit 1
tab_click 2  # the machine, "Close", the map icon
quick_save
[ "$(save_value currentlocation)" = 6 ] || fail "left the casino while closing the slots"
after=$(save_value cash)
loss=$((cash / 2)); [ $loss -lt 10 ] && loss=10
[ "$after" = $((cash * 2)) ] || [ "$after" = $((cash - loss)) ] ||
  fail "slot machine by keys: cash $after after one spin from $cash"
echo "   $cash -> $after"

# --- Home: the debt collector takes the cash.
step "paying the collector"
travel 4 3 home
debt=$(save_value debt)
cash=$(save_value cash)
tab_click 2  # the door, the collector, the map icon
quick_save
expect_saved cash 0 "after paying the collector by keys"
expect_saved debt $((debt - cash)) "after paying the collector by keys"
close_game

# --- The win from a prepared save, to the credits, the title and "Quit".
step "winning by keys"
save_file sawWarning=1 health=100 debt=100000 cash=250000 currentlocation=3 inv_count=0 loc_count=0 fullscreen=0
start_game
tab_click 1  # Play
tab_click 2  # the collector
key shift+Tab  # back to the door, the one before it
key Return
sleep 0.3
shot=$(screenshot won_credits_by_keys) || exit 1
expected="$WORK/fresh.vlm"
python3 "$E2E_DIR/vlm.py" write "$expected" sawWarning=1 health=100 debt=100000 cash=50 currentlocation=0 \
  inv_count=0 loc_count=0 fullscreen=0
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "the win by keys did not save the fresh game"
# The game's own pointer shows on "Go Back": its white inside the grey of the button.
key Tab
shot=$(screenshot pointer_on_go_back) || exit 1
[ "$(pixel "$shot" 64 47)" = "255,255,255" ] || fail "no game pointer drawn on \"Go Back\" after Tab (got $(pixel "$shot" 64 47))"
key Return
tab_click 3  # Play, Credits, Quit
wait_exit 5 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "\"Quit\" by keys did not end the game with code 0 (it gave $EXIT_CODE)"
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "\"Quit\" after the win changed the save"

pass "a whole game by keyboard alone, from the first-run question to the credits"
