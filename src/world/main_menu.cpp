// The title screen: the game's first screen. "Play" enters the world where the player left it,
// "Credits" shows the credits, "Quit" ends the program after this frame; a mark says that Esc
// opens the game's menu.
#include "shell/assets.h"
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
// A mark under the buttons, so that a new player learns where the rest of the game's settings
// and its controls are: a tag like the buttons, that only tells.
static const char* const MENU_KEY_MARK = N_("Esc: menu");
static constexpr Rectangle MENU_KEY_TAG = {20, 212, 120, 28};
static constexpr int MENU_KEY_MARK_SIZE = 20;
static constexpr Color TAG_COLOR = {30, 30, 30, 255};                     // the buttons' own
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
    DrawRectangleRec(MENU_KEY_TAG, TAG_COLOR);
    const int markWidth = MeasureText(Tr(MENU_KEY_MARK), MENU_KEY_MARK_SIZE);
    DrawText(Tr(MENU_KEY_MARK), static_cast<int>(MENU_KEY_TAG.x + (MENU_KEY_TAG.width - markWidth) / 2),
             static_cast<int>(MENU_KEY_TAG.y + (MENU_KEY_TAG.height - MENU_KEY_MARK_SIZE) / 2),
             MENU_KEY_MARK_SIZE, WHITE);
    // The frame still finishes after "Quit".
    DrawTextureWhole(texQz, QZ_RECT);
}
