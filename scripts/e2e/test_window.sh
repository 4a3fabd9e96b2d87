# The window on a screen smaller than the game's picture, with a window manager as players
# have one: it opens with its first frame already drawn and fits the screen with its frame;
# a short play works by clicking where the picture shows each thing; a window resized by hand
# still takes clicks right, bars included; F11 covers the screen and back, and the save holds
# the setting. Runs its own X server with a 1024 x 600 screen and an openbox. With
# WINDOW_SHOTS_DIR set, its grabs of the window and of fullscreen are copied there.
source "$(dirname "$0")/lib.sh" "$@"

SCREEN_WIDTH=1024
SCREEN_HEIGHT=600
PICTURE_WIDTH=1280
PICTURE_HEIGHT=800

command -v openbox >/dev/null || fail "openbox is missing (scripts/setup.sh test installs it)"

# A private X server on whatever display number is free, and its window manager.
private_x_server "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
openbox >/dev/null 2>&1 &
WM_PID=$!
trap 'kill "$WM_PID" "$XVFB_PID" 2>/dev/null' EXIT
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

# The window's inner size as "W H".
window_size() { xdotool getwindowgeometry "$WID" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p'; }

# The window's inner top left on the screen as "X Y".
window_position() { xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }

# The frame the window manager draws around it as "LEFT RIGHT TOP BOTTOM".
frame_extents() { xprop -id "$WID" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'; }

# Window coordinates of the picture's point X Y: the picture fills the window one way and is
# centred between black bars the other.
at() {
  local w h
  read -r w h <<<"$(window_size)"
  python3 - "$w" "$h" "$1" "$2" <<EOF
import sys
w, h, x, y = (int(v) for v in sys.argv[1:])
pw, ph = $PICTURE_WIDTH, $PICTURE_HEIGHT
if w * ph <= h * pw:
    vw, vh = w, (w * ph * 2 + pw) // (2 * pw)
else:
    vw, vh = (h * pw * 2 + ph) // (2 * ph), h
vx, vy = (w - vw) // 2, (h - vh) // 2
print(round(vx + x * vw / pw), round(vy + y * vh / ph))
EOF
}

click_at() { click $(at "$1" "$2"); }

expect_saved() {
  local got
  got=$(save_value "$1")
  [ "$got" = "$2" ] || fail "$3: the save file holds $1=$got, expected $2"
}

# Mean brightness of a picture, 0 to 100.
brightness() { convert "$1" -colorspace Gray -format "%[fx:int(100*mean)]" info:; }

# --- The first moment: the first grab taken once the window is on screen shows the title
# screen (its light sky), never a black or empty window.
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=500 currentlocation=1 inv_count=0 loc_count=0 fullscreen=0
(cd "$WORK/game" && exec ./indebt >>"$WORK/game.log" 2>&1) &
GAME_PID=$!
WID=""
for _ in $(seq 2000); do
  WID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
  [ -n "$WID" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window opened"
done
[ -n "$WID" ] || fail "no game window"
# The window's first picture is its background from before the map, painted by the X server as
# part of the map: so the first grab after the window shows must be the title, however busy
# the machine, and however long the first present then takes.
import -window "$WID" "$WORK/first_grab.png" 2>/dev/null || fail "no grab of the new window"
first=$(brightness "$WORK/first_grab.png")
[ "$first" -ge 50 ] ||
  fail "the window's first grab, taken as soon as it showed, is dark (brightness $first of 100): it appeared before its first picture"
sleep 1.5 # the window manager tells the frame's size, the window settles

# --- It fits: the same shape as the picture, inside the screen with its frame.
read -r w h <<<"$(window_size)"
read -r x y <<<"$(window_position)"
read -r left right top bottom <<<"$(frame_extents)"
[ -n "$w" ] && [ -n "$x" ] && [ -n "$bottom" ] || fail "cannot read the window's geometry"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le $SCREEN_WIDTH ] &&
  [ $((y + h + bottom)) -le $SCREEN_HEIGHT ] ||
  fail "the window ${w}x${h} at $x,$y with its frame $left $right $top $bottom leaves the ${SCREEN_WIDTH}x${SCREEN_HEIGHT} screen"
[ $((w * PICTURE_HEIGHT - h * PICTURE_WIDTH)) -le $PICTURE_WIDTH ] &&
  [ $((h * PICTURE_WIDTH - w * PICTURE_HEIGHT)) -le $PICTURE_WIDTH ] ||
  fail "the window ${w}x${h} is not the picture's shape"
[ "$h" -ge 500 ] || fail "the window ${w}x${h} is smaller than it needs to be"
import -window root "$WORK/window_1024x600.png" 2>/dev/null

# F12 still writes the whole picture at its own size.
shot=$(screenshot title) || exit 1
[ "$(identify -format "%wx%h" "$shot")" = "${PICTURE_WIDTH}x${PICTURE_HEIGHT}" ] || fail "the F12 picture is not ${PICTURE_WIDTH}x${PICTURE_HEIGHT}"

# --- A short play, each click where the picture shows the thing: Play, the map, home, pay.
click_at "${PLAY[@]}"
click_at "${MAP_ICON[@]}"
click_at "${TO_HOME[@]}"
click_at "${DEBT_COLLECTOR[@]}"
quick_save
expect_saved currentlocation 3 "after travelling home"
expect_saved debt 99500 "after paying the collector"
expect_saved cash 0 "after paying the collector"

# --- A window resized by hand: the same shape smaller, then wider than the picture with bars
# left and right. Each click lands on what it shows.
xdotool windowsize "$WID" 800 500
sleep 0.5
read -r w h <<<"$(window_size)"
[ "$w $h" = "800 500" ] || fail "the window did not take the size 800x500 (it is ${w}x${h})"
click_at "${MAP_ICON[@]}"
click_at "${TO_ALLEY[@]}"
quick_save
expect_saved currentlocation 4 "after travelling to the alley in an 800x500 window"

xdotool windowsize "$WID" 900 400
sleep 0.5
read -r w h <<<"$(window_size)"
[ "$w $h" = "900 400" ] || fail "the window did not take the size 900x400 (it is ${w}x${h})"
# The map icon's spot in an unscaled window lies on the left bar here: nothing opens.
click "${MAP_ICON[0]}" $((MAP_ICON[1] * h / PICTURE_HEIGHT))
click_at "${TO_KULT[@]}"
quick_save
expect_saved currentlocation 4 "after clicks on the bar"
click_at "${MAP_ICON[@]}"
click_at "${TO_KULT[@]}"
quick_save
expect_saved currentlocation 7 "after travelling to the cult in a 900x400 window"

# --- F11: the window covers the screen, the save holds the setting, F11 again gives it back.
xdotool windowsize "$WID" 800 500
sleep 0.5
key F11
sleep 1
read -r w h <<<"$(window_size)"
read -r x y <<<"$(window_position)"
[ "$w $h $x $y" = "$SCREEN_WIDTH $SCREEN_HEIGHT 0 0" ] || fail "after F11 the window is ${w}x${h} at $x,$y, not the whole screen"
import -window root "$WORK/fullscreen_1024x600.png" 2>/dev/null
quick_save
expect_saved fullscreen 1 "after F11"
click_at "${MAP_ICON[@]}"
click_at "${TO_HOME[@]}"
quick_save
expect_saved currentlocation 3 "after travelling home in fullscreen"
key F11
sleep 1
read -r w h <<<"$(window_size)"
[ "$w $h" = "800 500" ] || fail "after F11 again the window is ${w}x${h}, not its 800x500 of before"
quick_save
expect_saved fullscreen 0 "after F11 again"
close_game

# --- A game started with the setting on opens fullscreen.
save_file sawWarning=1 fullscreen=1
start_game
sleep 1
read -r w h <<<"$(window_size)"
[ "$w $h" = "$SCREEN_WIDTH $SCREEN_HEIGHT" ] || fail "a game saved fullscreen opened ${w}x${h}"
close_game

if [ -n "${WINDOW_SHOTS_DIR:-}" ]; then
  cp "$WORK/window_1024x600.png" "$WORK/fullscreen_1024x600.png" "$WINDOW_SHOTS_DIR/"
fi
pass "the first grab shows the title; fits a 1024x600 screen; plays by clicks at any size, bars included; F11 fullscreen and back, saved"
