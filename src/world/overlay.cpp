// The screen-space half of every frame outside the mini-games: the title screen, the credits,
// or in the world the intro, the map and the status display.
#include "shell/game_state.h"
#include "world.h"
#include "world_screens.h"

void UpdateDrawOverlay() {
    // The mode is read once: a button that changes it leaves the rest of this frame as it began.
    switch (player.gameMode) {
        case MENU:
            UpdateDrawMainMenu();
            break;
        case WORLD:
            // Intro screen, map icon or map.
            UpdateDrawWorldOverlay();
            // Money and debt, over the map too, once the intro is behind.
            if (player.currentLocation != INTRO) DrawStatusDisplay();
            break;
        case CREDITS:
            UpdateDrawCredits();
            break;
    }
}
