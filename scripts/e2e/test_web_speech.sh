#!/usr/bin/env bash
# The page's speech (scripts/web/test_speech.py): what the page hands speechSynthesis on a walk
# by keys is what the frame-level test says for the same walk.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_speech.py "the page's speech"
