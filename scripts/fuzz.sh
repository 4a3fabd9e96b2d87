#!/usr/bin/env bash
# Fuzzes the store and the save game (tools/fuzz_store.cpp) for about a minute with libFuzzer,
# under AddressSanitizer and UndefinedBehaviorSanitizer, from a small seed corpus made here.
# Prints the number of executions and the corpus size; exits non-zero on any finding.
# FUZZ_SECONDS changes the time.
#
# Files of up to 64 KiB: enough for thousands of records, so a load whose memory follows what
# a file announces rather than what it holds is found. The memory limits sit near what the
# program really needs (it peaks near 85 MB under the sanitizers, its freed memory quarantined
# briefly), and the target itself holds each load to a heap budget in proportion to the file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out"
rm -f "$out"/crash-* "$out"/timeout-* "$out"/oom-* "$out"/leak-*

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" tools/fuzz_store.cpp src/store/store.cpp src/store/save_game.cpp src/shell/game_state.cpp \
  -o "$out/fuzz_store"

# Seeds: each is the picking byte, then a file. A fresh store, the first-run save, a damaged
# length, an end mark, stray bytes, a foreign file, a record cut short.
corpus="$out/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
rec() { printf '\xff%s\xfe' "$1"; printf "\\x$(printf %02x ${#2})\\x00\\x00\\x00"; printf '%s' "$2"; }
printf '\x00' >"$corpus/empty"
printf '\x00VLM_' >"$corpus/magic"
{ printf '\x01VLM_'; for kv in sawWarning=1 health=0 debt=0 cash=0 currentlocation=0 inv_count=0 loc_count=0 fullscreen=0; do
  rec "${kv%%=*}" "${kv#*=}"; done; } >"$corpus/first-run"
{ printf '\x02VLM_'; rec inv_count 2; rec inv_0 7; rec inv_1 -8; rec loc_count 1; rec loc_0_v 1; rec loc_0_t 12; } >"$corpus/lists"
{ printf '\x03VLM_'; rec cash 50; printf '\xff''debt\xfe\xff\xff\xff\x7f12'; } >"$corpus/long-length"
{ printf '\x04VLM_'; rec a 1; printf '\xfd'; rec cash 9; } >"$corpus/end-mark"
{ printf '\x05VLM_\x80\x90'; rec cash 50; printf '\xc3\xfc'; rec inv_1 3; } >"$corpus/stray"
{ printf '\x06XLM_'; rec cash 50; } >"$corpus/foreign"
{ printf '\x08VLM_'; rec inv_1 one; rec inv_10 ten; printf '\xff''cash\xfe\x05\x00'; } >"$corpus/cut-short"
{ printf '\x0aVLM_'; rec sawWarning 1; rec inv_count 300; for i in $(seq 0 299); do rec "inv_$i" "$i"; done; } >"$corpus/long-list"

echo "fuzzing the store for ${seconds} s from $(ls "$corpus" | wc -l) seeds"
set +e
ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16} \
"$out/fuzz_store" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=160 -malloc_limit_mb=8 \
  -artifact_prefix="$out/" -print_final_stats=1 "$corpus" >"$out/fuzz.log" 2>&1
code=$?
set -e
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz.log")
peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$out/fuzz.log")
echo "fuzz: ${execs:-?} executions, corpus of $(ls "$corpus" | wc -l) inputs, peak ${peak:-?} MB, exit code $code"
if [ "$code" -ne 0 ]; then
  tail -n 60 "$out/fuzz.log"
  exit 1
fi
