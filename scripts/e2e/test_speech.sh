#!/bin/bash
# Speech, heard: the real game speaks through speech-dispatcher and its espeak-ng voice into a
# PulseAudio null sink, recorded from the sink's monitor (parec). With speech on, Tab onto a
# place's hotspot is heard right after it, V says "speech off." and then Tab is silent; V
# turns it on again aloud. speech-dispatcher killed mid-game: the next text starts a new one
# and is heard; killed where none can start again: said once, speech off for the run, the
# setting kept; and a first V with no service to answer says so and keeps nothing. The game
# in Czech asks speech-dispatcher for Czech. Then the game with libspeechd missing (hidden in
# a mount namespace of its own): one stderr line says speech is unavailable, and the game
# plays on.
# Usage: test_speech.sh GAME_DIR
source "$(dirname "$0")/lib.sh"

for tool in speech-dispatcher spd-say pulseaudio pactl parec unshare; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh test installs it)"
done

# A private session: the sound server and speech-dispatcher find each other, and the game
# finds speech-dispatcher, through this runtime folder only.
export XDG_RUNTIME_DIR=$WORK/run HOME=$WORK/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
unset PULSE_SERVER SPEECHD_ADDRESS
SERVICE_PIDS=()
# The speech-dispatcher a game started for itself, from the pid file it keeps.
SPEECHD_DIR=$XDG_RUNTIME_DIR/speech-dispatcher
spawned_pid() { cat "$SPEECHD_DIR/pid/speech-dispatcher.pid" 2>/dev/null; }
# A file where speech-dispatcher's folder should be: no client reaches a service, and none can
# start (the test runs as root too, which no folder's mode keeps out).
block_speechd() { mv "$SPEECHD_DIR" "$SPEECHD_DIR.away" && : >"$SPEECHD_DIR"; }
unblock_speechd() { [ -d "$SPEECHD_DIR.away" ] && rm -f "$SPEECHD_DIR" && mv "$SPEECHD_DIR.away" "$SPEECHD_DIR"; }
stop_services() {
  unblock_speechd 2>/dev/null
  local spawned
  spawned=$(spawned_pid)
  [ -n "$spawned" ] && kill "$spawned" 2>/dev/null
  for pid in "${SERVICE_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
}
trap stop_services EXIT

pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
  -L module-native-protocol-unix -L "module-null-sink sink_name=heard" 2>"$WORK/pulseaudio.log" &
SERVICE_PIDS+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink heard || fail "no PulseAudio null sink (see $WORK/pulseaudio.log)"

# Everything the sink plays, 16 kHz mono, from now on.
RATE=16000
parec -d heard.monitor --raw --format=s16le --rate=$RATE --channels=1 --latency-msec=50 >"$WORK/heard.raw" &
SERVICE_PIDS+=($!)

# speech-dispatcher with its espeak-ng voice, started and heard once before the game, so that
# its slow first start is not the game's. Its log keeps each command a client sends.
SPEECHD_LOG=$WORK/speechd-logs/speech-dispatcher.log
start_speechd() {
  mkdir -p "$WORK/speechd-logs"
  speech-dispatcher -s -t 0 -l 5 -L "$WORK/speechd-logs" >>"$WORK/speechd.out" 2>&1 &
  SPEECHD_PID=$!
  SERVICE_PIDS+=($SPEECHD_PID)
  for _ in $(seq 300); do [ -S "$SPEECHD_DIR/speechd.sock" ] && break; sleep 0.1; done
  timeout 60 spd-say -w -o espeak-ng "ready" || fail "speech-dispatcher does not speak"
}
start_speechd

# Ends a speech-dispatcher and waits until it has.
stop_speechd() {  # PID
  [ -n "$1" ] || fail "no speech-dispatcher to stop"
  kill "$1" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "speech-dispatcher $1 did not end"
}

# The recording's size, in bytes, as it stands now.
heard_size() { sleep 0.3; stat -c %s "$WORK/heard.raw"; }

# The loudest tenth of a second between two sizes, as a share of full scale.
loudest() {  # FROM TO
  python3 - "$WORK/heard.raw" "$1" "$2" "$RATE" <<'PY'
import array, math, sys
path, start, end, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
with open(path, "rb") as f:
    f.seek(start - start % 2)
    samples = array.array("h", f.read(max(0, end - start)))
step = rate // 10
levels = [math.sqrt(sum(s * s for s in samples[i:i + step]) / step) / 32768
          for i in range(0, len(samples) - step + 1, step)]
print("%.4f" % max(levels, default=0.0))
PY
}

HEARD=0.02   # speech measured 0.1 to 0.2 here
SILENT=0.002

# Waits until a second of the recording is silent (what the last step said has ended).
wait_quiet() {
  local size
  for _ in $(seq 40); do
    size=$(heard_size)
    sleep 1
    [ "$(awk -v l="$(loudest "$size" "$(heard_size)")" -v s=$SILENT 'BEGIN{print (l < s)}')" = 1 ] && return 0
  done
  fail "the speech never went quiet"
}

# KEY, then FOR seconds: prints the loudest level heard from just before the key on.
level_after_key() {  # KEY FOR
  local before
  before=$(heard_size)
  key "$1"
  sleep "$2"
  loudest "$before" "$(heard_size)"
}

louder() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }

