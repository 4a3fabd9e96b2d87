# Shared helpers for the end-to-end tests: start the real game in a fresh folder under the
# X server in $DISPLAY, drive it with xdotool as a player would, take screenshots, stop it.
# Each test script sources this file and is run as: test_NAME.sh GAME_DIR
# (GAME_DIR holds the executable indebt and assets/). Failures print a clear message and
# keep the test's folder (screenshots, save file, game output) for the reader.

set -uo pipefail
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GAME_SRC=$(cd "${1:?usage: $0 GAME_DIR}" && pwd)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
WORK=$(mktemp -d /tmp/indebt-e2e-XXXXXX)
GAME_PID=""
WID=""

# Fails the test with a message; the folder stays for inspection.
fail() {
  echo "FAIL: $*" >&2
  echo "      the test's folder, with screenshots and the game's output, is kept: $WORK" >&2
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  exit 1
}

pass() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  rm -rf "$WORK"
  echo "PASS: $*"
  exit 0
}

# Starts an X server of its own with a WIDTH x HEIGHT screen, on whatever display number is
# free, and makes it $DISPLAY; its process is XVFB_PID, for the test to end.
private_x_server() {  # WIDTH HEIGHT
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || fail "no private X server"
  export DISPLAY=":$(head -n 1 "$WORK/display")"
}

# Makes a fresh game folder (executable, assets linked) in $WORK/game; clears any save.
new_game_folder() {
  rm -rf "$WORK/game"
  mkdir -p "$WORK/game"
  cp "$GAME_SRC/indebt" "$WORK/game/"
  [ -d "$GAME_SRC/assets" ] && ln -s "$GAME_SRC/assets" "$WORK/game/assets"
}

# Starts the game in $WORK/game (made when missing) and waits for its window.
# With "--no-wait" it does not wait for the window (for the first-run question).
start_game() {
  [ -d "$WORK/game" ] || new_game_folder
  # Each run numbers its screenshots from 000 again: those of an earlier run must not pass for
  # this run's.
  rm -f "$WORK"/game/screenshot*.png
  (cd "$WORK/game" && exec ./indebt >>"$WORK/game.log" 2>&1) &
  GAME_PID=$!
  [ "${1:-}" = "--no-wait" ] && return 0
  wait_for_window
}

