// The mini-game frame: runs the open mini-game over the world once per frame, says its goal
// as it opens and its result as it closes, and the pieces every mini-game shares (exit button,
// pointer-following sprites, the play-area clip, the score text, the reseeding rule).
#include <string>

#include "minigames.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/speech.h"

static const char* const UNKNOWN_MINI_GAME = N_("mini game not defined");
static constexpr int UNASSIGNED_ID = 2;  // never given to a mini-game

// The jobs' exit button: 100 pixels in from the window's bottom-right corner.
static constexpr float BACK_INSET = 100.0f;
static constexpr float BUTTON_WIDTH = 80.0f;
static constexpr float BUTTON_HEIGHT = 40.0f;
static const char* const BACK_TEXT = N_("Back");

static const char* const SCORE_PREFIX = N_("score : ");

// What each mini-game says for a player who cannot see it: its goal while it is open (said as
// it opens), and as it closes the money it brought, or for the slots the money left.
struct SpokenMiniGame {
    MiniGameId id;
    const char* goal;
    const char* resultStart;
    bool saysCashLeft;
};
static constexpr SpokenMiniGame SPOKEN[] = {
    {SLOTS,
     N_("the slot machine. click the machine to spin: a win doubles your money, a loss takes half of it. "
        "Close leaves."),
     N_("you leave the slot machine with "), true},
    {WORK_SHIFT,
     N_("the work shift. red items fall: catch them in the box, which follows the pointer left and right, "
        "a dollar each. one item missed ends the shift."),
     N_("the shift is over: you earned "), false},
    {PACKAGING,
     N_("the packaging job. hold the button with the baggie on the heroin to fill a packet, two dollars "
        "each, "
        "paid by Back."),
     N_("the job is over: you earned "), false},
    {HEAT_STREAK,
     N_("the heat streak. a cop shows up: shoot him within a second, Tab jumps to him. five dollars a hit, "
        "paid by Back or when one gets away."),
     N_("the streak is over: you earned "), false},
    {TOMMY_JOB, N_("tommy's job. hold the button to stab, two and a half dollars a stab, paid by Back."),
     N_("the job is over: you earned "), false},
};
static const char* const RESULT_END = " $.";

// The mini-game open at the last frame, and the money when it opened.
static MiniGameId lastOpen = NONE;
static int32_t cashAtOpening = 0;

static const SpokenMiniGame* SpokenFor(MiniGameId id) {
    for (const SpokenMiniGame& spoken : SPOKEN)
        if (spoken.id == id) return &spoken;
    return nullptr;
}

// A change of mini-game: the result of the one that closed, then the money counted from now.
static void SayOpeningAndClosing() {
    if (activeMiniGame == lastOpen) return;
    if (const SpokenMiniGame* closed = SpokenFor(lastOpen)) {
        const int64_t amount = closed->saysCashLeft ? player.cash : int64_t{player.cash} - cashAtOpening;
        SayText(Tr(closed->resultStart) + std::to_string(amount) + RESULT_END);
    }
    lastOpen = activeMiniGame;
    cashAtOpening = player.cash;
}

void UpdateDrawMiniGame() {
    // What closed since the last frame, and the goal of the one open, over its place's name.
    SayOpeningAndClosing();
    if (const SpokenMiniGame* open = SpokenFor(activeMiniGame)) SayScreen(Tr(open->goal));

    // Read the id and run its game; 0 and the never-assigned 2 run nothing.
    switch (static_cast<int>(activeMiniGame)) {
        case NONE:
        case UNASSIGNED_ID:
            return;
        case SLOTS:
            UpdateDrawSlots();
            return;
        case PACKAGING:
            UpdateDrawPackagingJob();
            return;
        case HEAT_STREAK:
            UpdateDrawHeatStreak();
            return;
        case TOMMY_JOB:
            UpdateDrawTommyJob();
            return;
        case WORK_SHIFT:
            UpdateDrawWorkShift();
            return;
        default:
            PushNotification(Tr(UNKNOWN_MINI_GAME));
            return;
    }
}

void ResetMiniGames() {
    lastOpen = NONE;
    cashAtOpening = 0;
    ResetWorkShift();
    ResetPackagingJob();
    ResetHeatStreak();
    ResetTommyJob();
}

bool BackButton() {
    const Rectangle bounds = {GetScreenWidth() - BACK_INSET, GetScreenHeight() - BACK_INSET, BUTTON_WIDTH,
                              BUTTON_HEIGHT};
    return SpokenButton(bounds, Tr(BACK_TEXT));
}

Rectangle FollowPointer(float w, float h) {
    const Vector2 mouse = GetMousePosition();
    const float right = PLAY_AREA.x + PLAY_AREA.width;
    const float bottom = PLAY_AREA.y + PLAY_AREA.height;
    return Rectangle{Clamp(mouse.x - w / 2.0f, PLAY_AREA.x, right - w),
                     Clamp(mouse.y - h / 2.0f, PLAY_AREA.y, bottom - h), w, h};
}

void DrawSprite(Texture2D texture, Rectangle dest, Vector2 origin, Color tint) {
    const Rectangle source = {0.0f, 0.0f, static_cast<float>(texture.width),
                              static_cast<float>(texture.height)};
    DrawTexturePro(texture, source, dest, origin, 0.0f, tint);
}

void BeginPlayAreaClip() {
    BeginScissorMode(static_cast<int>(PLAY_AREA.x), static_cast<int>(PLAY_AREA.y),
                     static_cast<int>(PLAY_AREA.width), static_cast<int>(PLAY_AREA.height));
}

std::string ScoreText(int score) { return Tr(SCORE_PREFIX) + std::to_string(score); }

void ReseedFromClock() { SetRandomSeed(static_cast<unsigned int>(GetTime())); }
