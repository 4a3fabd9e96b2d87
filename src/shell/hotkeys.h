// F2 quick save, F3 quick load, F11 the stored fullscreen setting, M, - and + the sound; each
// confirms itself in the notification log. Run once per frame by the main loop, after the music.
// The game's menu runs the very same actions from its buttons.
#pragma once

void HandleHotkeys();

// F2: saves, and says so when it worked (a failed save is told of by the shell).
void QuickSave();
// F3: loads, and says so when it worked; the menu, if open, closes to show the loaded game.
void QuickLoad();
// F11: flips the stored fullscreen setting and says which it is now; the window follows it at
// the end of the frame's hotkeys.
void FlipFullscreen();
