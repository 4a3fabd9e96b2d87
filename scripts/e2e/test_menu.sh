#!/usr/bin/env bash
# The game's menu in the real game: Esc opens it over the title screen (a screenshot), and Esc
# again closes it without closing the window; its volume and sound buttons are heard through
# SDL's disk audio driver (what would reach the speakers), the theme playing on beneath it; its
# controls card shows; "Quit" ends the game with 0 and saves, as closing the window does.
source "$(dirname "$0")/lib.sh" "$@"

RAW="$WORK/heard.raw"
MARKS="$WORK/marks.txt"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"

# The menu's buttons (centres) and points of its picture: the yellow rule under its caption,
# the face of "Resume" beside its label, lit as the menu opens, and of the card's "Back".
RESUME=(600 216)
SOUND=(600 268)
VOLUME_DOWN=(490 320)
CONTROLS=(600 684)
MENU_QUIT=(600 736)
MENU_RULE=(600 172)
RESUME_FACE=(474 200)
CARD_RULE=(600 192)
CARD_BACK=(1160 730)
YELLOW="253,249,0"
LIT_FACE="60,60,60"  # the game's button face with the pointer on it

new_game_folder
save_file sawWarning=1
start_game
[ -s "$RAW" ] || fail "the disk audio driver wrote nothing to $RAW"
mark title
sleep 3

# Esc opens the menu over the title screen.
key Escape
shot=$(screenshot menu)
[ "$(pixel "$shot" "${MENU_RULE[@]}")" = "$YELLOW" ] || fail "no menu after Esc: $shot"
[ "$(pixel "$shot" "${RESUME_FACE[@]}")" = "$LIT_FACE" ] || fail "the menu did not open with Resume lit: $shot"

# Five steps down through its "-", then "Sound: on" turns it off and, clicked again, on.
click_down_five() { for _ in 1 2 3 4 5; do click "${VOLUME_DOWN[@]}"; done; }
marked_step half click_down_five
sleep 2.5
marked_step off click "${SOUND[@]}"
sleep 1.5
marked_step on click "${SOUND[@]}"
sleep 2.5
mark end
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" volume)" = "50" ] ||
  fail "the settings file does not hold the volume 50 % set through the menu"

# The controls card, and back.
click "${CONTROLS[@]}"
shot=$(screenshot card)
[ "$(pixel "$shot" "${CARD_RULE[@]}")" = "$YELLOW" ] || fail "no controls card: $shot"
click "${CARD_BACK[@]}"

# Resume closes it, Esc opens and closes it again: the window stays.
click "${RESUME[@]}"
shot=$(screenshot resumed)
[ "$(pixel "$shot" "${MENU_RULE[@]}")" != "$YELLOW" ] || fail "the menu stayed after Resume: $shot"
key Escape
key Escape
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "Esc closed the game"
shot=$(screenshot closed-again)
[ "$(pixel "$shot" "${MENU_RULE[@]}")" != "$YELLOW" ] || fail "Esc did not close the menu: $shot"

# "Quit" ends the game with 0, and the save, that held the answer alone, holds the whole
# record, as a close writes it.
[ -z "$(save_value inv_count)" ] || fail "the save held more than the answer before Quit"
key Escape
click "${MENU_QUIT[@]}"
wait_exit 5 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "Quit in the menu ended the game with $EXIT_CODE, not 0"
expect_saved inv_count 0 "after Quit in the menu"
expect_saved fullscreen 0 "after Quit in the menu"

python3 "$E2E_DIR/listen.py" --menu "$RAW" "$MARKS" "$GAME_SRC/assets" >"$WORK/levels.txt" 2>&1
code=$?
cat "$WORK/levels.txt"
[ "$code" -eq 0 ] || fail "what was heard is not what the menu set (see above)"

pass "Esc opens the menu and closes it; its volume and sound buttons are heard; its card shows; Quit saves and ends with 0"
