#!/usr/bin/env bash
# Sets up, builds and starts the game. The game runs in build/game/, where its save file and
# screenshots land.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINDEBT_ASSETS=ON -DINDEBT_TESTS=OFF -DINDEBT_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target indebt assets
cd build/game
exec ./indebt
