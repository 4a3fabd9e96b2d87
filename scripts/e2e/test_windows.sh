#!/usr/bin/env bash
# The Windows build end to end under Wine, in an X server, a Wine prefix and a HOME of its own.
# The unit and frame-level test program built for Windows runs first. Then the zip
# (dist/indebt-windows.zip, made by scripts/windows/build.sh) is unpacked into an empty folder,
# indebt.exe's icon resource is checked against the package's drawing, and indebt.exe is run as
# a player would: the question box before any window, Return for Yes, the title screen and a
# 1280x800 F12 screenshot, V (speech through SAPI, or word on stderr that it is unavailable),
# "Play", the map to the casino, F2, the window
# closed with Alt+F4, a second start without the question, "Quit" on its title screen; the save
# holds the very bytes that the same steps leave with the Linux build. A third start travels to
# work and the session ends under it: the travel is saved. Last, a second unpacked
# folder answers No: code 255 (-1) and only the 4-byte empty store. GAME_DIR, the Linux game
# folder, is not used.
#
# The screen is 1280x1024, so the window with its frame does not fit at 1280x800 and the game
# opens it a little smaller: the clicks go through the game's scaling as on a small laptop.
source "$(dirname "$0")/lib.sh" "$@"

ROOT=$(cd "$E2E_DIR/../.." && pwd)
ZIP=$ROOT/dist/indebt-windows.zip
TESTS_EXE=$ROOT/build-windows/tests/indebt_tests.exe
# The prefix is made once per build folder (about 15 s) and reused by later runs.
WINE_DIR=$ROOT/build-windows/wine
CALL_LIMIT_SECONDS=60
EMPTY_STORE=564c4d5f

