#!/usr/bin/env bash
# Sets up, builds and runs every test: unit and frame-level tests in the release build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the store's fuzz run, and the
# end-to-end runs of the real game under Xvfb. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"
root=$(pwd)
bash scripts/setup.sh test || exit 1

jobs=$(nproc)
failed=0

echo "== release build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=ON -DINDEBT_TESTS=ON -DINDEBT_BENCH=ON >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1

# The browser build, which the web end-to-end test serves; a failure leaves no dist/web and
# that test says so.
echo "== browser build"
bash scripts/web/build.sh --test-tools || failed=1

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DINDEBT_SANITIZE=ON -DINDEBT_ASSETS=OFF -DINDEBT_E2E_TESTS=OFF -DINDEBT_BENCH=OFF >/dev/null || exit 1
cmake --build build-asan -j"$jobs" --target indebt_tests || exit 1

# The Windows zip and the test program built for Windows, which the e2e_windows test runs under
# Wine. A failed build leaves no zip, and that test then says so.
echo "== windows build"
bash scripts/windows/build.sh --tests || failed=1

# The Debian package, which the deb_package and e2e_deb tests check and install. A failed build
# leaves no package, and those tests then say so.
echo "== debian package"
bash scripts/deb/build.sh || failed=1

# The end-to-end tests need an X server: start one unless a display is already given.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  for n in $(seq 90 120); do
    # An X server in another root of this machine shows only as its abstract socket.
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null && continue
    display=":$n"
    break
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
export SDL_AUDIODRIVER=dummy

echo "== sanitizer run (unit and frame-level tests)"
(cd build-asan && ctest --output-on-failure -j"$jobs") || failed=1

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz run"
  bash scripts/fuzz.sh || failed=1
fi

echo "== release run (all tests, end to end included)"
(cd build && ctest --output-on-failure -j1) || failed=1

exit $failed
