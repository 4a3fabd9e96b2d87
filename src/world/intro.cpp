// The intro call: the phone rings, the wife speaks, then a text says why the player cannot go
// home. Space on the text starts the game proper at work with the new-game money. The flags
// stay set for the whole run, so a second intro skips straight to the text. Unless the player
// turned them off, captions at the bottom of the screen say the ring and each of her lines as
// she says it.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/sound_settings.h"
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

// Her lines as assets-src/sounds/wife.txt has them, each from the second of the call it begins
// at (tools/make_sounds.sh leads with 0.3 s of line noise, then each line and its pause); a
// line stays up until the next begins, the last until she hangs up.
static constexpr CallCaption CALL_LINES[] = {
    {0.30, N_("Oh, so now you pick up the phone.")},
    {2.95, N_("The bank called. Again!")},
    {5.10, N_("Do you know how deep in debt we are? Because of you!")},
    {8.20, N_("I am done with your excuses.")},
    {10.57, N_("You are not coming home. Not tonight, not ever,")},
    {13.87, N_("until every last cent of that debt is paid.")},
    {16.94, N_("Find a way to get rid of it!")},
    {18.76, N_("Goodbye.")},
};
const std::span<const CallCaption> CALL_CAPTIONS = CALL_LINES;
static const char* const RING_CAPTION = N_("[the phone rings]");
static constexpr int CAPTION_SIZE = 24;
static constexpr float CAPTION_BOTTOM_GAP = 30.0f;  // from the text's foot to the window's bottom
static constexpr float CAPTION_PADDING = 8.0f;      // of the dark band round the text
static constexpr Color CAPTION_BAND = {0, 0, 0, 200};

static double dialogueStartTime = 0.0;
static const char* captionSaid = nullptr;  // the caption last said aloud, so each is said once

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
        captionSaid = nullptr;
        return;
    }
    // Let it ring out.
    if (IsSoundPlaying(sndRing)) return;
    // Then the wife, once.
    if (!dialogueStarted) {
        PlaySound(sndWifeDialogue);
        dialogueStarted = true;
        dialogueStartTime = GetTime();
        return;
    }
    // When she is done, the text.
    if (!IsSoundPlaying(sndWifeDialogue)) introTextShown = true;
}

// What the call says at this moment: the ring, her line, or nothing (before her first line).
static const char* CurrentCaption() {
    if (!dialogueStarted) return ringStarted && IsSoundPlaying(sndRing) ? RING_CAPTION : nullptr;
    if (!IsSoundPlaying(sndWifeDialogue)) return nullptr;
    const double seconds = GetTime() - dialogueStartTime;
    const char* caption = nullptr;
    for (const CallCaption& line : CALL_CAPTIONS)
        if (seconds >= line.startSeconds) caption = line.text;
    return caption;
}

// Centred at the bottom on a dark band, and said aloud once as it appears.
static void DrawCaption() {
    const char* const caption = CurrentCaption();
    if (caption == nullptr) return;
    const char* const shown = Tr(caption);
    const float width = static_cast<float>(MeasureText(shown, CAPTION_SIZE));
    const float x = (static_cast<float>(GetScreenWidth()) - width) / 2.0f;
    const float y = static_cast<float>(GetScreenHeight()) - CAPTION_BOTTOM_GAP - CAPTION_SIZE;
    DrawRectangleRec(Rectangle{x - CAPTION_PADDING, y - CAPTION_PADDING, width + 2.0f * CAPTION_PADDING,
                               CAPTION_SIZE + 2.0f * CAPTION_PADDING},
                     CAPTION_BAND);
    DrawText(shown, static_cast<int>(x), static_cast<int>(y), CAPTION_SIZE, WHITE);
    if (caption != captionSaid) SayText(shown);
    captionSaid = caption;
}

// The phone during the call, with its captions, then the text; Space on the text moves the player to work.
void UpdateDrawIntroScreen() {
    if (!introTextShown) {
        DrawTextureWhole(texPhone, PHONE_RECT);
        SayScreen(Tr(CALL_NAME));
        if (captionsOn) DrawCaption();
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