step() { echo "-- $*"; }
# Wine takes keys only as real key presses (XTEST) to the focused window, not as events sent to
# a window: the window is focused and the key pressed.
key() {
  xdotool windowfocus "$WID" 2>/dev/null
  xdotool key "$1"
  sleep 0.2
}
# The game's window (its title is a blank) once it shows, within 30 s, and its first frames:
# the window shows before the assets are loaded, so F12 is pressed until a screenshot comes.
wait_for_window() {
  WID=""
  for _ in $(seq 300); do
    WID=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^ $' 2>/dev/null | head -n 1)
    [ -n "$WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "Windows: the game ended before its window opened"
    sleep 0.1
  done
  [ -n "$WID" ] || fail "Windows: no game window within 30 s"
  local file
  file=$(next_screenshot_file)
  for _ in $(seq 6); do
    key F12
    for _ in $(seq 50); do [ -s "$file" ] && break 2; sleep 0.1; done
  done
  [ -s "$file" ] || fail "Windows: the window showed no frame: F12 wrote no screenshot in 30 s"
  sleep 0.2
  cp "$file" "$WORK/window-ready.png"
}
# Wine follows the pointer only as it really moves (XTEST), not as it is warped onto a window:
# clicks go to screen coordinates. Wine places and sizes the window after it first shows, so its
# place and size are asked at each click, and a point of the 1280x800 picture is mapped into
# the window as the game scales it there (kept in shape, centred between bars).
click() {
  local info left top width height
  info=$(xwininfo -id "$WID")
  left=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  top=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/^ *Width: *//p' <<<"$info")
  height=$(sed -n 's/^ *Height: *//p' <<<"$info")
  local at
  at=$(awk -v px="$1" -v py="$2" -v w="$width" -v h="$height" -v l="$left" -v t="$top" 'BEGIN {
    s = w / 1280; if (h / 800 < s) s = h / 800
    printf "%d %d", l + (w - 1280 * s) / 2 + px * s, t + (h - 800 * s) / 2 + py * s }')
  local x=${at% *} y=${at#* }
  xdotool mousemove $((x + 1)) "$y" sleep 0.1 mousemove "$x" "$y" sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
  sleep 0.2
}
press_in_box() {
  xdotool windowfocus "$1" 2>/dev/null
  xdotool key "$2"
}
# A window that opens under the pointer, with no window manager, may miss its first click: the
# pointer waits below the window (the screen is taller) while a game starts.
pointer_away() { xdotool mousemove 640 1000; }

# "Quit" on the title screen; the code the game ended with is left in EXIT_CODE. A click that
# the fresh window missed is given once more, and said.
quit_from_title() {
  click "${QUIT[@]}"
  wait_exit 3 >/dev/null
  if [ "$EXIT_CODE" = timeout ]; then
    grab "$1-quit-missed" >/dev/null
    echo "   ($1: the first click on \"Quit\" was missed; clicked again)"
    click "${QUIT[@]}"
    wait_exit 10 >/dev/null
  fi
}
save_hex() { od -An -tx1 -v "$WORK/game/savegame.vlm" | tr -d ' \n'; }

[ -f "$ZIP" ] || fail "there is no $ZIP: make it first with scripts/windows/build.sh (./test.sh does)"
[ -f "$TESTS_EXE" ] || fail "there is no $TESTS_EXE: make it with scripts/windows/build.sh --tests (./test.sh does)"
command -v wine >/dev/null || fail "wine is not installed (scripts/windows/build.sh --tests installs it)"

# --- A private X server, Wine prefix and HOME -------------------------------------------------

XVFB_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

for n in $(seq 240 259); do
  # An X server in another root of this machine shows only as its abstract socket.
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ] &&
    ! grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null; then
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    break
  fi
done
[ -n "$XVFB_PID" ] || fail "no free X display between :240 and :259"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "the X server on $DISPLAY did not start"

export HOME=$WINE_DIR/home
export WINEPREFIX=$WINE_DIR/prefix
export WINEDEBUG=-all
# No menu entries in the private HOME, and no offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
mkdir -p "$HOME"
# No sound card here: a null ALSA device lets Wine's WASAPI open, so the game's real Windows
# audio path runs instead of SDL's dummy driver.
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "making the Wine prefix"
  wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
  wineserver -w
fi

# --- The unit and frame-level tests, built for Windows ----------------------------------------

step "the test program under Wine"
# Bounded: a test that waits for ever fails here instead of holding the whole run.
(cd "$WORK" && SDL_AUDIODRIVER= timeout 480 wine "$TESTS_EXE" --gtest_brief=1 >"$WORK/tests.log" 2>&1)
code=$?
tail -n 3 "$WORK/tests.log"
[ "$code" -ne 124 ] || fail "indebt_tests.exe under Wine did not end within 8 minutes; its output is $WORK/tests.log"
[ "$code" -eq 0 ] || fail "indebt_tests.exe under Wine ended with $code; its output is $WORK/tests.log"

# --- The steps ----------------------------------------------------------------------------------

# Play, the intro passed with Space, the map to the casino, F2 (the save must say casino), a
# screenshot there.
play_to_the_casino() {
  # "Play": the intro's phone, and then its text, leave the top left corner black where the
  # title shows its sign. With Windows' real audio the phone rings for seconds, so the phone
  # is what shows. A click that the fresh window missed is given again, and said.
  local try shot
  for try in 1 2 3; do
    click "${PLAY[@]}"
    sleep 0.5
    shot=$(screenshot "$1-after-play-$try") || exit 1
    [ "$(pixel "$shot" 100 100)" = "0,0,0" ] && break
    [ "$try" = 3 ] && fail "$1: three clicks on \"Play\" did not leave the title screen"
    echo "   ($1: the click on \"Play\" was missed; clicked again)"
  done
  local started
  started=$(date +%s)
  while :; do
    key space
    quick_save
    [ "$(save_value currentlocation)" = 1 ] && break
    [ $(($(date +%s) - started)) -lt $CALL_LIMIT_SECONDS ] || {
      screenshot intro_stuck >/dev/null
      fail "$1: no intro text that Space would pass within ${CALL_LIMIT_SECONDS} s of the call"
    }
    sleep 1
  done
  click "${MAP_ICON[@]}"
  click "${TO_CASINO[@]}"
  sleep 0.3
  quick_save
  [ "$(save_value currentlocation)" = 6 ] || fail "$1: after F2 at the casino the save holds currentlocation=$(save_value currentlocation), not 6 (the casino)"
  screenshot "$1-casino" >/dev/null || exit 1
}

# The saves that these steps leave with the Linux build (e2e_world, e2e_saves and
# e2e_playthrough check them there). Played up to the casino: the question accepted, the intro
# passed at work, the casino as the place.
python3 "$E2E_DIR/vlm.py" write "$WORK/expected-casino.vlm" sawWarning=1 health=100 debt=100000 cash=50 \
  currentlocation=6 inv_count=0 loc_count=0 fullscreen=0

# --- The zip under Wine -------------------------------------------------------------------------

# An empty folder at $WORK/game holding only what the zip holds.
unpack() {
  rm -rf "$WORK/game"
  mkdir -p "$WORK/game"
  unzip -q "$ZIP" -d "$WORK/game" || fail "the zip does not unpack"
  [ -f "$WORK/game/indebt.exe" ] || fail "the zip holds no indebt.exe at its top"
  [ -d "$WORK/game/assets" ] || fail "the zip holds no assets folder"
}

# Starts indebt.exe in $WORK/game under Wine, with the audio Windows would have.
start_exe() {
  pointer_away
  rm -f "$WORK"/game/screenshot*.png
  (cd "$WORK/game" && SDL_AUDIODRIVER= exec wine indebt.exe >>"$WORK/wine.log" 2>&1) &
  GAME_PID=$!
}

# Closes the game's window as a player would with Alt+F4, and checks it ends with code 0.
close_with_alt_f4() {
  key alt+F4
  wait_exit 10 >/dev/null
  [ "$EXIT_CODE" = 0 ] || fail "Windows: Alt+F4 ended the game with $EXIT_CODE, not 0"
}

step "Windows: indebt.exe carries the game's icon"
unpack
# The icon group (resource type 14) as an .ico: every size, each the package's drawing.
command -v wrestool >/dev/null || fail "wrestool is missing (scripts/windows/build.sh --tests installs icoutils)"
wrestool -x --type=14 "$WORK/game/indebt.exe" >"$WORK/indebt.ico" 2>/dev/null
[ -s "$WORK/indebt.ico" ] || fail "Windows: indebt.exe has no icon group among its resources ($(wrestool -l "$WORK/game/indebt.exe" 2>&1 | tr '\n' ' '))"
sizes=$(identify -format "%w " "$WORK/indebt.ico" 2>/dev/null)
[ "$sizes" = "16 24 32 48 64 256 " ] || fail "Windows: the program's icon has the sizes '$sizes', not 16 24 32 48 64 256"
rsvg-convert -w 256 -h 256 -o "$WORK/icon-256-drawn.png" "$ROOT/assets-src/icon/indebt.svg"
icon_difference=$(compare -metric RMSE "$WORK/indebt.ico[5]" "$WORK/icon-256-drawn.png" /dev/null 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
python3 -c "import sys; sys.exit(0 if float('${icon_difference:-1}') < 0.01 else 1)" ||
  fail "Windows: the program's 256 px icon is not the package's drawing (RMSE ${icon_difference:-none})"

step "Windows: the question box before any window, Return for Yes"
start_exe
box=$(find_box 30)
[ -n "$box" ] || fail "Windows: no \"$BOX_CAPTION\" box within 30 s of a first start (Wine's output: $WORK/wine.log)"
others=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | grep -vx "$((box))")
[ -z "$others" ] || fail "Windows: a window besides the question opened before the answer: $others"
[ "$(save_hex)" = $EMPTY_STORE ] || fail "Windows: while asking, the save is not the 4-byte empty store: $(save_hex)"
press_in_box "$box" Return
wait_for_window
[ -z "$(find_box 0)" ] || fail "Windows: the question stayed after Yes"

step "Windows: the title screen, F12"
shot=$(screenshot windows-title) || exit 1
size=$(identify -format "%wx%h" "$shot")
[ "$size" = 1280x800 ] || fail "Windows: the F12 screenshot is $size, not 1280x800"
[ -s "$WORK/game/screenshot000.png" ] || fail "Windows: the first screenshot is not screenshot000.png"
[ "$(pixel "$shot" 640 100)" = "0,0,0" ] && fail "Windows: the F12 screenshot is not the title screen"

step "Windows: V, speech through SAPI or its lack said on stderr; the game plays on"
key v
sleep 1
grep -q -e "speech through SAPI" -e "speech is unavailable" "$WORK/wine.log" ||
  fail "Windows: V neither reached SAPI nor said it is unavailable (Wine's output: $WORK/wine.log)"
grep -e "SAPI" -e "speech is unavailable" "$WORK/wine.log" | sed 's/^/   /'

step "Windows: Play, the map to the casino, F2"
play_to_the_casino windows
# Every sound and music track opens at start-up; one SDL_mixer cannot decode (the ambience in a
# WAV form it cannot stream) says so on stderr.
! grep -q "cannot load" "$WORK/wine.log" ||
  fail "Windows: the game could not load: $(grep "cannot load" "$WORK/wine.log" | tr '\n' ' ')"
expected=$WORK/expected-casino.vlm
cmp -s "$expected" "$WORK/game/savegame.vlm" ||
  fail "Windows: the quick save is not the bytes Linux leaves ($(basename "$expected")): $(save_hex)"
[ -e "$WORK/game/savegame.vlm.tmp" ] && fail "Windows: a temporary save file was left behind"

step "Windows: Alt+F4, a second start without the question"
close_with_alt_f4
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "Windows: closing the window changed the save: $(save_hex)"
start_exe
wait_for_window
[ -z "$(find_box 0)" ] || fail "Windows: the question came again after it was answered Yes"
step "Windows: \"Quit\" on the second start's title screen"
quit_from_title windows
[ "$EXIT_CODE" = 0 ] || fail "Windows: \"Quit\" ended the game with $EXIT_CODE, not 0"
cmp -s "$expected" "$WORK/game/savegame.vlm" || fail "Windows: the second run changed the save: $(save_hex)"

step "Windows: the session ends after a travel (wineboot --end-session)"
start_exe
wait_for_window
click "${PLAY[@]}"
click "${MAP_ICON[@]}"
click "${TO_WORK[@]}"
sleep 0.5
# Windows asks each window whether the session may end, then tells it that it ends, and ends
# the programs soon after: the travel must be in the save by then.
wineboot --end-session >/dev/null 2>&1
wait_exit 15 >/dev/null
[ "$EXIT_CODE" = timeout ] && fail "Windows: the game still runs 15 s after the session ended"
[ "$(save_value currentlocation)" = 1 ] ||
  fail "Windows: the session's end left currentlocation=$(save_value currentlocation) in the save, not 1 (work)"

step "Windows: a second folder, No"
unpack
start_exe
box=$(find_box 30)
[ -n "$box" ] || fail "Windows: no question box in the second folder"
press_in_box "$box" n
wait_exit 10 >/dev/null
[ "$EXIT_CODE" = 255 ] || fail "Windows: after No the game ended with $EXIT_CODE, not 255"
[ "$(save_hex)" = $EMPTY_STORE ] || fail "Windows: after No the save is not the 4-byte empty store: $(save_hex)"
[ -z "$(find_box 0)" ] || fail "Windows: the box stayed after No"
leftovers=$(ls -A "$WORK/game" | grep -v -x -e indebt.exe -e assets -e licenses -e README.txt -e savegame.vlm -e indebt.lock)
[ -z "$leftovers" ] || fail "Windows: after No the folder holds more: $leftovers"

pass "Windows build under Wine: its tests, the program's icon, the question before any window, Yes, the title and its screenshot, Play, the map to the casino, the save's bytes, Alt+F4, no second question, Quit with 0, the session's end saving a travel, and No with 255"
