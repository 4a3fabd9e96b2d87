#!/usr/bin/env bash
# The browser build on a shared origin (scripts/web/test_names.py): two copies of the page in
# two folders keep their saves apart, take saves left under the old names once, and leave a
# stranger's /save database alone.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_names.py "two copies of the page on one origin and a stranger's /save"
