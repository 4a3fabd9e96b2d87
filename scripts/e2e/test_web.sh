#!/usr/bin/env bash
# The browser build end to end, against the desktop game for the same steps: the first-run
# question answered Yes, the title screen, "Play", Space once the intro text shows, the map to
# the casino, F2, then the page reloaded. The title screen must look like the desktop's, the
# game must come back at the casino with the same money, and the save the browser keeps must
# hold the very bytes the desktop wrote. dist/web is made by scripts/web/build.sh (./test.sh
# runs it first); the page is served on 127.0.0.1 for a bounded time and driven in Debian's
# headless Chromium, spoken to over a pipe by scripts/web/cdp.js (plain node, no npm packages).
source "$(dirname "$0")/lib.sh" "$@"

ROOT=$(cd "$E2E_DIR/../.." && pwd)
DIST=$ROOT/dist/web
WEB=$ROOT/scripts/web
SERVE_SECONDS=400
CALL_LIMIT_SECONDS=60
CASINO=6

step() { echo "-- $*"; }

for file in index.html index.js index.wasm index.data; do
  [ -s "$DIST/$file" ] || fail "dist/web/$file is missing: run scripts/web/build.sh first"
done
CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
[ -x "$CHROMIUM" ] || fail "no $CHROMIUM: run scripts/web/build.sh --test-tools (Debian's chromium)"
command -v node >/dev/null || fail "no node: run scripts/web/build.sh (Debian's nodejs comes with emscripten)"
command -v convert >/dev/null || fail "no ImageMagick convert: run scripts/web/build.sh --test-tools"

# --- The desktop: the same steps, its title screen and its save.
step "desktop: question, title, intro, casino, F2, close"
# Now and then a loaded machine's X server turns the game away right after the question box
# closed; the game then says so and ends, and the start is tried again.
for attempt in 1 2 3; do
  new_game_folder
  : >"$WORK/game.log"
  start_game --no-wait
  box=$(find_box 10)
  [ -n "$box" ] || fail_asking "desktop: no first-run question"
  answer_yes "$box"
  for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
    [ -n "$WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$WID" ] && break
  grep -q "cannot be opened" "$WORK/game.log" || fail "desktop: no game window after Yes: $(cat "$WORK/game.log")"
  echo "   the X server turned the game away (attempt $attempt): $(cat "$WORK/game.log")"
  GAME_PID=""
done
[ -n "$WID" ] || fail "desktop: the X server turned the game away three times"
screenshot window-ready >/dev/null
move 640 760
cp "$(screenshot title)" "$WORK/desktop-title.png" || exit 1
click "${PLAY[@]}"
started=$(date +%s)
while [ "$(save_value currentlocation)" != 1 ]; do
  [ $(($(date +%s) - started)) -lt $CALL_LIMIT_SECONDS ] || fail "desktop: the intro text never took Space"
  key space
  quick_save
  sleep 0.5
done
click "${MAP_ICON[@]}"
click "${TO_CASINO[@]}"
quick_save
[ "$(save_value currentlocation)" = $CASINO ] || fail "desktop: the map did not lead to the casino"
close_game
cp "$WORK/game/savegame.vlm" "$WORK/desktop-save.vlm"

# --- The browser: a server for a bounded time, then the same steps in headless Chromium.
step "browser"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout "$SERVE_SECONDS" python3 -m http.server --bind 127.0.0.1 --directory "$DIST" "$port" >"$WORK/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
CHROMIUM=$CHROMIUM timeout "$SERVE_SECONDS" node "$WEB/e2e.js" "http://127.0.0.1:$port/index.html" \
  "$WORK" "$WORK/desktop-title.png" || fail "the browser steps failed (pictures in $WORK)"

step "the browser's save against the desktop's"
cmp -s "$WORK/desktop-save.vlm" "$WORK/web-save.vlm" ||
  fail "the save kept in the browser differs from the desktop's: $(od -An -c "$WORK/web-save.vlm" | head -5)"
kill "$server" 2>/dev/null

pass "browser: question, title like the desktop's, intro, casino, F2, reload back at the casino with the same money and the desktop's save bytes; No ends the page"
