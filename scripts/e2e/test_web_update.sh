#!/usr/bin/env bash
# The browser build updated (scripts/web/test_update.py): a first build loaded whole, a second
# visited once online, then a visit offline that plays and saves the second.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_update.py "offline after an update"
