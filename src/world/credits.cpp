// The credits screen, reached from the title screen or by winning; "Go Back" returns to the
// title screen.
#include <string>

#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/speech.h"
#include "world.h"
#include "world_screens.h"

static constexpr Rectangle GO_BACK_BUTTON = {20, 20, 80, 40};
static constexpr Vector2 CREDITS_POSITION = {20, 100};
static const char* const CREDITS_TEXT =
    N_("Programming : Marrowick\nArt : Marrowick\n\nTools :\nVellum, SDL2, SDL2_mixer, SDL2_image");
static const char* const SCREEN_NAME = N_("the credits.");  // said on arriving, before the names

void UpdateDrawCredits() {
    // Backdrop.
    DrawTextureWhole(texMenu, WholeWindow());
    SayScreen(std::string(Tr(SCREEN_NAME)) + "\n" + Tr(CREDITS_TEXT));
    // Back to the title screen.
    if (SpokenButton(GO_BACK_BUTTON, Tr("Go Back"))) player.gameMode = MENU;
    // The names.
    DrawGameText(Tr(CREDITS_TEXT), CREDITS_POSITION, BLACK);
}
