#!/usr/bin/env bash
# The benchmark: how fast and how light the game is, next to the floor, a minimal SDL2
# program that opens the same window, paces the same way and draws the same number of
# full-window pictures per frame; then what the builds in dist/ weigh (sizes.sh). Figures only;
# nothing here passes or fails.
#
#   scripts/bench/run.sh [--write]     (--write also puts the report into docs/performance.md)
#
# Runs under its own Xvfb with SDL's dummy audio driver. Each screen is measured for
# SECONDS (default 12) after a settling second.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
SECONDS_PER_SCREEN=${SECONDS_PER_SCREEN:-12}
write_doc=0
[ "${1:-}" = "--write" ] && write_doc=1

bash scripts/setup.sh test >/dev/null || exit 1
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=ON -DINDEBT_TESTS=ON -DINDEBT_BENCH=ON >/dev/null || exit 1
cmake --build build -j"$(nproc)" --target indebt indebt_frame_log indebt_floor indebt_logic_bench \
  indebt_save_bench assets >/dev/null || exit 1

work=$(mktemp -d /tmp/indebt-bench-XXXXXX)
display=""
for n in $(seq 130 160); do
  if [ ! -e "/tmp/.X${n}-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=dummy
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU share of one core, once per second for SECONDS_PER_SCREEN seconds: "median worst".
# Also the share over the whole stretch, to a tenth of a percent, in OUT.mean: a 1 s sample
# counts whole clock ticks, too coarse for a screen at rest.
cpu_samples() {
  local pid=$1 out=$2 t0 t1 first first_ns
  : >"$out"
  first=$(ticks "$pid"); first_ns=$(date +%s%N)
  for _ in $(seq "$SECONDS_PER_SCREEN"); do
    t0=$(ticks "$pid"); sleep 1; t1=$(ticks "$pid")
    echo "$(( (t1 - t0) * 100 / hz ))" >>"$out"
  done
  awk -v ticks="$(( t1 - first ))" -v hz="$hz" -v ns="$(( $(date +%s%N) - first_ns ))" \
    'BEGIN { printf "%.2f\n", ticks * 100 / hz / (ns / 1e9) }' >"$out.mean"
  cut -d' ' -f1 /proc/loadavg >"$out.load"  # the machine's load beside the figure: a busy run shows
}

stats() {  # median and worst of a column of numbers
  sort -n "$1" | awk '{v[NR]=$1} END {m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.3f %.3f", m, v[NR]}'
}

# --- The game ---------------------------------------------------------------------------
game="$work/game"
mkdir -p "$game"
cp build/scripts/bench/indebt_frame_log "$game/indebt"
ln -s "$root/build/game/assets" "$game/assets"
python3 scripts/e2e/vlm.py write "$game/savegame.vlm" sawWarning=1 health=100 debt=100000 cash=500 \
  currentlocation=3 inv_count=0 loc_count=0 fullscreen=0

start_ns=$(date +%s%N)
(cd "$game" && exec ./indebt >"$work/game.log" 2>&1) &
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "the game's window did not open"; exit 1; }
click() { xdotool mousemove --window "$wid" "$1" "$2" sleep 0.1 mousedown 1 sleep 0.1 mouseup 1; sleep 0.3; }
park() { xdotool mousemove --window "$wid" 1270 420; sleep 1; }  # pointer off every hotspot

park; cpu_samples "$pid" "$work/cpu_title"
click 60 180; park; cpu_samples "$pid" "$work/cpu_place"                  # "Play": home
click 52 732; park; cpu_samples "$pid" "$work/cpu_map"                    # the map
click 35 141; click 608 431; park; cpu_samples "$pid" "$work/cpu_minigame" # Kult, Tommy's job
game_peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill -TERM "$pid"; wait "$pid"
first_ns=$(awk '/first_present_unix_ns/ {print $2}' "$game/frame_log.txt")
tail -n +25 "$game/frame_log.txt" | grep -v first_present >"$work/frames_game"