# Waits for the game's window: true once it shows, false if the game ended first.
window_opens() {
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
    [ -n "$WID" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  fail "no game window within 10 s"
}

wait_for_window() {
  window_opens || fail "the game ended before its window opened"
  # The window shows before the assets are loaded and may still be placed: wait for the first
  # frames (a screenshot proves the loop runs), so the test's first click is not lost.
  screenshot window-ready >/dev/null
}

# Clicks at window coordinates X Y (press and release like a player).
click() {
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
  sleep 0.2
}

# Moves the pointer to window coordinates X Y.
move() { xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.1; }

# Presses a key (an X key name: F2, space, Escape, Return, ...).
key() {
  xdotool windowfocus "$WID" 2>/dev/null
  xdotool key --window "$WID" "$1"
  sleep 0.2
}

# Saves with F2 and waits until the save file has been rewritten.
quick_save() {
  local before
  before=$(stat -c %Y.%s "$WORK/game/savegame.vlm" 2>/dev/null || echo none)
  key F2
  for _ in $(seq 30); do
    sleep 0.1
    [ "$(stat -c %Y.%s "$WORK/game/savegame.vlm" 2>/dev/null || echo none)" != "$before" ] && return 0
  done
  sleep 0.5
}

# The file the game's next F12 writes: it numbers them from 000 in each run, and a run starts
# with none left from an earlier one. Counted from the folder rather than kept in a variable,
# which a call inside $(...) could not update.
next_screenshot_file() {
  local taken
  taken=$(find "$WORK/game" -maxdepth 1 -name 'screenshot[0-9][0-9][0-9].png' | wc -l)
  printf "%s/game/screenshot%03d.png" "$WORK" "$taken"
}

# F12, then copies the new screenshot to $WORK/NAME.png and prints its path.
screenshot() {
  local name=$1 file
  file=$(next_screenshot_file)
  key F12
  for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || fail "F12 wrote no $file"
  sleep 0.2
  cp "$file" "$WORK/$name.png"
  echo "$WORK/$name.png"
}

# A quick look at the window as it is now, taken from the X server (quicker than F12, for
# following things that move); prints the path of the picture.
grab() {
  import -window "$WID" "$WORK/$1.bmp" 2>/dev/null
  echo "$WORK/$1.bmp"
}

# Clicks the window's close button, as a window manager passes it on (WM_DELETE_WINDOW); the
# game may put that close off once.
close_button() { python3 "$E2E_DIR/close_window.py" "$WID" || fail "could not send the close to the window"; }

# Asks the game to end as a logout does (SIGTERM, which is never put off) and checks it ends
# with code 0 within 2 s.
close_game() {
  kill -TERM "$GAME_PID" 2>/dev/null
  local code
  for _ in $(seq 20); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"; code=$?
      GAME_PID=""
      [ "$code" -eq 0 ] || fail "the game ended with code $code after the close request"
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within 2 s of the close request"
}

# Waits up to N seconds for the game to end by itself; prints its exit code and leaves it in
# EXIT_CODE. Call it directly, not inside $(...): only the shell that started the game can
# wait for it while it still runs.
wait_exit() {
  local seconds=$1
  EXIT_CODE=timeout
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"; EXIT_CODE=$?
      echo "$EXIT_CODE"
      GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  echo timeout
}

# The value of KEY in the game folder's save file ("" when absent).
save_value() { python3 "$E2E_DIR/vlm.py" get "$WORK/game/savegame.vlm" "$1" || true; }

# Fails unless the save file holds KEY=WANT; WHAT says when it was read.
expect_saved() {  # KEY WANT WHAT
  local got
  got=$(save_value "$1")
  [ "$got" = "$2" ] || fail "$3: the save holds $1=$got, expected $2"
}

# One step of a long run, named in its output.
step() { echo "-- $*"; }

# Listening through SDL's disk audio driver (RAW, the recording; MARKS, the marks file): the
# recording's size at a moment marks it (NAME BYTES), and a step is marked twice, NAME-before
# just before it and NAME as soon as it was sent.
mark() { echo "$1 $(stat -c %s "$RAW")" >>"$MARKS"; }
marked_step() {
  local name=$1
  shift
  mark "$name-before"
  "$@"
  mark "$name"
}

# The call takes as long as its two sounds; Space on its text then starts the game at work.
# Presses Space and quick-saves once a second until the save says the game is at work; fails
# (with a screenshot) when CALL_LIMIT_SECONDS pass first. WHO, if given, leads the failure.
CALL_LIMIT_SECONDS=60
space_until_at_work() {  # [WHO]
  local started
  started=$(date +%s)
  while :; do
    key space
    quick_save
    [ "$(save_value currentlocation)" = 1 ] && return 0
    if [ $(($(date +%s) - started)) -ge $CALL_LIMIT_SECONDS ]; then
      screenshot intro_stuck >/dev/null
      fail "${1:+$1: }no intro text that Space would pass within ${CALL_LIMIT_SECONDS} s of the call"
    fi
    sleep 1
  done
}

# Writes a save file into the game folder: save_file key=value ...
save_file() { python3 "$E2E_DIR/vlm.py" write "$WORK/game/savegame.vlm" "$@"; }

# Colour of the pixel X Y of a PNG as "R,G,B".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# --- Where things are in the window (centres of the buttons and hotspots) -------------------
PLAY=(60 180)
CREDITS=(160 180)
QUIT=(260 180)
GO_BACK=(60 40)
MAP_ICON=(52 732)
MAP_BACK=(1220 760)
# The map's landmarks.
TO_KULT=(35 141)
TO_WORK=(136 633)
TO_CASINO=(994 210)
TO_HOUSE=(480 427)
TO_HOME=(855 605)
TO_ALLEY=(1150 681)
# The places' hotspots.
WORK_STATION=(875 557)
HOME_DOOR=(597 454)
DEBT_COLLECTOR=(306 487)
ALLEY_COP=(875 557)
DRUG_MAKER=(668 522)
HOUSE_DOOR=(328 445)
SLOTS=(615 438)
TOMMY=(249 526)
KULT_DOOR=(608 431)
# The mini-games' exit buttons.
JOB_BACK=(1220 720)
SLOTS_CLOSE=(200 720)

# --- The first-run question -----------------------------------------------------------------
BOX_CAPTION="Varovani / Warning"
# Where SDL's box puts the No button, from its bottom centre.
NO_FROM_CENTRE=44
NO_FROM_BOTTOM=26

# The id of the question box once it shows, waiting up to N seconds; nothing when none shows.
find_box() {
  local id
  for _ in $(seq $(($1 * 10 + 1))); do
    id=$(xwininfo -root -tree | sed -n "s|^ *\(0x[0-9a-f]*\) \"$BOX_CAPTION\".*|\1|p" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$1" -eq 0 ] && return 0
    sleep 0.1
  done
}

# Fails while the question may be showing: SDL shows it from a process of its own, which a
# kill of the game would leave on the display, so the game is asked to end first.
fail_asking() {
  kill -TERM "$GAME_PID" 2>/dev/null
  for _ in $(seq 20); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  fail "$@"
}

answer_yes() {
  xdotool windowfocus "$1" 2>/dev/null
  xdotool key --window "$1" Return
}

answer_no() {
  local width height
  width=$(xwininfo -id "$1" | sed -n 's/^ *Width: //p')
  height=$(xwininfo -id "$1" | sed -n 's/^ *Height: //p')
  xdotool mousemove --window "$1" $((width / 2 + NO_FROM_CENTRE)) $((height - NO_FROM_BOTTOM)) \
    sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
}

# --- Playing the mini-games -----------------------------------------------------------------

# A press and release within one frame (the game still sees the press), then about a frame's
# wait, so that a row of shots fits into a cop's one second.
quick_click() {
  xdotool mousemove --window "$WID" "$1" "$2" mousedown 1 mouseup 1 sleep 0.045
}

# The x of the lowest of the work shift's red falling items in the band just above the box, in
# a screenshot, or nothing.
falling_item_x() {
  local box w h x y
  box=$(convert "$1" -crop 800x140+200+450 +repage -fill black +opaque "rgb(230,41,55)" -format "%@" info: 2>/dev/null)
  case "$box" in
    0x0*|"") return 0 ;;
  esac
  # WxH+X+Y of the red pixels; two items can share the band, so look again at its last rows.
  h=${box#*x}; h=${h%%+*}
  y=${box##*+}
  box=$(convert "$1" -crop "800x12+200+$((450 + y + h - 12))" +repage -fill black +opaque "rgb(230,41,55)" \
    -format "%@" info: 2>/dev/null)
  case "$box" in
    0x0*|"") return 0 ;;
  esac
  w=${box%%x*}
  x=${box#*+}; x=${x%%+*}
  echo $((200 + x + w / 2))
}

# Plays the open work shift for N seconds: the box goes under the lowest falling item.
follow_falling_items() {
  local started x
  move 600 650
  started=$(date +%s)
  while [ $(($(date +%s) - started)) -lt "$1" ]; do
    x=$(falling_item_x "$(grab work_shift)")
    [ -n "$x" ] && move "$x" 650
  done
}

# Plays the open packaging job: the button held, the baggie swept N times over the whole
# table, so it passes over the heroin wherever it lies.
sweep_baggie() {
  xdotool mousemove --window "$WID" 240 150 mousedown 1
  for _ in $(seq "$1"); do
    for y in 150 300 450 600 690; do
      for x in 240 400 560 720 880 990; do xdotool mousemove --window "$WID" "$x" "$y" sleep 0.09; done
    done
  done
  xdotool mouseup 1
}

# Plays the open heat streak for N seconds: shots along y 575, a row every cop covers, then the
# last cop's second runs out and his streak pays.
shoot_along_row() {
  local started
  started=$(date +%s)
  while [ $(($(date +%s) - started)) -lt "$1" ]; do
    for x in 50 150 250 350 450 550 650 750 850 950 1050 1150; do quick_click "$x" 575; done
  done
  sleep 1.5
}

# Plays the open Tommy's job: the button held for N seconds stabs each time both sounds end.
stab_for() {
  xdotool mousemove --window "$WID" 600 400 mousedown 1 sleep "$1" mouseup 1
  sleep 0.3
}

# Runs a test program of scripts/web on dist/web (made by scripts/web/build.sh) in Debian's
# headless Chromium through python3-selenium and chromium-driver, within 5 minutes. Without
# dist/web the test says so and passes without running. PROGRAM WHAT
run_web_test() {
  local root dist file
  root=$(cd "$E2E_DIR/../.." && pwd)
  dist=$root/dist/web
  for file in index.html index.js.gz index.wasm.gz files.js; do
    if [ ! -s "$dist/$file" ]; then
      rm -rf "$WORK"
      echo "SKIP: no dist/web/$file: run scripts/web/build.sh first to test $2"
      exit 0
    fi
  done
  /usr/bin/python3 -c "import selenium" 2>/dev/null ||
    fail "no python3-selenium: install Debian's python3-selenium and chromium-driver"
  [ -x /usr/bin/chromedriver ] || fail "no /usr/bin/chromedriver: install Debian's chromium-driver"
  timeout 300 /usr/bin/python3 "$root/scripts/web/$1" "$dist" "$WORK" || fail "$2 failed (pictures in $WORK)"
  pass "$2"
}
