# The world through the real window: "Play", the intro call with its real sounds, Space, the
# map to each of the six places (checked through F2 and the save file), then from a prepared
# save the debt collector, the door, the credits and the fresh game saved by the win.
# A screenshot of each screen stays in the test's folder when something fails.
source "$(dirname "$0")/lib.sh" "$@"

# The map's destinations in its own order: centre point, location id, name.
DESTINATIONS=(
  "35 141 7 kult"
  "136 633 1 work"
  "994 210 6 casino"
  "480 427 5 abandoned_house"
  "855 605 3 home"
  "1150 681 4 alley"
)

# --- A player who has answered the warning but never passed the intro.
new_game_folder
save_file sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0
start_game
screenshot title >/dev/null || exit 1

click "${PLAY[@]}"
screenshot intro_call >/dev/null || exit 1

# Space during the ring does nothing.
key space
quick_save
expect_saved currentlocation 0 "Space during the ring"
expect_saved debt 0 "Space during the ring"

# The call takes as long as its two sounds; Space on the text starts the game at work.
space_until_at_work
expect_saved debt 100000 "after Space"
expect_saved cash 50 "after Space"
expect_saved health 100 "after Space"
screenshot work >/dev/null || exit 1

for destination in "${DESTINATIONS[@]}"; do
  read -r x y id name <<<"$destination"
  click "${MAP_ICON[@]}"
  screenshot "map_before_$name" >/dev/null || exit 1
  click "$x" "$y"
  quick_save
  expect_saved currentlocation "$id" "after travelling to $name"
  screenshot "$name" >/dev/null || exit 1
done
close_game
expect_saved currentlocation 4 "after closing at the alley"

# --- A player at home with enough cash: pay the collector, then enter and win.
new_game_folder
save_file sawWarning=1 health=100 debt=100 cash=500 currentlocation=3 inv_count=0 loc_count=0 fullscreen=0
start_game
screenshot title_again >/dev/null || exit 1  # also shows the game is past loading
click "${PLAY[@]}"
screenshot home >/dev/null || exit 1
click "${DEBT_COLLECTOR[@]}"
click "${HOME_DOOR[@]}"
sleep 0.5
# The win saved the fresh game by itself, before any quick save or shutdown.
expect_saved debt 100000 "after the win"
expect_saved cash 50 "after the win"
expect_saved health 100 "after the win"
expect_saved currentlocation 0 "after the win"
expect_saved sawWarning 1 "after the win"
expect_saved fullscreen 0 "after the win"
shot=$(screenshot credits) || exit 1
close_game
expect_saved currentlocation 0 "after closing on the credits"

pass "intro call, Space, travel to all six places, repay and the win with a fresh game saved"