step "speech on, kept from an earlier run: the casino's hotspot heard as Tab lands on it"
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=50 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
python3 "$E2E_DIR/vlm.py" write "$WORK/game/settings.vlm" speech=1
start_game
click 60 180   # Play: the casino
wait_quiet
level=$(level_after_key Tab 3)
echo "   Tab onto \"Open slots UI\": loudest $level"
louder "$level" $HEARD || fail "Tab onto a hotspot was not heard (loudest $level)"

step "V: \"speech off.\" heard, then Tab is silent"
wait_quiet
level=$(level_after_key v 3)
echo "   V: loudest $level"
louder "$level" $HEARD || fail "\"speech off.\" was not heard (loudest $level)"
wait_quiet
level=$(level_after_key Tab 3)
echo "   Tab with speech off: loudest $level"
louder "$level" $SILENT && fail "Tab with speech off was heard (loudest $level)"
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" speech)" = 0 ] ||
  fail "the settings file does not keep speech off"

step "V again: heard"
level=$(level_after_key v 3)
echo "   V: loudest $level"
louder "$level" $HEARD || fail "\"speech on.\" was not heard (loudest $level)"
close_game
grep -q "SET SELF LANGUAGE cs" "$SPEECHD_LOG" && fail "the English game asked speech-dispatcher for Czech"

step "speech-dispatcher killed mid-game: the next text starts a new one, and is heard"
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=50 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
python3 "$E2E_DIR/vlm.py" write "$WORK/game/settings.vlm" speech=1
: >"$WORK/game.log"
start_game
click 60 180   # Play: the casino
wait_quiet
stop_speechd "$SPEECHD_PID"
level=$(level_after_key Tab 15)
echo "   Tab after the kill: loudest $level"
louder "$level" $HEARD || fail "Tab after speech-dispatcher was killed was not heard (loudest $level)"
[ -n "$(spawned_pid)" ] || fail "no new speech-dispatcher was started"
grep -q "speech is unavailable" "$WORK/game.log" && fail "speech was given up: $(cat "$WORK/game.log")"

step "killed again where none can start: said once, speech off for the run, the setting kept"
wait_quiet
stop_speechd "$(spawned_pid)"
block_speechd   # neither a connection nor a new service gets in
key Tab
sleep 3
key Tab
sleep 1
lines=$(grep -c "speech is unavailable (speech-dispatcher stopped answering)" "$WORK/game.log")
[ "$lines" = 1 ] || fail "expected one stderr line saying speech stopped, found $lines: $(cat "$WORK/game.log")"
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" speech)" = 1 ] ||
  fail "the settings file no longer keeps speech on"
click 52 732     # the map
click 855 605    # home
quick_save
expect_saved currentlocation 3 "after travelling home with speech gone"
close_game

step "the first V with no service to answer: not available, and nothing kept"
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=50 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
: >"$WORK/game.log"
start_game
click 60 180   # Play: the casino
key v
sleep 3
grep -q "speech is unavailable (speech-dispatcher cannot be reached)" "$WORK/game.log" ||
  fail "the game did not find that no speech service answers: $(cat "$WORK/game.log")"
[ "$(python3 "$E2E_DIR/vlm.py" get "$WORK/game/settings.vlm" speech 2>/dev/null)" = 1 ] &&
  fail "speech was turned on and kept with no service to answer"
close_game
unblock_speechd

step "the game in Czech asks speech-dispatcher for Czech"
rm -f "$SPEECHD_DIR/speechd.sock" "$SPEECHD_DIR/pid/speech-dispatcher.pid"   # left by the killed ones
start_speechd
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=50 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
python3 "$E2E_DIR/vlm.py" write "$WORK/game/settings.vlm" speech=1
LANG=cs_CZ.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= start_game
click 60 180   # Play: the casino
wait_quiet
grep -q "SET SELF LANGUAGE cs" "$SPEECHD_LOG" || fail "speech-dispatcher was never asked for Czech"
level=$(level_after_key Tab 3)
echo "   Tab in Czech: loudest $level"
louder "$level" $HEARD || fail "Tab in Czech was not heard (loudest $level)"
close_game

step "without libspeechd: said once on stderr, and the game plays"
# Hiding the library needs mounts of the test's own; a chroot whose root is no mount point
# cannot have them (unshare cannot make its mounts private), and there this step is skipped.
if ! unshare -m true 2>/dev/null; then
  echo "   skipped: this root cannot have mounts of its own (unshare -m fails)"
  pass "speech heard on Tab and V, silent when off (the step without libspeechd skipped here)"
fi
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=50 currentlocation=6 inv_count=0 loc_count=0 fullscreen=0
python3 "$E2E_DIR/vlm.py" write "$WORK/game/settings.vlm" speech=1
: >"$WORK/game.log"
LIBRARY=$(readlink -f /usr/lib/x86_64-linux-gnu/libspeechd.so.2)
(cd "$WORK/game" && exec unshare -m sh -c 'mount --bind /dev/null "$1" && exec ./indebt' sh "$LIBRARY" \
  >>"$WORK/game.log" 2>&1) &
GAME_PID=$!
wait_for_window
key v
click 60 180     # Play: the casino
click 52 732     # the map
click 855 605    # home
quick_save
expect_saved currentlocation 3 "after travelling home without speech"
lines=$(grep -c "speech is unavailable" "$WORK/game.log")
[ "$lines" = 1 ] || fail "expected one line on stderr saying speech is unavailable, found $lines: $(cat "$WORK/game.log")"
close_game

pass "speech heard on Tab and V, silent when off; without libspeechd the game plays"
