#!/usr/bin/env bash
# The page's speech, in Debian's headless Chromium through python3-selenium and chromium-driver
# (scripts/web/test_speech.py): what the page hands speechSynthesis on a walk by keys is what
# the frame-level test says for the same walk. dist/web is made by scripts/web/build.sh;
# without it this test says so and passes without running.
source "$(dirname "$0")/lib.sh" "$@"

ROOT=$(cd "$E2E_DIR/../.." && pwd)
DIST=$ROOT/dist/web
LIMIT_SECONDS=300

for file in index.html index.js index.wasm.gz index.data.gz; do
  if [ ! -s "$DIST/$file" ]; then
    rm -rf "$WORK"
    echo "SKIP: no dist/web/$file: run scripts/web/build.sh first to test the page's speech"
    exit 0
  fi
done
/usr/bin/python3 -c "import selenium" 2>/dev/null ||
  fail "no python3-selenium: install Debian's python3-selenium and chromium-driver"
[ -x /usr/bin/chromedriver ] || fail "no /usr/bin/chromedriver: install Debian's chromium-driver"

timeout "$LIMIT_SECONDS" /usr/bin/python3 "$ROOT/scripts/web/test_speech.py" "$DIST" "$WORK" ||
  fail "the page did not say what the frame-level test says"
pass "the page's speech"
