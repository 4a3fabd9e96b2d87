#!/usr/bin/env bash
# The page's texts by navigator.languages (page_texts_test.js), on the shell the build writes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v node >/dev/null || { echo "FAIL: no node to run the page's script: run scripts/setup.sh test"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xgettext --from-code=UTF-8 --keyword=N_ --keyword=Tr --keyword=NC_:1c,2 -o "$work/indebt.pot" \
  $(cd "$root" && ls src/*/*.cpp scripts/web/loader.js | sed "s|^|$root/|")
cmake -DMSGFMT=msgfmt -DMSGCMP=msgcmp -DPOT="$work/indebt.pot" -DPO_FILES="$root/po/cs.po" \
  -DOUT="$work/catalogue.cpp" -DSHELL_IN="$root/scripts/web/shell.html" -DSHELL_OUT="$work/shell.html" \
  -P "$root/tools/po_to_cpp.cmake" >/dev/null
node "$root/scripts/web/page_texts_test.js" "$work/shell.html" "$root/scripts/web/loader.js"