# --- The game: the intro's text, and the screens that always move ---------------------------
# A fresh game: "Play" rings the phone; once the call is over the intro's text stays still.
# Then a game at work: the work shift and the alley's heat streak move on every frame, played
# by xdotool while measured.
start_game_at() {  # SAVE-ARGS...: the game in $game with this save, its pid in $pid, window in $wid
  python3 scripts/e2e/vlm.py write "$game/savegame.vlm" "$@"
  (cd "$game" && exec ./indebt >>"$work/game.log" 2>&1) &
  pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "the game's window did not open"; exit 1; }
  sleep 1.5
}
INTRO_CALL_SECONDS=27  # the ring and the wife's call, after which the text shows
start_game_at sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0
click 60 180; park; sleep "$INTRO_CALL_SECONDS"; cpu_samples "$pid" "$work/cpu_intro_text"
kill -TERM "$pid"; wait "$pid"
start_game_at sawWarning=1 health=100 debt=100000 cash=500 currentlocation=1 inv_count=0 loc_count=0 fullscreen=0
click 60 180                                                                  # "Play": at work
# The work shift: its station clicked every half second, which opens it again whenever a
# missed item has ended it, so it runs nearly all the time.
keep_shift_running() {
  for _ in $(seq $((SECONDS_PER_SCREEN * 2))); do
    xdotool mousemove --window "$wid" $(at_picture 875 557) mousedown 1 mouseup 1 sleep 0.5
  done
}
at_picture() { echo "$1 $2"; }  # the window is the picture's size here
keep_shift_running &
mover=$!
cpu_samples "$pid" "$work/cpu_work_shift"
wait "$mover"
click 1220 720; click 52 732; click 1150 681; click 875 557                   # the alley's heat streak
(for _ in $(seq "$SECONDS_PER_SCREEN"); do
   for x in 50 150 250 350 450 550 650 750 850 950 1050 1150; do
     xdotool mousemove --window "$wid" "$x" 575 mousedown 1 mouseup 1 sleep 0.045; done; done) &
shooter=$!
cpu_samples "$pid" "$work/cpu_heat_streak"
wait "$shooter"
kill -TERM "$pid"; wait "$pid"

# --- Speech off and on ----------------------------------------------------------------------
# At the casino, Tab every half second between its hotspot and the map icon: with speech on,
# each arrival hands the speaking thread a text to say. speech-dispatcher is reached as in a
# player's session: started by libspeechd when none runs, which takes seconds the first time.
for speech in 0 1; do
  python3 scripts/e2e/vlm.py write "$game/settings.vlm" speech=$speech
  start_game_at sawWarning=1 health=100 debt=100000 cash=500 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
  click 60 180                                                                  # "Play": the casino
  (xdotool windowfocus "$wid"
   for _ in $(seq $((SECONDS_PER_SCREEN * 2))); do xdotool key --window "$wid" Tab; sleep 0.5; done) &
  tabber=$!
  cpu_samples "$pid" "$work/cpu_speech_$speech"
  wait "$tabber"
  kill -TERM "$pid"; wait "$pid"
  tail -n +25 "$game/frame_log.txt" | grep -v first_present >"$work/frames_speech_$speech"
  rm -f "$game/settings.vlm"
done

