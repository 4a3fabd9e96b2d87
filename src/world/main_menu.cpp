// The title screen: the game's first screen. "Play" enters the world where the player left it,
// "Credits" shows the credits, "Quit" ends the program after this frame; "Esc: menu" opens the
// game's menu, as Esc does.
#include "shell/assets.h"
#include "shell/game_menu.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/speech.h"
#include "world.h"
#include "world_screens.h"

static constexpr Rectangle TITLE_RECT = {20, 20, 300, 150};
static constexpr Rectangle PLAY_BUTTON = {20, 160, 80, 40};
static constexpr Rectangle CREDITS_BUTTON = {120, 160, 80, 40};
static constexpr Rectangle QUIT_BUTTON = {220, 160, 80, 40};
static constexpr Rectangle QZ_RECT = {20, 500, 700, 300};
// A button under the others, so that a new player learns where the rest of the game's settings
// and its controls are: it says the key, and a click on it opens the menu too.
static const char* const MENU_KEY_MARK = N_("Esc: menu");
static constexpr Rectangle MENU_KEY_TAG = {20, 212, 120, 28};
static const char* const SCREEN_NAME = N_("In Debt. the title screen.");  // said on arriving

void UpdateDrawMainMenu() {
    // Backdrop and title.
    DrawTextureWhole(texMenu, WholeWindow());
    DrawTextureWhole(texTitle, TITLE_RECT);
    SayScreen(Tr(SCREEN_NAME));
    // The buttons fire on release.
    if (SpokenButton(PLAY_BUTTON, Tr("Play"))) player.gameMode = WORLD;
    if (SpokenButton(CREDITS_BUTTON, Tr("Credits"))) player.gameMode = CREDITS;
    if (SpokenButton(QUIT_BUTTON, Tr("Quit"))) quitRequested = true;
    // Its release is spent on opening the menu, so it does not fire the "Resume" it lights.
    if (SpokenButton(MENU_KEY_TAG, Tr(MENU_KEY_MARK))) {
        SpendPress();
        OpenGameMenu();
    }
    // The frame still finishes after "Quit".
    DrawTextureWhole(texQz, QZ_RECT);
}
