// The game's menu: Esc, or a gamepad's B, opens it over whatever screen is showing, and Esc,
// B or "Resume" close it. While it is open the world stands still beneath it.
#pragma once

// Whether it is open, and showing the controls card, are gameMenuOpen and controlsCardShown
// (game_state.h).

// Esc or B opens or closes the menu, and the game's time stands still while it is open. Run
// first in the frame, before anything reads its input, so that a frame with the menu open runs
// nothing of the world.
void HandleMenuKey();
// The menu, or its controls card, over the finished picture, its buttons live. Nothing while
// the menu is closed.
void UpdateDrawGameMenu();
// Closing lets the game's time go on from the next frame, where it stood.
void OpenGameMenu();
void CloseGameMenu();
