#!/usr/bin/env bash
# The Windows build end to end under Wine, in an X server, a Wine prefix and a HOME of its own.
# The unit and frame-level test program built for Windows runs first. Then the zip
# (dist/indebt-windows.zip, made by scripts/windows/build.sh) is unpacked into an empty folder
# and indebt.exe played as a player would: the question box before any window, Return for
# Yes, the title screen and a 1280x800 F12 screenshot, "Play", the map to the casino, F2, the
# window closed with Alt+F4, a second start and "Quit". The save must hold the very bytes that
# the same steps leave with the Linux build of this tree (GAME_DIR), played first. Last, a
# second unpacked folder answers No: code 255 (-1) and only the 4-byte empty store.
source "$(dirname "$0")/lib.sh" "$@"

ROOT=$(cd "$E2E_DIR/../.." && pwd)
ZIP=$ROOT/dist/indebt-windows.zip
TESTS_EXE=$ROOT/build-windows/tests/indebt_tests.exe
# The prefix is made once per build folder (about 15 s) and reused by later runs.
WINE_DIR=$ROOT/build-windows/wine
CALL_LIMIT_SECONDS=60
EMPTY_STORE=564c4d5f

step() { echo "-- $*"; }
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
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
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
(cd "$WORK" && SDL_AUDIODRIVER= wine "$TESTS_EXE" --gtest_brief=1 >"$WORK/tests.log" 2>&1)
code=$?
tail -n 3 "$WORK/tests.log"
[ "$code" -eq 0 ] || fail "indebt_tests.exe under Wine ended with $code; its output is $WORK/tests.log"

# --- The same steps with the Linux build, for the bytes of its save ---------------------------

# Play, the intro passed with Space, the map to the casino, F2 (the save must say casino), a
# screenshot there.
play_to_the_casino() {
  click "${PLAY[@]}"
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

step "the Linux build: Yes, Play, the casino, F2, close, start again, Quit"
new_game_folder
start_game --no-wait
box=$(find_box 10)
[ -n "$box" ] || fail_asking "Linux: no question on a first start"
answer_yes "$box"
wait_for_window
play_to_the_casino linux
cp "$WORK/game/savegame.vlm" "$WORK/linux-casino.vlm"
close_game
start_game
click "${QUIT[@]}"
wait_exit 5 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "Linux: \"Quit\" ended the game with $EXIT_CODE, not 0"
cp "$WORK/game/savegame.vlm" "$WORK/linux-quit.vlm"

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
  (cd "$WORK/game" && SDL_AUDIODRIVER= exec wine indebt.exe >>"$WORK/wine.log" 2>&1) &
  GAME_PID=$!
  SHOT_COUNT=0
}

# Closes the game's window as a player would with Alt+F4, and checks it ends with code 0.
close_with_alt_f4() {
  xdotool windowfocus "$WID" 2>/dev/null
  xdotool key --window "$WID" alt+F4
  wait_exit 10 >/dev/null
  [ "$EXIT_CODE" = 0 ] || fail "Windows: Alt+F4 ended the game with $EXIT_CODE, not 0"
}

step "Windows: the question box before any window, Return for Yes"
unpack
start_exe
box=$(find_box 30)
[ -n "$box" ] || fail "Windows: no \"$BOX_CAPTION\" box within 30 s of a first start (Wine's output: $WORK/wine.log)"
[ -z "$(xdotool search --onlyvisible --pid "$GAME_PID" --name '^In Debt' 2>/dev/null)" ] ||
  fail "Windows: a game window opened before the answer"
[ "$(save_hex)" = $EMPTY_STORE ] || fail "Windows: while asking, the save is not the 4-byte empty store: $(save_hex)"
answer_yes "$box"
wait_for_window

step "Windows: the title screen, F12"
shot=$(screenshot windows-title) || exit 1
size=$(identify -format "%wx%h" "$shot")
[ "$size" = 1280x800 ] || fail "Windows: the F12 screenshot is $size, not 1280x800"
[ -s "$WORK/game/screenshot000.png" ] || fail "Windows: the first screenshot is not screenshot000.png"

step "Windows: Play, the map to the casino, F2"
play_to_the_casino windows
cmp -s "$WORK/linux-casino.vlm" "$WORK/game/savegame.vlm" ||
  fail "Windows: the save after F2 at the casino differs from Linux's: $(save_hex)"
[ -e "$WORK/game/savegame.vlm.tmp" ] && fail "Windows: a temporary save file was left behind"

step "Windows: Alt+F4, a second start, \"Quit\""
close_with_alt_f4
start_exe
box=$(find_box 3)
[ -z "$box" ] || fail "Windows: the question came again after it was answered Yes"
wait_for_window
click "${QUIT[@]}"
wait_exit 10 >/dev/null
[ "$EXIT_CODE" = 0 ] || fail "Windows: \"Quit\" ended the game with $EXIT_CODE, not 0"
cmp -s "$WORK/linux-quit.vlm" "$WORK/game/savegame.vlm" ||
  fail "Windows: the save after \"Quit\" differs from Linux's: $(save_hex)"

step "Windows: a second folder, No"
unpack
start_exe
box=$(find_box 30)
[ -n "$box" ] || fail "Windows: no question box in the second folder"
xdotool windowfocus "$box" 2>/dev/null
xdotool key --window "$box" n
wait_exit 10 >/dev/null
[ "$EXIT_CODE" = 255 ] || fail "Windows: after No the game ended with $EXIT_CODE, not 255"
[ "$(save_hex)" = $EMPTY_STORE ] || fail "Windows: after No the save is not the 4-byte empty store: $(save_hex)"
[ -z "$(find_box 0)" ] || fail "Windows: the box stayed after No"

pass "Windows build under Wine: its tests, the question, title, casino save, Alt+F4, Quit with Linux's bytes, and No with 255"
