#!/usr/bin/env bash
# The browser build in a portal's frame sandboxed without its origin (scripts/web/test_sandbox.py):
# the question, the title, a walk to a place, and one line saying the page keeps nothing.
source "$(dirname "$0")/lib.sh" "$@"
run_web_test test_sandbox.py "the page in a sandboxed frame"
