#!/usr/bin/env bash
# The browser build's frame rate and CPU on the title screen, in Debian's headless Chromium.
# Needs dist/web and Debian's chromium: scripts/web/build.sh --test-tools. Prints figures only.
#   scripts/bench/web.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
[ -s dist/web/index.html ] || { echo "no dist/web: run scripts/web/build.sh --test-tools" >&2; exit 1; }
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "no chromium: run scripts/web/build.sh --test-tools" >&2; exit 1; }
work=$(mktemp -d /tmp/indebt-web-bench-XXXXXX)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout 300 python3 -m http.server --bind 127.0.0.1 --directory dist/web "$port" >"$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
timeout 240 node "$root/scripts/web/bench.js" \
  "http://127.0.0.1:$port/index.html" "$work" "${1:-20}"
