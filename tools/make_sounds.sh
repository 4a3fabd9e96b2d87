#!/usr/bin/env bash
# Makes one of the game's sounds or music tracks from its text sources.
#   make_sounds.sh NAME OUTPUT SOURCE_DIR
# NAME is the file name in the game's assets folder (ring.mp3, menutheme.mp3, ...); OUTPUT is
# where to write it; SOURCE_DIR is assets-src/sounds. Everything is synthesised here with sox,
# spoken by espeak-ng, scored in ABC and played by fluidsynth, and encoded by lame. Every step
# is repeatable (sox -R seeds its noise and dither), so the same sources give the same bytes.
set -euo pipefail

NAME=$1
OUTPUT=$2
SRC=$3

RATE=44100
EFFECT_PEAK_DB=-3     # effects are the loudest thing in the game
MUSIC_PEAK_DB=-12     # music sits well under the effects
AMBIENCE_PEAK_DB=-16  # noise is dense: a low peak already makes a full-sounding street
# The street holds next to nothing above 5 kHz (-59 dBFS against -31 for the whole): at 16 kHz
# in mu-law it is a sixth of the size of 44.1 kHz 16-bit PCM, differing from it by a signal 31 dB
# under its own level. Stereo stays: the two sides' noises differ, and mono is heard at once.
AMBIENCE_RATE=16000
SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# ---------------------------------------------------------------------------------------------
# Helpers
# ---------------------------------------------------------------------------------------------

# sox with repeatable noise and dither; any warning (above all "clipped") stops the build.
sx() {
    if ! sox -R -V2 "$@" 2>sox.err; then
        cat sox.err >&2
        return 1
    fi
    if [ -s sox.err ]; then
        echo "make_sounds.sh: $NAME: sox warned:" >&2
        cat sox.err >&2
        return 1
    fi
}

# Silence of the given length, in the working format (mono or stereo).
silence() { # out seconds [channels]
    sx -n -r $RATE -c "${3:-1}" -b 32 -e floating-point "$1" trim 0 "$2"
}

# Mixes files at full level each: mixdown out in1 vol1 in2 vol2 ...
mixdown() {
    local out=$1
    shift
    local args=()
    while [ $# -gt 0 ]; do
        args+=(-v "$2" "$1")
        shift 2
    done
    sx -m "${args[@]}" -b 32 -e floating-point "$out"
}

# Normalises to a peak level and writes the final file in the format of its extension.
finish() { # in peak_db
    local in=$1 peak=$2
    case "$OUTPUT" in
        *.wav) sx "$in" -b 16 -e signed-integer "$OUTPUT" gain -n "$peak" ;;
        *.mp3)
            sx "$in" -b 16 -e signed-integer final.wav gain -n "$peak"
            # The LAME tag stays: it tells decoders the padding to drop, so loops stay gapless.
            lame --quiet --noreplaygain -b "${MP3_KBPS:-128}" final.wav "$OUTPUT"
            ;;
        *) echo "make_sounds.sh: unknown format $OUTPUT" >&2; return 1 ;;
    esac
}

# A file of one sound built from segments laid one after the other.
concat() { # out in...
    local out=$1
    shift
    sx "$@" -b 32 -e floating-point "$out"
}

# Crossfades the last FADE seconds of a rendering of LENGTH + FADE seconds into its first FADE
# seconds, so that the result of LENGTH seconds plays in a loop with no seam.
loop_crossfade() { # in out length fade
    local in=$1 out=$2 length=$3 fade=$4
    local body
    body=$(calc "$length - $fade")
    sx "$in" head.wav trim 0 "$fade" fade q "$fade"
    sx "$in" tail.wav trim "$length" "$fade" fade q 0 "$fade" "$fade"
    mixdown seam.wav head.wav 1 tail.wav 1
    sx "$in" body.wav trim "$fade" "$body"
    concat "$out" seam.wav body.wav
}

# Writes a loop in the ambience's compact form: RATE samples a second, 8-bit mu-law, still a
# WAV file that SDL_mixer streams as music (it cannot stream ADPCM). The loop is resampled with
# a second of its own end before it and of its own start after it, then cut back to its exact
# length, so the filter sees the loop going round and the join stays as smooth as the rest.
compact_loop() { # in rate
    local in=$1 rate=$2 seconds frames
    seconds=$(soxi -D "$in")
    frames=$(($(soxi -s "$in") * rate / RATE))
    sx "$in" wrap_end.wav trim "$(calc "$seconds - 1")" 1
    sx "$in" wrap_start.wav trim 0 1
    concat wrapped.wav wrap_end.wav "$in" wrap_start.wav
    sx wrapped.wav -b 32 -e floating-point wrapped_rate.wav rate -v "$rate"
    sx wrapped_rate.wav -e mu-law -b 8 "$OUTPUT" trim "${rate}s" "${frames}s"
}