# --- The game on a 1024 x 600 screen, windowed and fullscreen -----------------------------
# Its own X server with a window manager: the window fits the screen (the picture scaled
# down into it), then a game saved fullscreen covers it (scaled, with bars at the sides).
exec 3>"$work/small_display"
Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
small_xvfb=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/small_display" ] && break; sleep 0.1; done
small_display=":$(head -n 1 "$work/small_display")"
DISPLAY=$small_display openbox >/dev/null 2>&1 &
small_wm=$!
trap 'kill $xvfb $small_wm $small_xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# Window coordinates of the picture's X Y in the window as it is now.
at() {
  local w h
  read -r w h <<<"$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p')"
  python3 -c "
w, h, x, y = $w, $h, $1, $2
vw, vh = (w, (w * 800 * 2 + 1280) // 2560) if w * 800 <= h * 1280 else ((h * 1280 * 2 + 800) // 1600, h)
print(round((w - vw) // 2 + x * vw / 1280), round((h - vh) // 2 + y * vh / 800))"
}
small_click() { xdotool mousemove --window "$wid" $(at "$1" "$2") sleep 0.1 mousedown 1 sleep 0.1 mouseup 1; sleep 0.4; }
for mode in window fullscreen; do
  flag=0; [ "$mode" = fullscreen ] && flag=1
  (
    export DISPLAY=$small_display
    start_game_at sawWarning=1 health=100 debt=100000 cash=500 currentlocation=1 inv_count=0 loc_count=0 \
      fullscreen=$flag
    xdotool mousemove --window "$wid" $(at 1270 420); sleep 1
    cpu_samples "$pid" "$work/cpu_${mode}_title"
    small_click 60 180; xdotool mousemove --window "$wid" $(at 1270 420); sleep 1
    cpu_samples "$pid" "$work/cpu_${mode}_home"
    at_picture() { at "$1" "$2"; }
    keep_shift_running &
    cpu_samples "$pid" "$work/cpu_${mode}_work_shift"
    wait $!
    xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p' >"$work/size_$mode"
    kill -TERM "$pid"; wait "$pid"
  )
  tail -n +25 "$game/frame_log.txt" | grep -v first_present >"$work/frames_$mode"
done

# --- The floor ----------------------------------------------------------------------------
floor_run() {  # NAME DRAWN PICTURE...: the floor holding these pictures, drawing the first DRAWN
  local name=$1
  shift
  date +%s%N >"$work/floor_start_$name"
  build/scripts/bench/indebt_floor $((SECONDS_PER_SCREEN + 8)) "$work/frames_floor_$name" "$@" &
  local fpid=$!
  sleep 2
  cpu_samples "$fpid" "$work/cpu_floor_$name"
  floor_peak=$(awk '/VmHWM/ {print $2}' "/proc/$fpid/status")
  wait "$fpid"
  awk '/first_present_unix_ns/ {print $2}' "$work/frames_floor_$name" >"$work/floor_first_$name"
  sed -i '/first_present_unix_ns/d' "$work/frames_floor_$name"
}
assets="$root/build/game/assets"
floor_run one 1 "$assets/bar.bmp"; floor_peak_one=$floor_peak
floor_run two 2 "$assets/bar.bmp" "$assets/veryrealisticmap.bmp"; floor_peak_two=$floor_peak
# The same through SDL's software renderer straight into the window's pixels, as the game draws.
INDEBT_FLOOR_SOFTWARE=1 floor_run two_software 2 "$assets/bar.bmp" "$assets/veryrealisticmap.bmp"
# Every picture of the game held, two drawn: what holding the whole catalogue costs by itself.
all_pictures=()
while IFS= read -r file; do all_pictures+=("$assets/${file#assets/}"); done < <(
  grep -o '"assets/[a-z0-9_]*\.bmp"' src/shell/assets.cpp | tr -d '"')
floor_run all 2 "$assets/bar.bmp" "$assets/veryrealisticmap.bmp" "${all_pictures[@]}"; floor_peak_all=$floor_peak
# The same pictures as the title screen and home, at their rectangles, with boxes for the
# buttons and the status display: what those screens cost any program on this stack.
floor_run title 6 "$assets/menu.bmp" "$assets/title.bmp@20,20,300,150" "$assets/qz.bmp@20,500,700,300" \
  "box@20,160,80,40" "box@120,160,80,40" "box@220,160,80,40"
floor_run home 4 "$assets/bar.bmp" "$assets/standingmale1.bmp@206,337,200,300" "$assets/map.bmp@20,700,64,64" \
  "box@1030,20,250,60"

# --- Start-up -----------------------------------------------------------------------------
# Exec to the first frame on screen, STARTS times each, the game (at its title) and the floor
# holding all 31 pictures taken in turn, so a passing load touches both alike.
STARTS=${STARTS:-10}
python3 scripts/e2e/vlm.py write "$game/savegame.vlm" sawWarning=1 health=100 debt=100000 cash=500 \
  currentlocation=3 inv_count=0 loc_count=0 fullscreen=0
: >"$work/starts_game"
: >"$work/starts_floor"
for _ in $(seq "$STARTS"); do
  rm -f "$game/frame_log.txt"
  started=$(date +%s%N)
  (cd "$game" && exec ./indebt >>"$work/game.log" 2>&1) &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -TERM "$pid"; wait "$pid"
  shown=$(awk '/first_present_unix_ns/ {print $2}' "$game/frame_log.txt")
  echo $(( (shown - started) / 1000000 )) >>"$work/starts_game"
  started=$(date +%s%N)
  build/scripts/bench/indebt_floor 0.5 "$work/starts_floor_frames" 2 "$assets/bar.bmp" \
    "$assets/veryrealisticmap.bmp" "${all_pictures[@]}"
  shown=$(awk '/first_present_unix_ns/ {print $2}' "$work/starts_floor_frames")
  echo $(( (shown - started) / 1000000 )) >>"$work/starts_floor"
done
cut -d' ' -f1 /proc/loadavg >"$work/starts_game.load"

# --- Logic alone and saves ----------------------------------------------------------------
build/scripts/bench/indebt_logic_bench --benchmark_format=json --benchmark_min_time=0.5 \
  >"$work/logic.json" 2>/dev/null
# Saves on the disk the game runs from (a folder in build/); the syncs of 50 quick saves
# counted by strace when it is there.
(cd build && scripts/bench/indebt_save_bench --benchmark_format=json >"$work/save.json" 2>/dev/null)
if command -v strace >/dev/null; then
  (cd build && strace -f -qq -o "$work/save.trace" -e trace=fsync,fdatasync,sync_file_range \
    scripts/bench/indebt_save_bench --benchmark_filter='^BM_QuickSave/' >/dev/null 2>"$work/save.count")
  syncs=$(grep -cE '(fsync|fdatasync|sync_file_range)\(' "$work/save.trace")
  saves=$(awk '/saves made/ {print $3}' "$work/save.count")
  echo "$syncs $saves" >"$work/save.syncs"
fi

# --- Report -------------------------------------------------------------------------------
python3 - "$work" "$start_ns" "$first_ns" "$game_peak" "$floor_peak_one" "$floor_peak_two" \
  "$SECONDS_PER_SCREEN" "$floor_peak_all" >"$work/report.md" <<'EOF'
import json, statistics, sys
work, start_ns, first_ns, game_peak, floor_one, floor_two, secs, floor_all = sys.argv[1:9]

def column(name):
    with open(f"{work}/{name}") as f:
        return [float(line) for line in f if line.strip()]

def mw(values):
    return statistics.median(values), max(values)

out = []
p = out.append
p(f"Measured over {secs} s per screen, under Xvfb with SDL's dummy audio driver, on this machine "
  "(2 cores, no GPU: the game draws with SDL's software renderer, the floor through OpenGL, which is "
  "Mesa's software rasteriser here).\n")
gm, gw = mw(column("frames_game"))
fm, fw = mw(column("frames_floor_one"))
p("| Figure | Game | Floor | Target |")
p("|---|---|---|---|")
p(f"| Frame interval, median | {gm:.3f} ms | {fm:.3f} ms | 41.667 ms ± 0.2 |")
p(f"| Frame interval, worst | {gw:.3f} ms | {fw:.3f} ms | under 45 ms |")
pairs = [("title screen", "cpu_title", "cpu_floor_one", 1), ("a place (home)", "cpu_place", "cpu_floor_one", 1),
         ("the map", "cpu_map", "cpu_floor_two", 2), ("a mini-game (Tommy's job)", "cpu_minigame", "cpu_floor_two", 2)]
for label, g, f, n in pairs:
    g_m, g_w = mw(column(g)); f_m, f_w = mw(column(f))
    ratio = g_m / f_m if f_m else float("nan")
    p(f"| CPU, {label} (median / worst of 1 s samples; floor with {n} picture{'s' if n > 1 else ''}) "
      f"| {g_m:.0f} % / {g_w:.0f} % | {f_m:.0f} % / {f_w:.0f} % | ratio {ratio:.2f}, at most 1.2 |")
for label, g, f in [("title screen", "cpu_title", "cpu_floor_title"), ("home", "cpu_place", "cpu_floor_home")]:
    g_m, _ = mw(column(g)); f_m, f_w = mw(column(f))
    p(f"| CPU, {label}, against a floor drawing that screen's own pictures at their places "
      f"| {g_m:.0f} % | {f_m:.0f} % / {f_w:.0f} % | ratio {g_m / f_m:.2f} |")
gp, fp = int(game_peak) / 1024, int(floor_two) / 1024
p(f"| Peak resident memory | {gp:.0f} MB | {fp:.0f} MB (2 pictures; {int(floor_one)/1024:.0f} MB with 1) "
  f"| ratio {gp / fp:.2f}, at most 1.3 |")
fa = int(floor_all) / 1024
p(f"| Peak resident memory, floor holding all 31 pictures too | {gp:.0f} MB | {fa:.0f} MB | ratio {gp / fa:.2f} |")
def floor_first(name):
    start = int(open(f"{work}/floor_start_{name}").read())
    return (int(open(f"{work}/floor_first_{name}").read()) - start) / 1e6
p(f"| Exec to first presented frame, one start (game: all assets loaded) | {(int(first_ns) - int(start_ns)) / 1e6:.0f} ms "
  f"| {floor_first('one'):.0f} ms (1 picture), {floor_first('all'):.0f} ms (all 31) | within 400 ms |")
starts_game, starts_floor = column("starts_game"), column("starts_floor")
load_starts = open(f"{work}/starts_game.load").read().strip()
p(f"| Exec to first presented frame, median of {len(starts_game)} starts (fastest to slowest; load average "
  f"{load_starts}) | {statistics.median(starts_game):.0f} ms ({min(starts_game):.0f} to {max(starts_game):.0f}) "
  f"| {statistics.median(starts_floor):.0f} ms ({min(starts_floor):.0f} to {max(starts_floor):.0f}), all 31 pictures "
  f"| within 150 ms of the floor |")
save = {}
for b in json.load(open(f"{work}/save.json"))["benchmarks"]:
    save[(b["run_name"].split("/")[0], b.get("aggregate_name", ""))] = b
def ms(name, aggregate=""):
    b = save[(name, aggregate)]
    return b["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
p(f"| Quick save (SaveGame, the usual record: one rewrite of the file), median / worst of 50 "
  f"| {ms('BM_QuickSave', 'median'):.2f} ms / {ms('BM_QuickSave', 'worst'):.2f} ms | | median under 41.7 ms |")
try:
    syncs, saves = open(f"{work}/save.syncs").read().split()
    p(f"| Syncs per quick save (strace: fsync, fdatasync, sync_file_range) | {int(syncs) / int(saves):.2f} "
      f"({syncs} in {saves} saves) | | at most 2 |")
except (OSError, ValueError):
    p("| Syncs per quick save | not counted: strace is not installed | | at most 2 |")
p(f"| LoadGame, the usual record | {ms('BM_QuickLoad') * 1000:.1f} us | | |")
p(f"| SaveGame, 100000 inventory entries, median / worst of 10 "
  f"| {ms('BM_SaveLongestList', 'median'):.0f} ms / {ms('BM_SaveLongestList', 'worst'):.0f} ms | | under 1 s |")
p(f"| LoadGame, 100000 inventory entries, median / worst of 10 "
  f"| {ms('BM_LoadLongestList', 'median'):.0f} ms / {ms('BM_LoadLongestList', 'worst'):.0f} ms | | under 1 s |")
logic = json.load(open(f"{work}/logic.json"))["benchmarks"]
for b in logic:
    ns = b["real_time"] if b["time_unit"] == "ns" else b["real_time"] * 1000
    p(f"| Game logic alone, {b['name'][3:]} (fake layer) | {ns:.0f} ns per frame, {100 * ns / 41.667e6:.4f} % of a frame | | under 1 % |")
print("\n".join(out))
EOF
# --- Report: frames at rest, the moving screens and other screen sizes ---------------------
python3 - "$work" >>"$work/report.md" <<'EOF'
import statistics, sys
work = sys.argv[1]

def column(name):
    with open(f"{work}/{name}") as f:
        return [float(line) for line in f if line.strip()]

def median(name):
    return statistics.median(column(name))

def load(name):
    return open(f"{work}/{name}.load").read().strip()

def mean(name):
    return float(open(f"{work}/{name}.mean").read())

out = []
p = out.append
p("")
p("Frames at rest are neither rendered nor presented; the moving screens are. CPU against the floor "
  "redrawing the same pictures every frame:")
p("")
p("Each CPU figure is the share of one core over the whole stretch, then the median and the worst "
  "of its 1 s samples; the ratio is of the shares over the whole stretch.")
p("")
p("| Screen | Game CPU (whole; median / worst) | Floor CPU (whole) | Ratio | Target | Load average, game / floor |")
p("|---|---|---|---|---|---|")
rows = [("title screen, at rest", "cpu_title", "cpu_floor_title", "at most 0.05"),
        ("home, pointer away from the hotspots, at rest", "cpu_place", "cpu_floor_home", "at most 0.05"),
        ("the map, at rest", "cpu_map", "cpu_floor_two", "at most 0.05"),
        ("the intro's text, at rest", "cpu_intro_text", "cpu_floor_one", "at most 0.05"),
        ("the work shift, moving", "cpu_work_shift", "cpu_floor_two", "at most 0.3"),
        ("the heat streak, moving", "cpu_heat_streak", "cpu_floor_two", "at most 0.3"),
        ("Tommy's job, pointer still", "cpu_minigame", "cpu_floor_two", "")]
for label, g, f, target in rows:
    g_v = column(g)
    ratio = mean(g) / mean(f) if mean(f) else float("nan")
    p(f"| {label} | {mean(g):.1f} %; {statistics.median(g_v):.0f} % / {max(g_v):.0f} % | {mean(f):.1f} % "
      f"| {ratio:.2f} | {target} | {load(g)} / {load(f)} |")
p("")
p("On a 1024 x 600 screen with a window manager, the picture scaled to the window:")
p("")
p("| Window | Title at rest | A place (work) at rest | Work shift (ratio to the floor, target at most 0.4) "
  "| Frame interval median / worst | Load average, work shift |")
p("|---|---|---|---|---|---|")
for mode in ("window", "fullscreen"):
    size = open(f"{work}/size_{mode}").read().strip()
    frames = column(f"frames_{mode}")
    p(f"| {mode}, {size} | {mean(f'cpu_{mode}_title'):.1f} % | {mean(f'cpu_{mode}_home'):.1f} % | "
      f"{mean(f'cpu_{mode}_work_shift'):.1f} % ({mean(f'cpu_{mode}_work_shift') / mean('cpu_floor_two'):.2f}) | "
      f"{statistics.median(frames):.3f} ms / {max(frames):.3f} ms | {load(f'cpu_{mode}_work_shift')} |")
p("")
p(f"The floor drawing the same two full-window pictures every frame through SDL's software renderer "
  f"straight into the window's pixels, as the game draws, costs {mean('cpu_floor_two_software'):.1f} % "
  f"(load average {load('cpu_floor_two_software')}): the ratios above are against SDL's own choice, OpenGL, "
  f"which is what a program gets by default. Against this one the work shift's ratio is "
  f"{mean('cpu_work_shift') / mean('cpu_floor_two_software'):.2f} and the heat streak's "
  f"{mean('cpu_heat_streak') / mean('cpu_floor_two_software'):.2f}.")
p("")
p("Speech off and on, Tab every half second at the casino (each arrival said, with speech on):")
p("")
p("| Speech | Frame interval median / 99th percentile / worst | CPU, mean |")
p("|---|---|---|")
for speech, label in (("0", "off"), ("1", "on")):
    frames = sorted(column(f"frames_speech_{speech}"))
    p99 = frames[min(len(frames) - 1, int(len(frames) * 0.99))]
    p(f"| {label} | {statistics.median(frames):.3f} ms / {p99:.3f} ms / {frames[-1]:.3f} ms "
      f"| {mean(f'cpu_speech_{speech}'):.1f} % |")
print("\n".join(out))
EOF
# --- Sizes: what a player downloads and installs, from what dist/ holds ---------------------
{ echo; echo '```'; bash scripts/bench/sizes.sh; echo '```'; } >>"$work/report.md"
cat "$work/report.md"
if [ "$write_doc" = 1 ]; then
  # The figures are replaced; the notes under "## Where the time and memory go" are kept.
  mkdir -p docs
  notes=""
  [ -f docs/performance.md ] && notes=$(sed -n '/^## Where the time and memory go/,$p' docs/performance.md)
  {
    echo "# Performance"
    echo
    echo "Figures from one run of \`scripts/bench/run.sh --write\` on $(date -u +%Y-%m-%d)."
    echo
    cat "$work/report.md"
    [ -n "$notes" ] && { echo; echo "$notes"; }
  } >docs/performance.md
  echo "written to docs/performance.md"
fi
