#!/usr/bin/env bash
# The game's language in the real game: on a system whose locale is Czech (LANG=cs_CZ.UTF-8)
# the title screen and the menu show in Czech, unlike on an English one; the menu's Language
# row switches it back to English at once, its buttons then drawn pixel for pixel as on the
# English system, and the choice is kept in settings.vlm.
source "$(dirname "$0")/lib.sh" "$@"

unset LANGUAGE LC_ALL LC_MESSAGES
RESUME_FACE=(470 196 260 40)   # the menu's first button
LANGUAGE_FACE=(470 560 260 40) # its Language row
PLAY_FACE=(20 160 80 40)       # the title screen's Play
LANGUAGE_ROW=(600 632)
OFF_THE_MENU=(1000 780)

# A part of a screenshot (X Y WIDTH HEIGHT) as a picture of its own; prints its path.
crop() {  # SHOT NAME X Y WIDTH HEIGHT
  convert "$1" -crop "${5}x${6}+${3}+${4}" +repage "$WORK/$2.png"
  echo "$WORK/$2.png"
}
# How many pixels two pictures of one size differ in.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# The title screen and the menu as an English system shows them.
step "an English system"
export LANG=en_US.UTF-8
new_game_folder
save_file sawWarning=1
start_game
shot=$(screenshot title-en)
play_en=$(crop "$shot" play-en "${PLAY_FACE[@]}")
key Escape
move "${OFF_THE_MENU[@]}"
shot=$(screenshot menu-en)
resume_en=$(crop "$shot" resume-en "${RESUME_FACE[@]}")
language_en=$(crop "$shot" language-en "${LANGUAGE_FACE[@]}")
close_game

# The same on a Czech system: other words on the same buttons.
step "a Czech system"
export LANG=cs_CZ.UTF-8
new_game_folder
save_file sawWarning=1
start_game
shot=$(screenshot title-cs)
play_cs=$(crop "$shot" play-cs "${PLAY_FACE[@]}")
[ "$(differing "$play_cs" "$play_en")" -gt 0 ] || fail "LANG=cs_CZ.UTF-8 showed the title's Play as in English: $shot"
key Escape
move "${OFF_THE_MENU[@]}"
shot=$(screenshot menu-cs)
resume_cs=$(crop "$shot" resume-cs "${RESUME_FACE[@]}")
[ "$(differing "$resume_cs" "$resume_en")" -gt 0 ] || fail "LANG=cs_CZ.UTF-8 showed the menu in English: $shot"

# The Language row: English at once, the menu open still, the choice kept.
step "the menu's Language row"
click "${LANGUAGE_ROW[@]}"
move "${OFF_THE_MENU[@]}"  # so the row is not lit, as it was not in the English picture
shot=$(screenshot menu-switched)
[ "$(differing "$(crop "$shot" resume-switched "${RESUME_FACE[@]}")" "$resume_en")" = 0 ] ||
  fail "after the Language row the menu's Resume is not the English one: $shot"
[ "$(differing "$(crop "$shot" language-switched "${LANGUAGE_FACE[@]}")" "$language_en")" = 0 ] ||
  fail "after the Language row the row is not the English one: $shot"
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" language)" = "en" ] ||
  fail "settings.vlm does not keep the language chosen in the menu"
close_game

# The next start on the Czech system keeps the player's English.
step "the next start"
start_game
shot=$(screenshot title-kept)
[ "$(differing "$(crop "$shot" play-kept "${PLAY_FACE[@]}")" "$play_en")" = 0 ] ||
  fail "the next start on a Czech system forgot the English chosen in the menu: $shot"
close_game

pass "LANG=cs_CZ.UTF-8 starts in Czech; the menu's Language row switches to English at once and keeps it"
