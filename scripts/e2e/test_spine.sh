# The spine of the real game: it starts without the first-run question when the save says it
# was seen, F12 writes a full-window screenshot, and a close request ends it cleanly.
source "$(dirname "$0")/lib.sh" "$@"

new_game_folder
save_file sawWarning=1
start_game

shot=$(screenshot title) || exit 1
size=$(identify -format "%wx%h" "$shot")
[ "$size" = "1280x800" ] || fail "the screenshot is $size, not 1280x800"
[ -s "$WORK/game/screenshot000.png" ] || fail "the first screenshot is not screenshot000.png"

shot=$(screenshot second) || exit 1
[ -s "$WORK/game/screenshot001.png" ] || fail "the second screenshot in a run is not screenshot001.png"

close_game
pass "started, took numbered 1280x800 screenshots, ended with code 0 on a close request"
