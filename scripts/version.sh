#!/usr/bin/env bash
# Prints the game's version: the one number in the top CMakeLists.txt's project(), which the
# package, the Windows zip's README.txt and the web page all show.
sed -n 's/^project(indebt VERSION \([0-9][0-9.]*\) .*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