# Pads with silence or cuts to an exact length (two passes: sox's trim stops a chain before a
# pad in front of it has finished).
fit() { # in out seconds
    sx "$1" fit_padded.wav pad 0 "$3"
    sx fit_padded.wav "$2" trim 0 "$3"
}

# Arithmetic on decimals, done by awk: calc prints the value of an expression (^ is a power,
# log and sin as in C), holds tells whether a comparison is true.
calc() { awk "BEGIN { printf \"%.10f\", $1 }"; }
holds() { awk "BEGIN { exit !($1) }"; }

# Deterministic random numbers for placing crackles and clicks: awk with a fixed seed.
random_table() { # seed count -> count lines of a number in [0, 1)
    awk -v seed="$1" -v n="$2" 'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%.4f\n", rand() }'
}

# ---------------------------------------------------------------------------------------------
# Effects
# ---------------------------------------------------------------------------------------------

# The phone: the two-tone ring of a home phone in its cadence (0.4 on, 0.2 off, 0.4 on, 2.0 off),
# twice, then the handset is picked up.
sound_ring() {
    # One burst: 400 Hz and 450 Hz together, their beat makes the warble of a phone ringer.
    sx -n -r $RATE -c 1 -b 32 -e floating-point burst.wav \
        synth 0.4 sine 400 synth 0.4 sine mix 450 synth 0.4 sine amod 25 \
        gain -8 fade q 0.01 0.4 0.01 bandpass 700 1.2q
    silence gap_short.wav 0.2
    silence gap_long.wav 2.0
    silence gap_end.wav 0.25
    # The pick-up: a short knock of plastic.
    sx -n -r $RATE -c 1 -b 32 -e floating-point pickup.wav \
        synth 0.12 brownnoise synth 0.12 sine mix 180 gain -8 lowpass 1800 fade h 0.002 0.12 0.11 gain -6
    concat ring.wav burst.wav gap_short.wav burst.wav gap_long.wav \
        burst.wav gap_short.wav burst.wav gap_end.wav pickup.wav
    finish ring.wav $EFFECT_PEAK_DB
}

