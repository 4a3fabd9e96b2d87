#!/usr/bin/env bash
# The sound controls in the browser build: scripts/web/test_sound.py drives the page in Debian's
# headless Chromium and reads its audio state. dist/web is made by scripts/web/build.sh
# (./test.sh runs it first); without it this test says so and passes, as there is nothing to test.
source "$(dirname "$0")/lib.sh" "$@"

ROOT=$(cd "$E2E_DIR/../.." && pwd)
DIST=$ROOT/dist/web
for file in index.html index.js.gz index.wasm.gz files.js; do
  if [ ! -s "$DIST/$file" ]; then
    echo "SKIPPED: dist/web/$file is missing: run scripts/web/build.sh --test-tools first"
    rm -rf "$WORK"
    exit 0
  fi
done
/usr/bin/python3 -c "import selenium" 2>/dev/null && [ -x /usr/bin/chromedriver ] ||
  fail "no python3-selenium or chromium-driver: run scripts/web/build.sh --test-tools"

timeout 300 /usr/bin/python3 "$ROOT/scripts/web/test_sound.py" "$DIST" "$WORK" || fail "the page's sound (see above)"
pass "the page's sound follows M, - and +, the tab and the focus, and is kept across a reload"
