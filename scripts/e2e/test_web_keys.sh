#!/usr/bin/env bash
# The browser build by keyboard alone (scripts/web/test_keys.py): the question, Play, the call,
# the map and the slot machine, each step read back from the save the page keeps.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_keys.py "the page by keyboard alone"