# The wife's call: her lines spoken one after the other, then through a telephone's narrow band
# with a faint line hiss, ended by the click of her hanging up.
sound_wife() {
    local n=0 parts=()
    while IFS= read -r line; do
        case "$line" in ''|'#'*) continue ;; esac
        local params=${line%%|*} words=${line#*|}
        local pitch speed pause
        read -r pitch speed pause <<<"$params"
        words=${words# }
        espeak-ng -v en+f3 -p "$pitch" -s "$speed" -a 170 -w "raw_$n.wav" "$words"
        sx "raw_$n.wav" -r $RATE -b 32 -e floating-point "line_$n.wav" gain -8 rate -v $RATE pad 0 "$pause"
        parts+=("line_$n.wav")
        n=$((n + 1))
    done <"$SRC/wife.txt"
    silence lead.wav 0.3
    concat voice.wav lead.wav "${parts[@]}"
    # A phone line: nothing under 300 Hz or over 3.4 kHz, a little grit and squash.
    sx voice.wav phone.wav gain -n -6 sinc 300-3400 overdrive 6 compand 0.01,0.2 -60,-60,-30,-18,0,-9 -3 \
        sinc 300-3400 gain -n -6
    local length
    length=$(soxi -D phone.wav)
    sx -n -r $RATE -c 1 -b 32 -e floating-point hiss.wav synth "$length" pinknoise gain -8 sinc 300-3400 gain -n -44
    mixdown call.wav phone.wav 1 hiss.wav 1
    sx -n -r $RATE -c 1 -b 32 -e floating-point hangup.wav \
        synth 0.08 brownnoise synth 0.08 sine mix 140 gain -8 sinc 300-3400 fade h 0.002 0.08 0.07 gain -10
    silence after.wav 0.15
    concat wife.wav call.wav hangup.wav after.wav
    # Nothing above the line's 3.4 kHz: 64 kbit/s of mono carries it as well as 128, at half the size.
    MP3_KBPS=64 finish wife.wav $EFFECT_PEAK_DB
}

# A gunshot: a sharp crack, a low thump and the short echo of an alley.
sound_gunshot() {
    sx -n -r $RATE -c 1 -b 32 -e floating-point crack.wav \
        synth 0.05 whitenoise gain -8 highpass 1200 fade h 0 0.05 0.048
    sx -n -r $RATE -c 1 -b 32 -e floating-point body.wav \
        synth 0.35 whitenoise gain -8 lowpass 2500 lowpass 2500 fade l 0 0.35 0.34 fade l 0 0.35 0.3
    sx -n -r $RATE -c 1 -b 32 -e floating-point thump.wav \
        synth 0.3 sine 120/38 fade l 0.003 0.3 0.29
    mixdown shot.wav crack.wav 0.6 body.wav 0.4 thump.wav 0.6
    silence shot_tail.wav 0.55
    concat shot_long.wav shot.wav shot_tail.wav
    sx shot_long.wav gunshot.wav gain -6 reverb 45 40 60 100 8 -4 fade 0 0.9 0.4
    finish gunshot.wav $EFFECT_PEAK_DB
}

# The slot machine: the reels whir and click, slowing down, then a bell says they stopped.
sound_spin() {
    local reel=1.75 stop=1.55
    # The clicks of the reel stops: one sharp tick each, further and further apart as the reels
    # run down (from 22 a second to 5).
    sx -n -r $RATE -c 1 -b 32 -e floating-point tick.wav \
        synth 0.006 whitenoise synth 0.006 sine mix 2300 gain -8 bandpass 2600 1.2q fade h 0 0.006 0.005
    local parts=() i=0 t=0 gap
    local -a r
    mapfile -t r < <(random_table 5 100)
    while holds "$t < $stop"; do
        gap=$(calc "0.04 + 0.17 * ($t / $stop)^3 - 0.006")
        sx tick.wav "tick_$i.wav" vol "$(calc "0.7 + ${r[i]} * 0.3")" pad 0 "$gap"
        parts+=("tick_$i.wav")
        t=$(calc "$t + $gap + 0.006")
        i=$((i + 1))
    done
    concat clicks.wav "${parts[@]}"
    # The whir of the motor and the reels, fading as they slow.
    sx -n -r $RATE -c 1 -b 32 -e floating-point whir.wav \
        synth $reel brownnoise synth $reel sawtooth amod 36:12 gain -8 bandpass 420 0.9q \
        fade q 0.08 $reel 0.5
    sx -n -r $RATE -c 1 -b 32 -e floating-point motor.wav \
        synth $reel sawtooth 95/55 gain -8 lowpass 400 highpass 40 fade q 0.08 $reel 0.6
    mixdown reels.wav clicks.wav 0.8 whir.wav 0.5 motor.wav 0.4
    # The bell: a bright ding of three partials, ringing out.
    sx -n -r $RATE -c 1 -b 32 -e floating-point ding.wav \
        synth 0.45 sine E6 synth 0.45 sine mix B6 synth 0.45 sine mix E7 fade l 0.002 0.45 0.43 gain -8
    silence ding_lead.wav $stop
    concat ding_late.wav ding_lead.wav ding.wav
    sx reels.wav reels_long.wav pad 0 0.3
    mixdown spin_mix.wav reels_long.wav 1 ding_late.wav 0.8
    sx spin_mix.wav spin.wav highpass 30 trim 0 2.0 fade h 0.005 2.0 0.05
    finish spin.wav $EFFECT_PEAK_DB
}

# A plastic bag crinkling: many tiny crackles of filtered noise, each at its own place,
# loudness and brightness.
sound_plastic() {
    local parts=() i=0 len=0.5
    local -a r
    mapfile -t r < <(random_table 17 200)
    local t=0
    while holds "$t < $len - 0.03"; do
        local k=$((i * 4))
        local dur gap centre vol
        dur=$(calc "0.004 + ${r[k]} * 0.014")
        # Crackles come in bursts: mostly close together, now and then a longer pause.
        gap=$(calc "0.001 - log(1 - ${r[k + 1]} * 0.999) * 0.008")
        centre=$(calc "2500 + ${r[k + 2]} * 5000")
        # Loudest in the middle of the squeeze.
        vol=$(calc "(0.35 + ${r[k + 3]} * 0.65) * (0.4 + 0.6 * sin(3.14159 * $t / $len))")
        sx -n -r $RATE -c 1 -b 32 -e floating-point "c_$i.wav" \
            synth "$dur" whitenoise gain -8 bandpass "$centre" 1.2q fade h 0.0005 "$dur" 0.003 vol "$vol" pad 0 "$gap"
        parts+=("c_$i.wav")
        t=$(calc "$t + $dur + $gap")
        i=$((i + 1))
    done
    concat crackles.wav "${parts[@]}"
    # A soft rustle under the crackles holds them together.
    local length
    length=$(soxi -D crackles.wav)
    sx -n -r $RATE -c 1 -b 32 -e floating-point rustle.wav \
        synth "$length" pinknoise gain -8 highpass 1500 fade q 0.05 "$length" 0.15 gain -26
    mixdown plastic.wav crackles.wav 1 rustle.wav 1
    finish plastic.wav $EFFECT_PEAK_DB
}

# The cries: a short cartoon "aah!" and "oww!", spoken and then bent down in pitch.
cry() { # which
    local line
    line=$(grep -E "^$1 " "$SRC/cries.txt")
    local params=${line%%|*} words=${line#*|}
    local who voice pitch speed bend
    read -r who voice pitch speed bend <<<"$params"
    words=${words# }
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -a 190 -w raw.wav "$words"
    local length
    sx raw.wav trimmed.wav silence 1 0.01 1% reverse silence 1 0.01 1% reverse
    length=$(soxi -D trimmed.wav)
    # bend works on whole frames: the padding lets it reach the end of the cry.
    sx trimmed.wav -r $RATE -b 32 -e floating-point cry.wav gain -10 rate -v $RATE pad 0 0.3 \
        bend 0.05,"$bend","$(calc "$length * 0.8")" \
        overdrive 4 reverb 20 50 40
    sx cry.wav cry_short.wav trim 0 "$(calc "$length + 0.12")" fade h 0.005 0 0.08
    finish cry_short.wav $EFFECT_PEAK_DB
}
sound_female_pain() { cry female; }
sound_male_pain() { cry male; }

# A knife: a quick swish through the air and a dull thud.
sound_knive() {
    # The swish: noise rising and falling in pitch while it swells and dies.
    sx -n -r $RATE -c 1 -b 32 -e floating-point swish_raw.wav \
        synth 0.2 whitenoise gain -8 bandpass 3000 2q
    sx swish_raw.wav swish.wav bend 0.01,700,0.09 bend 0,-900,0.09 fade q 0.12 0.2 0.08
    sx -n -r $RATE -c 1 -b 32 -e floating-point thud_tone.wav \
        synth 0.18 sine 150/55 fade l 0.002 0.18 0.17
    sx -n -r $RATE -c 1 -b 32 -e floating-point thud_noise.wav \
        synth 0.12 brownnoise gain -8 lowpass 900 fade h 0.001 0.12 0.11
    mixdown thud.wav thud_tone.wav 0.9 thud_noise.wav 0.7
    silence thud_lead.wav 0.17
    concat thud_late.wav thud_lead.wav thud.wav
    sx swish.wav swish_long.wav pad 0 0.2
    mixdown stab.wav swish_long.wav 0.6 thud_late.wav 1
    sx stab.wav knive.wav trim 0 0.4 fade 0 0.4 0.04
    finish knive.wav $EFFECT_PEAK_DB
}

# The catch: a short, bright blip rising by a fifth.
sound_select() {
    sx -n -r $RATE -c 1 -b 32 -e floating-point low.wav \
        synth 0.055 square A5 synth 0.055 sine mix A5 gain -8 lowpass 3000 fade q 0.003 0.055 0.01
    sx -n -r $RATE -c 1 -b 32 -e floating-point high.wav \
        synth 0.11 square E6 synth 0.11 sine mix E6 gain -8 lowpass 3000 fade l 0.003 0.11 0.1
    concat select.wav low.wav high.wav
    finish select.wav $EFFECT_PEAK_DB
}

# ---------------------------------------------------------------------------------------------
# Music
# ---------------------------------------------------------------------------------------------

# The menu theme: the ABC score played twice by a General MIDI band; the second pass, cut at
# its exact bar lines, already carries the first pass's ringing notes at its start, so its end
# runs straight into its beginning when it loops.
music_menutheme() {
    if [ ! -f "$SOUNDFONT" ]; then
        echo "make_sounds.sh: the General MIDI soundfont $SOUNDFONT is missing (timgm6mb-soundfont)" >&2
        return 1
    fi
    abc2midi "$SRC/menutheme.abc" -o theme.mid -silent >/dev/null
    # No reverb or chorus in the synth: the room is added by sox, the same every time.
    fluidsynth -ni -q -R 0 -C 0 -g 0.6 -r $RATE -T raw -O float -E little -F band.raw \
        "$SOUNDFONT" theme.mid >/dev/null 2>&1
    local bars bpm beats_per_bar length
    bars=$(sed -n 's/^% loop-bars: *//p' "$SRC/menutheme.abc")
    bpm=$(sed -n 's|^Q: *1/4=||p' "$SRC/menutheme.abc")
    beats_per_bar=$(sed -n 's|^M: *\([0-9]*\)/4.*|\1|p' "$SRC/menutheme.abc")
    length=$(calc "$bars * $beats_per_bar * 60 / $bpm")
    sx -t f32 -L -r $RATE -c 2 band.raw -b 32 -e floating-point roomy.wav gain -n -6 reverb 25 50 60 100 0 -2
    sx roomy.wav menutheme.wav trim "$length" "$length"
    MP3_KBPS=160 finish menutheme.wav $MUSIC_PEAK_DB
}

# A street at night: the low rumble of distant traffic, cars passing now and then and a siren
# far away; the end is crossfaded into the beginning so it loops without a seam.
music_ambience() {
    local length=40 fade=4
    local total=$((length + fade))
    # The rumble: brown noise under 250 Hz, slowly breathing.
    sx -n -r $RATE -c 2 -b 32 -e floating-point rumble.wav \
        synth $total brownnoise brownnoise gain -12 highpass 35 lowpass 300 tremolo 0.07 30 gain -n -14
    sx -n -r $RATE -c 2 -b 32 -e floating-point hum.wav \
        synth $total pinknoise pinknoise gain -12 bandpass 550 0.5q tremolo 0.13 40 gain -n -19
    local cars=()
    # Each car: start, duration, pan from, pan to, loudness.
    while read -r start dur vol; do
        local i=${#cars[@]}
        # A pass is a swell of road noise whose pitch falls as the car goes by.
        sx -n -r $RATE -c 1 -b 32 -e floating-point "car_raw_$i.wav" \
            synth "$dur" pinknoise synth "$dur" sawtooth mix 70/55 gain -12 bandpass 650 0.6q lowpass 2500 gain -n -3
        local half
        half=$(calc "$dur / 2")
        sx "car_raw_$i.wav" "car_$i.wav" gain -12 bend 0,-150,"$(calc "$dur * 0.9")" fade q "$half" "$dur" "$half" \
            fade q 0.5 "$dur" 0.5 vol "$vol" pad "$start" 0
        cars+=("car_$i.wav" 1)
    done <<'EOF'
2 6 0.6
11 5 0.45
19.5 7 0.7
27 5.5 0.5
34 6 0.55
EOF
    mixdown cars_mono.wav "${cars[@]}"
    fit cars_mono.wav cars_fit.wav $total
    # Heard a little more from the left, with the echo of the houses across the street.
    sx cars_fit.wav cars_wide.wav remix 1v0.6 1v0.4 echo 0.8 0.7 23 0.2
    # The siren: a far wail, rising and falling, muffled by the blocks between.
    local wails=()
    for k in 1 2 3 4; do
        sx -n -r $RATE -c 1 -b 32 -e floating-point "up_$k.wav" synth 1.3 sine 620:980
        sx -n -r $RATE -c 1 -b 32 -e floating-point "down_$k.wav" synth 1.3 sine 980:620
        wails+=("up_$k.wav" "down_$k.wav")
    done
    concat wail.wav "${wails[@]}"
    sx wail.wav siren_far.wav gain -8 lowpass 1500 reverb 70 50 100 fade q 3 10.4 3.5 vol 0.18 pad 22 \
        remix 1v0.4 1v0.6
    fit siren_far.wav siren.wav $total
    mixdown street.wav rumble.wav 1 hum.wav 1 cars_wide.wav 3 siren.wav 1.5
    loop_crossfade street.wav ambience.wav $length $fade
    sx ambience.wav ambience_level.wav gain -n $AMBIENCE_PEAK_DB
    compact_loop ambience_level.wav $AMBIENCE_RATE
}

case "$NAME" in
    ring.mp3) sound_ring ;;
    wifdialoguepeak.mp3) sound_wife ;;
    gunshot.wav) sound_gunshot ;;
    spin.mp3) sound_spin ;;
    plastic.wav) sound_plastic ;;
    female_pain.mp3) sound_female_pain ;;
    male_pain.wav) sound_male_pain ;;
    knive.wav) sound_knive ;;
    select.wav) sound_select ;;
    menutheme.mp3) music_menutheme ;;
    ambience.wav) music_ambience ;;
    *) echo "make_sounds.sh: no recipe for $NAME" >&2; exit 1 ;;
esac
