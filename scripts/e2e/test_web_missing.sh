#!/usr/bin/env bash
# The browser build with two assets answered 404 (scripts/web/test_missing.py): the rest arrive,
# and the page's line and the screen that needs one name it.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_missing.py "files that keep failing"
