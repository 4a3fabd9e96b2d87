#!/usr/bin/env bash
# The browser build's first and second visits from a portal's iframe at 20 Mbit/s (times to the
# question and the title, bytes), offline play, and its frame rate and CPU on the title screen,
# in Debian's headless Chromium.
# Needs dist/web, Debian's chromium and its driver: scripts/web/build.sh --test-tools. Prints
# figures only, then the sizes of the page, the Debian package and the Windows zip (sizes.sh).
#   scripts/bench/web.sh [SECONDS [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -s dist/web/index.html ] || { echo "no dist/web: run scripts/web/build.sh --test-tools" >&2; exit 1; }
[ -x /usr/bin/chromedriver ] || { echo "no chromedriver: run scripts/web/build.sh --test-tools" >&2; exit 1; }
work=$(mktemp -d /tmp/indebt-web-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
timeout 1200 /usr/bin/python3 scripts/web/bench.py dist/web "$work" "${1:-20}" "${2:-5}"
bash scripts/bench/sizes.sh
