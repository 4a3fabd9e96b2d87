// The intro call: the phone rings, the wife speaks, then a text says why the player cannot go
// home. Space on the text starts the game proper at work with the new-game money. The flags
// stay set for the whole run, so a second intro skips straight to the text.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/speech.h"
#include "world.h"
#include "world_screens.h"

static constexpr Rectangle PHONE_RECT = {300, 20, 600, 700};
static constexpr Vector2 INTRO_TEXT_POSITION = {20, 300};
static const char* const INTRO_TEXT =
    N_("your wife doesnt want you home until youl get rid of this debt\n"
       "youre in 10k debt and to beat this game you have to find a way to get rid of it\n"
       "(sorry for tts i cant voice act for shit)\n"
       "press space to continue");
static const char* const CALL_NAME = N_("a phone call.");  // said as the phone starts ringing

// The text says 10k; the debt really is one hundred thousand.
static constexpr int32_t NEW_GAME_HEALTH = 100;
static constexpr int32_t NEW_GAME_DEBT = 100000;
static constexpr int32_t NEW_GAME_CASH = 50;

// Runs as the scene of INTRO and draws nothing. A sound that failed to load never reports
// playing, so each missing one just skips its wait.
void UpdateIntroCall() {
    // Ring once.
    if (!ringStarted) {
        PlaySound(sndRing);
        ringStarted = true;
        return;
    }
    // Let it ring out.
    if (IsSoundPlaying(sndRing)) return;
    // Then the wife, once.
    if (!dialogueStarted) {
        PlaySound(sndWifeDialogue);
        dialogueStarted = true;
        return;
    }
    // When she is done, the text.
    if (!IsSoundPlaying(sndWifeDialogue)) introTextShown = true;
}

// The phone during the call, then the text; Space on the text moves the player to work.
void UpdateDrawIntroScreen() {
    if (!introTextShown) {
        DrawTextureWhole(texPhone, PHONE_RECT);
        SayScreen(Tr(CALL_NAME));
        return;
    }
    DrawGameText(Tr(INTRO_TEXT), INTRO_TEXT_POSITION, WHITE);
    SayScreen(Tr(INTRO_TEXT));
    if (IsKeyPressed(KEY_SPACE)) {
        player.health = NEW_GAME_HEALTH;
        player.debt = NEW_GAME_DEBT;
        player.cash = NEW_GAME_CASH;
        player.currentLocation = WORK;
    }
}
