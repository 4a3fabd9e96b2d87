#!/usr/bin/env bash
# Screenshots of the real game, taken the way a player sees it: the game runs under its own
# Xvfb with SDL's dummy sound driver in a throwaway folder, xdotool plays it (menu, the call,
# the map, every place, every job, the win), F12 takes each picture and the pictures land in
# docs/screenshots/ under descriptive names, squeezed small enough for the README. Then a few
# again in Czech, as a player whose system is set to Czech sees them: the title, a place, the menu.
#
#   scripts/screenshots.sh            builds the game in build-shots/ first
#   scripts/screenshots.sh GAME_DIR   uses a folder that holds indebt and assets/
#
# SHOTS_DISPLAY=:N picks the X display to start (default: the first free one from :150).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/screenshots
bash "$root/scripts/setup.sh" test || exit 1  # Xvfb and xdotool besides the build

if [ $# -ge 1 ]; then
  game_dir=$1
else
  build=${BUILD_DIR:-$root/build-shots}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DINDEBT_TESTS=OFF -DINDEBT_BENCH=OFF >/dev/null || exit 1
  cmake --build "$build" --target indebt assets -j2 || exit 1
  game_dir=$build/game
fi
[ -x "$game_dir/indebt" ] || { echo "no game in $game_dir" >&2; exit 1; }

# --- Our own X server, so nothing else on the machine can steal the pointer or the keys.
display=${SHOTS_DISPLAY:-}
if [ -z "$display" ]; then
  for n in $(seq 150 199); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
  done
fi
# Only the built-in fonts: the system's question box cannot be drawn there, so a first start
# asks in the game's own window, which is the picture wanted.
Xvfb "$display" -fp built-ins -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $display did not start" >&2; exit 1; }

export SDL_AUDIODRIVER=dummy
# The English pictures in English, whatever language this machine is set to.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
source "$root/scripts/e2e/lib.sh" "$game_dir"

finish() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT

mkdir -p "$out"
rm -f "$out"/*.png

# Takes a screenshot and keeps it as docs/screenshots/NAME.png, stripped and squeezed.
shot() {
  # Not in a subshell: the count of the game's screenshot files has to move on.
  screenshot "$1" >/dev/null || exit 1
  local file=$WORK/$1.png
  if command -v optipng >/dev/null; then
    optipng -quiet -o2 -strip all -out "$out/$1.png" "$file" || exit 1
  else
    /usr/bin/convert "$file" -strip -quality 95 "$out/$1.png" || exit 1
  fi
  echo "  $1.png"
}

# The slot machine's own spot, and a point over nothing at all.
SPIN=(600 400)
NOWHERE=(640 790)
# The right end of the menu's "Resume", lit as the menu opens: the pointer there hides no letter.
RESUME_END=(715 200)

# A fresh game folder whose save starts past the first-run question at place $1.
fresh_save() {
  new_game_folder
  save_file sawWarning=1 health=100 debt="${2:-100000}" cash="${3:-500}" currentlocation="$1" \
    inv_count=0 loc_count=0 fullscreen=0
}

# Opens the map and travels to a place.
travel() {
  click "${MAP_ICON[@]}"
  sleep 0.2
  click "$@"
  sleep 0.3
}

# A press and release quick enough for the heat streak's one second per cop.
quick_click() {
  xdotool mousemove --window "$WID" "$1" "$2" mousedown 1 sleep 0.05 mouseup 1
}

echo "screenshots into $out"

# --- A first start: the question in the game's window; Return answers Yes.
new_game_folder
start_game
move "${NOWHERE[@]}"
shot 00-first-run-question
key Return
sleep 3  # the assets load before the next frame can notice the close request
close_game

# --- The menu, the credits and the phone call of a new game.
fresh_save 0
start_game
# A fresh window can miss a click that comes with the pointer's first move into it.
move "${NOWHERE[@]}"
sleep 0.5
shot 01-title
# The game's menu over the title screen, and its card of every control.
key Escape
move "${RESUME_END[@]}"
shot 20-menu
click 600 684  # "Controls"
move "${NOWHERE[@]}"
shot 21-controls
key Escape
click "${CREDITS[@]}"
move "${NOWHERE[@]}"
shot 02-credits
click "${GO_BACK[@]}"
click "${PLAY[@]}"
move "${NOWHERE[@]}"
sleep 1.5
shot 03-intro-call
# A few seconds into her voice, one of her lines captioned.
sleep 6
shot 23-call-captions
# The ring and then the wife's call play out before the text shows.
for _ in $(seq 60); do
  sleep 1
  screenshot probe >/dev/null || exit 1
  # The phone picture fills the middle of the window until the call ends; the text that
  # follows leaves the lower half black.
  [ "$(/usr/bin/convert "$WORK/probe.png" -crop 600x250+300+460 -format '%[fx:mean>0.02]' info:)" = 0 ] && break
done
shot 04-intro-text
key space
sleep 0.5

# --- Work, reached from the intro: the station's label, then a shift with items falling.
move "${WORK_STATION[@]}"
shot 05-work
click "${WORK_STATION[@]}"
move 640 650
sleep 3
shot 06-work-shift
click "${JOB_BACK[@]}"

# --- The map, with a destination's label showing.
click "${MAP_ICON[@]}"
move "${TO_CASINO[@]}"
shot 07-map
click "${MAP_BACK[@]}"

# --- The alley: the cop, then the heat streak while its first cop still stands.
travel "${TO_ALLEY[@]}"
move "${ALLEY_COP[@]}"
shot 08-alley
quick_click "${ALLEY_COP[@]}"
shot 09-heat-streak
sleep 1
click "${JOB_BACK[@]}"

# --- The abandoned house: a word with the drug manufacturer, the door, the packaging job.
travel "${TO_HOUSE[@]}"
click "${DRUG_MAKER[@]}"
move "${HOUSE_DOOR[@]}"
shot 10-abandoned-house
click "${HOUSE_DOOR[@]}"
xdotool mousemove --window "$WID" 300 200 mousedown 1
for y in 200 350 500 650; do
  for x in 300 500 700 900; do xdotool mousemove --window "$WID" "$x" "$y" sleep 0.1; done
done
xdotool mouseup 1
move 640 420
shot 11-packaging-job
click "${JOB_BACK[@]}"

# --- The cult: Tommy's pitch, his door, his job with the button held.
travel "${TO_KULT[@]}"
click "${TOMMY[@]}"
move "${KULT_DOOR[@]}"
shot 12-kult
# Tab puts the game's own pointer on the door, its label whole beside the arrow.
key Tab
shot 22-keyboard-pointer
click "${KULT_DOOR[@]}"
xdotool mousemove --window "$WID" 600 400 mousedown 1 sleep 3 mouseup 1
sleep 0.3
shot 13-tommy-job
click "${JOB_BACK[@]}"

# --- The casino: the machine's label, then a spin played out.
travel "${TO_CASINO[@]}"
move "${SLOTS[@]}"
shot 14-casino
click "${SLOTS[@]}"
click "${SPIN[@]}"
sleep 0.5
shot 15-slots
sleep 2.5
click "${SLOTS_CLOSE[@]}"

# --- Home: the debt collector waits by the door.
travel "${TO_HOME[@]}"
move "${DEBT_COLLECTOR[@]}"
shot 16-home
close_game

# --- The win: home with the debt paid off, the door opens onto the credits.
fresh_save 3 0 50
start_game
move "${NOWHERE[@]}"
sleep 0.5
click "${PLAY[@]}"
click "${HOME_DOOR[@]}"
move "${NOWHERE[@]}"
shot 17-win-credits
close_game

# --- In Czech: a fresh folder has no language of its own in settings.vlm, so the game follows
# the system's, here Czech. The title, the menu over it, then the Kult after Tommy's pitch with
# the door's label: letters with háčky and čárky in the buttons, the log and the label.
fresh_save 7
LANG=cs_CZ.UTF-8 start_game
move "${NOWHERE[@]}"
sleep 0.5
shot 24-cs-title
key Escape
move "${RESUME_END[@]}"
shot 25-cs-menu
key Escape
click "${PLAY[@]}"
click "${TOMMY[@]}"
move "${KULT_DOOR[@]}"
shot 26-cs-kult
close_game

# --- The window on a 1024 x 600 screen and fullscreen there, from the window test's own X
# server with a window manager.
WINDOW_SHOTS_DIR=$WORK/window bash -c 'mkdir -p "$WINDOW_SHOTS_DIR" && bash "$0" "$1" >/dev/null' \
  "$root/scripts/e2e/test_window.sh" "$game_dir" || exit 1
cp "$WORK/window/window_1024x600.png" "$out/18-window-1024x600.png"
cp "$WORK/window/fullscreen_1024x600.png" "$out/19-fullscreen-1024x600.png"

echo "done: $(ls "$out" | wc -l) screenshots"
