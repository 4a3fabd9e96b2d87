#!/usr/bin/env bash
# The browser build end to end, against the desktop game for the same steps: the first-run
# question answered Yes, the title screen, "Play", Space once the intro text shows, the map to
# the casino, F2; the desktop's title picture and save are then held against the browser's.
# The browser half (scripts/web/e2e.py, through Debian's python3-selenium and chromium-driver)
# plays the portal zip from a sub-folder inside another site's iframe over an emulated 20 Mbit/s
# link, and more: see its own notes. dist/ is made by scripts/web/build.sh (./test.sh runs it
# first); every page is served on 127.0.0.1 and the whole run is bounded.
source "$(dirname "$0")/lib.sh" "$@"

ROOT=$(cd "$E2E_DIR/../.." && pwd)
DIST=$ROOT/dist/web
WEB=$ROOT/scripts/web
BROWSER_SECONDS=1380
CALL_LIMIT_SECONDS=60
CASINO=6

step() { echo "-- $*"; }

for file in web/index.html web/index.js.gz web/index.wasm.gz web/loader.js web/files.js web/sw.js indebt-web.zip; do
  [ -s "$ROOT/dist/$file" ] || fail "dist/$file is missing: run scripts/web/build.sh first"
done
CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
[ -x "$CHROMIUM" ] || fail "no $CHROMIUM: run scripts/web/build.sh --test-tools (Debian's chromium)"
/usr/bin/python3 -c 'import selenium' 2>/dev/null && [ -x /usr/bin/chromedriver ] ||
  fail "no python3-selenium or chromium-driver: run scripts/web/build.sh --test-tools"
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

# --- The browser: the same steps in headless Chromium, the page served on 127.0.0.1.
step "browser"
timeout "$BROWSER_SECONDS" /usr/bin/python3 "$WEB/e2e.py" "$DIST" "$ROOT/dist/indebt-web.zip" "$WORK" \
  "$WORK/desktop-title.png" "$ROOT/build/game/assets" "$ROOT/docs/screenshots" ||
  fail "the browser steps failed (pictures in $WORK)"

step "the browser's save against the desktop's"
cmp -s "$WORK/desktop-save.vlm" "$WORK/web-save.vlm" ||
  fail "the save kept in the browser differs from the desktop's: $(od -An -c "$WORK/web-save.vlm" | head -5)"
pass "browser: the portal zip from a sub-folder in an iframe at 20 Mbit/s (bar, question time, bytes, the question and title while the rest arrives), the desktop's files and screens, a held-back place behind the loading mark, offline play and saves, installable, no service worker, intro, casino, reload, the desktop's save bytes, fullscreen, tab and browser closed without F2, touch (the intro by the page's Space key), a refused IndexedDB save, visits ended with no word to the page, a second tab refused, the newer copy by its count, the favicon and manifest, No, a failed load"
