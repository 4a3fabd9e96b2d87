# The wife's call captioned, and the map that shows where to click, through the real window:
# the ring's caption, then her lines one after another at the bottom of the screen while her
# voice plays; none with captions turned off in the settings; then each place's marker on the
# map, on its click spot, and a click on it leads there.
# A screenshot of each screen stays in the test's folder when something fails.
source "$(dirname "$0")/lib.sh" "$@"

# The band the captions are drawn in, along the bottom of the window below the phone.
CAPTION_BAND=1280x70+0+725
# The map's markers: a point in each click spot, the spot's top edge, its location id, its name.
MARKERS=(
  "35 141 130 7 kult"
  "136 633 618 1 work"
  "994 210 204 6 casino"
  "480 427 418 5 abandoned_house"
  "846 607 599 3 home"
  "1150 681 673 4 alley"
)
HALO=255,250,240

# The share of bright (text) pixels in the caption band of a picture.
caption_ink() { convert "$1" -crop "$CAPTION_BAND" +repage -colorspace Gray -threshold 60% -format '%[fx:mean]' info:; }
# A short fingerprint of the caption band, the same for the same caption.
caption_print() { convert "$1" -crop "$CAPTION_BAND" +repage -colorspace Gray -threshold 60% -scale 64x4! gray:- | md5sum | cut -c1-12; }
has_ink() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.002 else 1)" "$1"; }

# Plays the call, looking at the caption band about three times a second until the intro's
# text shows; prints one fingerprint per look that shows a caption.
watch_call() {  # SHOT_PREFIX
  local n=0 picture
  for _ in $(seq 120); do
    picture=$(grab "$1_$n")
    # The phone fills the middle of the window until the call ends.
    [ "$(convert "$picture" -crop 600x250+300+460 -format '%[fx:mean>0.02]' info:)" = 0 ] && return 0
    has_ink "$(caption_ink "$picture")" && caption_print "$picture"
    n=$((n + 1))
    sleep 0.3
  done
}

# --- Captions on, as in a fresh game: the ring's caption, then a line of hers, each shot.
new_game_folder
save_file sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0
start_game
click "${PLAY[@]}"
move 640 790
shot=$(screenshot captions_ring) || exit 1
has_ink "$(caption_ink "$shot")" || fail "no caption at the bottom while the phone rings ($shot)"
ring=$(caption_print "$shot")
prints=$(watch_call on)
seen=$(grep -v "^$ring$" <<<"$prints" | uniq | wc -l)
# Eight lines in about twenty seconds: even a busy machine's looks catch several of them.
[ "$seen" -ge 3 ] || fail "the call showed only $seen different captions after the ring: $(echo $prints)"
close_game

# --- Captions turned off in the settings: the same call shows none.
new_game_folder
save_file sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0
python3 "$E2E_DIR/vlm.py" write "$WORK/game/settings.vlm" captions=0
start_game
click "${PLAY[@]}"
move 640 790
shot=$(screenshot captions_off) || exit 1
has_ink "$(caption_ink "$shot")" && fail "a caption shows with captions off ($shot)"
prints=$(watch_call off)
[ -z "$prints" ] || fail "captions showed during the call with captions off"
close_game

# --- The map: each marker sits on its spot (its middle is none of the streets' or roofs'
# colours), whole, in its white halo above its dark rim, and a click on it travels there.
new_game_folder
save_file sawWarning=1 health=100 debt=100000 cash=50 currentlocation=1 inv_count=0 loc_count=0 fullscreen=0
start_game
click "${PLAY[@]}"
for marker in "${MARKERS[@]}"; do
  read -r x y top id name <<<"$marker"
  click "${MAP_ICON[@]}"
  move 640 790
  shot=$(screenshot "map_$name") || exit 1
  middle=$(pixel "$shot" "$x" "$y")
  case "$middle" in 234,223,196 | 255,250,240 | 216,201,166 | 221,208,176 | 0,0,0)
    fail "the map shows no marker at $name's spot ($x, $y is $middle, $shot)" ;;
  esac
  halo=$(pixel "$shot" "$x" $((top - 4)))
  [ "$halo" = "$HALO" ] || fail "$name's marker is not whole in its halo ($x, $((top - 4)) is $halo, $shot)"
  click "$x" "$y"
  quick_save
  expect_saved currentlocation "$id" "after a click on the $name marker"
done
close_game

pass "captions of the call, none when off, and every map marker on its spot"
