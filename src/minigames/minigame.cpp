// The mini-game frame: runs the open mini-game over the world once per frame, and the pieces
// every mini-game shares (exit button, pointer-following sprites, the play-area clip, the
// score text, the reseeding rule).
#include <string>

#include "minigames.h"
#include "shell/game_state.h"
#include "shell/notifications.h"

static const char* const UNKNOWN_MINI_GAME = "mini game not defined";
static constexpr int UNASSIGNED_ID = 2;  // never given to a mini-game

// The jobs' exit button: 100 pixels in from the window's bottom-right corner.
static constexpr float BACK_INSET = 100.0f;
static constexpr float BUTTON_WIDTH = 80.0f;
static constexpr float BUTTON_HEIGHT = 40.0f;
static const char* const BACK_TEXT = "Back";

static const char* const SCORE_PREFIX = "score : ";

void UpdateDrawMiniGame() {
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
            PushNotification(UNKNOWN_MINI_GAME);
            return;
    }
}

void ResetMiniGames() {
    ResetWorkShift();
    ResetPackagingJob();
    ResetHeatStreak();
    ResetTommyJob();
}

bool BackButton() {
    const Rectangle bounds = {GetScreenWidth() - BACK_INSET, GetScreenHeight() - BACK_INSET, BUTTON_WIDTH,
                              BUTTON_HEIGHT};
    return GuiButton(bounds, BACK_TEXT);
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

std::string ScoreText(int score) { return SCORE_PREFIX + std::to_string(score); }

void ReseedFromClock() { SetRandomSeed(static_cast<unsigned int>(GetTime())); }
