// The loading mark: a page fetches most pictures and sounds after the game has started, and a
// screen whose files are not all in yet waits behind a small mark instead of showing a gap.
#pragma once

// Whether every picture, sound and music of the screen the player is on has arrived: the
// title, the credits, the intro's call, or a place of the world with its map and the open
// mini-game. Always true on the desktop.
bool ScreenFilesReady();

// A small ring of dots turning at the window's centre, in screen space, over black.
void DrawLoadingMark();
