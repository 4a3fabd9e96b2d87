# Frames at rest are not rendered again, so a change has to reach the screen by itself: with
# the game still, the pointer moved onto a hotspot shows its label, and F2 shows the log's new
# line, each in a grab from the X server taken two frames later; the pointer moved away takes
# the label off again.
source "$(dirname "$0")/lib.sh" "$@"

TWO_FRAMES_SECONDS=0.083

# The number of pixels of colour R,G,B (within a few steps) in the W x H box at X Y of a grab.
count_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 3% -fill black +opaque "rgb($6)" -fill white -opaque "rgb($6)" \
    -format "%[fx:int(mean*w*h)]" info:
}

new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=500 currentlocation=3 inv_count=0 loc_count=0 fullscreen=0
start_game
click "${PLAY[@]}"
move 1270 420 # away from every hotspot
sleep 1       # the game at rest: the same frame over and over

# The pointer onto the home's door: its yellow label at the pointer.
read -r x y <<<"${HOME_DOOR[*]}"
xdotool mousemove --window "$WID" "$x" "$y" sleep "$TWO_FRAMES_SECONDS"
shot=$(grab label)
yellow=$(count_colour "$shot" "$x" "$y" 100 24 "253,249,0")
[ "$yellow" -ge 200 ] || fail "two frames after the pointer reached the door its label is not on screen ($yellow yellow pixels)"

# And away again: the label goes.
xdotool mousemove --window "$WID" 1270 420 sleep "$TWO_FRAMES_SECONDS"
shot=$(grab no_label)
yellow=$(count_colour "$shot" "$x" "$y" 100 24 "253,249,0")
[ "$yellow" -lt 20 ] || fail "two frames after the pointer left the door its label is still on screen"

# F2: the log's new line in cyan at its top left.
sleep 1
shot=$(grab before_save)
before=$(count_colour "$shot" 10 20 150 20 "0,255,255")
xdotool windowfocus "$WID" 2>/dev/null
xdotool key --window "$WID" F2 sleep "$TWO_FRAMES_SECONDS"
shot=$(grab after_save)
after=$(count_colour "$shot" 10 20 150 20 "0,255,255")
[ "$before" -lt 20 ] || fail "a log line showed before any was pushed"
[ "$after" -ge 100 ] || fail "two frames after F2 the log's new line is not on screen ($after cyan pixels)"

close_game
pass "a label and a log line reach the screen within two frames of the change, with the game at rest before"
