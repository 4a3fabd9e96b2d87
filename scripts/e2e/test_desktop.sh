# The window as a desktop sees it, on an X server with no window manager (a kiosk, a bare X):
# its icon and its class, the one the menu entry names so a taskbar shows the entry's name and
# icon, and its blank title; then fullscreen there, by F11 and from a game saved fullscreen.
# Fullscreen must cover the whole screen with the picture laid out for it, and clicks must land
# where the picture shows things. Runs its own X server with a 1280 x 1024 screen, taller than
# the picture: fullscreen has a black band above and below it.
source "$(dirname "$0")/lib.sh" "$@"

SCREEN_WIDTH=1280
SCREEN_HEIGHT=1024
PICTURE_WIDTH=1280
PICTURE_HEIGHT=800
BAND=$(((SCREEN_HEIGHT - PICTURE_HEIGHT) / 2)) # fullscreen's black band above the picture
ICON_SIZE=128
MENU_ENTRY=$E2E_DIR/../deb/indebt.desktop

# A private X server on whatever display number is free, and no window manager on it.
private_x_server "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
trap 'kill "$XVFB_PID" 2>/dev/null' EXIT

# The window's place and size on the screen as "X Y W H".
window_geometry() {
  xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    / Width:/ {w=$2} / Height:/ {h=$2} END {print x, y, w, h}'
}

# Clicks at the screen's point X Y, wherever the window is.
click_screen() {
  xdotool mousemove "$1" "$2" sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
  sleep 0.2
}

# Clicks at the picture's point X Y as fullscreen on this screen shows it: the picture's full
# width, between the bands.
click_fullscreen() { click_screen "$1" $(($2 + BAND)); }

# Waits until the window covers the whole screen, or fails saying WHEN.
expect_whole_screen() {
  local geometry
  for _ in $(seq 30); do
    geometry=$(window_geometry)
    [ "$geometry" = "0 0 $SCREEN_WIDTH $SCREEN_HEIGHT" ] && return 0
    sleep 0.1
  done
  fail "$1: the window is at $geometry (x y width height), not over the whole ${SCREEN_WIDTH}x${SCREEN_HEIGHT} screen"
}

# How far the screen, grabbed from the X server, is from the game's own picture laid out for
# fullscreen (its F12 screenshot between two black bands), as RMSE from 0 to 1; NAME names the
# pictures kept.
fullscreen_difference() {
  local name=$1 shot
  shot=$(screenshot "$name-picture") || exit 1
  import -window root "$WORK/$name-screen.png" 2>/dev/null || fail "no grab of the screen"
  convert -size "${SCREEN_WIDTH}x${SCREEN_HEIGHT}" xc:black "$shot" -geometry "+0+$BAND" -composite \
    "$WORK/$name-expected.png"
  compare -metric RMSE "$WORK/$name-screen.png" "$WORK/$name-expected.png" /dev/null 2>&1 |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'
}

# Fails unless the screen shows the picture laid out for fullscreen, within a little for the
# log's fading text and the moment between the two grabs.
MAX_DIFFERENCE=0.03
expect_fills_screen() {
  local difference
  difference=$(fullscreen_difference "$1")
  [ -n "$difference" ] || fail "$1: cannot compare the screen with the picture"
  python3 -c "import sys; sys.exit(0 if float('$difference') <= $MAX_DIFFERENCE else 1)" ||
    fail "$1: the screen differs from the picture laid out for fullscreen by RMSE $difference (at most $MAX_DIFFERENCE): see $WORK/$1-screen.png"
  echo "   $1: the screen is the picture laid out for fullscreen within RMSE $difference"
}

# --- The window's icon, class and title --------------------------------------------------------
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=500 currentlocation=1 inv_count=0 loc_count=0 fullscreen=0
start_game

wm_class=$(xprop -id "$WID" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$MENU_ENTRY")
[ -n "$entry_class" ] || fail "the menu entry $MENU_ENTRY names no StartupWMClass"
[ "$wm_class" = "$entry_class" ] ||
  fail "the window's class is '$wm_class' ($(xprop -id "$WID" WM_CLASS)), the menu entry's StartupWMClass '$entry_class'"
# _NET_WM_ICON holds the icon's width and height, then its pixels.
icon=$(xprop -id "$WID" -notype -f _NET_WM_ICON 32c ' = $0, $1' _NET_WM_ICON)
[ "$icon" = "_NET_WM_ICON = $ICON_SIZE, $ICON_SIZE" ] || fail "the window carries no ${ICON_SIZE} px icon: '$icon'"
title=$(xprop -id "$WID" -notype _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME = " "' ] || fail "the window's title is not a single blank: $title"

# --- Windowed: the window as large as the picture, centred, the screen's top band empty -------
read -r x y w h <<<"$(window_geometry)"
[ "$w $h" = "$PICTURE_WIDTH $PICTURE_HEIGHT" ] || fail "the window opened ${w}x${h}, not ${PICTURE_WIDTH}x${PICTURE_HEIGHT}"

# --- F11 with no window manager: the whole screen, the picture laid out for it, clicks on it --
key F11
expect_whole_screen "after F11"
sleep 0.5
expect_fills_screen f11
click_fullscreen "${PLAY[@]}"
click_fullscreen "${MAP_ICON[@]}"
click_fullscreen "${TO_HOME[@]}"
quick_save
expect_saved fullscreen 1 "after F11"
expect_saved currentlocation 3 "after travelling home by the map's icon after F11"

# F11 again: the window as it was, where it was, and clicks on it.
key F11
sleep 0.5
read -r x2 y2 w2 h2 <<<"$(window_geometry)"
[ "$x2 $y2 $w2 $h2" = "$x $y $w $h" ] ||
  fail "after F11 again the window is ${w2}x${h2} at $x2,$y2, not its ${w}x${h} at $x,$y of before"
click "${MAP_ICON[@]}"
click "${TO_ALLEY[@]}"
quick_save
expect_saved fullscreen 0 "after F11 again"
expect_saved currentlocation 4 "after travelling to the alley out of fullscreen"
close_game

# --- A game saved fullscreen starts over the whole screen -------------------------------------
save_file sawWarning=1 health=100 debt=100000 cash=500 currentlocation=1 inv_count=0 loc_count=0 fullscreen=1
start_game
expect_whole_screen "a game saved fullscreen"
sleep 0.5
expect_fills_screen start
click_fullscreen "${PLAY[@]}"
click_fullscreen "${MAP_ICON[@]}"
click_fullscreen "${TO_CASINO[@]}"
quick_save
expect_saved currentlocation 6 "after travelling to the casino by the map's icon in a game started fullscreen"
close_game

pass "the window's ${ICON_SIZE} px icon, its class '$wm_class' as the menu entry names it and its blank title; with no window manager, F11 and a fullscreen start cover the ${SCREEN_WIDTH}x${SCREEN_HEIGHT} screen with the picture laid out for it and clicks that travel, and F11 again gives the window back"
