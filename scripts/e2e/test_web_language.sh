#!/usr/bin/env bash
# The browser build in the browser's language (scripts/web/test_language.py): a browser set to
# Czech gets the Czech title screen, one set to English the English one.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_language.py "the page in the browser's language"
