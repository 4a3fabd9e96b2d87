// The title screen: the game's first screen. "Play" enters the world where the player left it,
// "Credits" shows the credits, "Quit" ends the program after this frame.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/speech.h"
#include "world.h"
#include "world_screens.h"

static constexpr Rectangle TITLE_RECT = {20, 20, 300, 150};
static constexpr Rectangle PLAY_BUTTON = {20, 160, 80, 40};
static constexpr Rectangle CREDITS_BUTTON = {120, 160, 80, 40};
static constexpr Rectangle QUIT_BUTTON = {220, 160, 80, 40};
static constexpr Rectangle QZ_RECT = {20, 500, 700, 300};
static const char* const SCREEN_NAME = "In Debt. the title screen.";  // said on arriving

void UpdateDrawMainMenu() {
    // Backdrop and title.
    DrawTextureWhole(texMenu, WholeWindow());
    DrawTextureWhole(texTitle, TITLE_RECT);
    SayScreen(SCREEN_NAME);
    // The buttons fire on release.
    if (SpokenButton(PLAY_BUTTON, "Play")) player.gameMode = WORLD;
    if (SpokenButton(CREDITS_BUTTON, "Credits")) player.gameMode = CREDITS;
    if (SpokenButton(QUIT_BUTTON, "Quit")) quitRequested = true;
    // The frame still finishes after "Quit".
    DrawTextureWhole(texQz, QZ_RECT);
}
