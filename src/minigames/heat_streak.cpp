// The heat streak in the alley: a cop pops up in the strip across the lower screen and must be
// shot within one second; each hit brings the next. Opened by "Start heat streak"; closed by
// "Back" or when a cop survives his second, both paying the hits.
#include "minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "world/world.h"

static constexpr Rectangle STRIP = {0.0f, 400.0f, 1200.0f, 350.0f};
static constexpr int COP_KIND_MIN = 2;
static constexpr int COP_KIND_MAX = 4;
static constexpr float COP_SCALE = 0.35f;  // of the picture's own size
static constexpr float COP_SECONDS = 1.0f;
static constexpr int PAY_PER_HIT = 5;
static constexpr int CRY_FEMALE = 1;  // a draw from 1..4; 3 and 4 cry nothing
static constexpr int CRY_MALE = 2;
static constexpr int CRY_DRAW_MAX = 4;
static constexpr float GUN_HALF_WIDTH = 225.0f;
static constexpr float GUN_SIZE = 450.0f;
static constexpr Color GUN_TINT = {255, 255, 255, 128};
static constexpr int SCORE_X = 20;
static constexpr int SCORE_Y = NOTIFICATION_LOG_BOTTOM + 4;  // clear of the log's lines
static constexpr int SCORE_FONT_SIZE = 28;

int heatScore = 0;
bool copActive = false;
int copKind = COP_KIND_MIN;
Rectangle copRect = {0.0f, 0.0f, 0.0f, 0.0f};
float copTimeLeft = 0.0f;

void ResetHeatStreak() {
    heatScore = 0;
    copActive = false;
    copKind = COP_KIND_MIN;
    copRect = Rectangle{0.0f, 0.0f, 0.0f, 0.0f};
    copTimeLeft = 0.0f;
}

// The picture of each cop kind, from COP_KIND_MIN on.
static Texture2D* const COP_PICTURES[] = {&texCop2, &texCop3, &texCop4};

static Texture2D CopPicture() { return *COP_PICTURES[copKind - COP_KIND_MIN]; }

static void PayHits() {
    activeMiniGame = NONE;
    player.cash = AddMoney(player.cash, static_cast<int64_t>(PAY_PER_HIT) * heatScore);
    heatScore = 0;
}

void UpdateDrawHeatStreak() {
    // "Back" pays; the cop and his time left wait for the next opening.
    if (BackButton()) {
        PayHits();
        return;
    }

    // A new cop: kind, then x, then y, from the current sequence (no reseeding here).
    if (!copActive) {
        copKind = GetRandomValue(COP_KIND_MIN, COP_KIND_MAX);
        const Texture2D picture = CopPicture();
        const float width = picture.width * COP_SCALE;
        const float height = picture.height * COP_SCALE;
        const float right = STRIP.x + STRIP.width;
        const float bottom = STRIP.y + STRIP.height;
        const float x =
            static_cast<float>(GetRandomValue(static_cast<int>(STRIP.x), static_cast<int>(right - width)));
        float y =
            static_cast<float>(GetRandomValue(static_cast<int>(STRIP.y), static_cast<int>(bottom - height)));
        y = Clamp(y, STRIP.y, bottom - height);
        copRect = Rectangle{x, y, width, height};
        copActive = true;
        copTimeLeft = COP_SECONDS;
    }

    // The cop's second runs out: pay and close, but draw the rest of the frame.
    copTimeLeft -= GetFrameTime();
    if (copTimeLeft <= 0.0f) {
        PayHits();
        copActive = false;
    }

    // The cop and the shot, inside the strip.
    BeginScissorMode(static_cast<int>(STRIP.x), static_cast<int>(STRIP.y), static_cast<int>(STRIP.width),
                     static_cast<int>(STRIP.height));
    if (copActive) {
        DrawTextureWhole(CopPicture(), copRect);
        MarkClickable(copRect);
        if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && CheckCollisionPointRec(GetMousePosition(), copRect)) {
            copActive = false;
            heatScore += 1;
            PlaySound(sndGunshot);
            const int cry = GetRandomValue(CRY_FEMALE, CRY_DRAW_MAX);
            if (cry == CRY_FEMALE && !IsSoundPlaying(sndFemalePain)) PlaySound(sndFemalePain);
            if (cry == CRY_MALE && !IsSoundPlaying(sndMalePain)) PlaySound(sndMalePain);
        }
    }
    EndScissorMode();

    // The gun follows the pointer sideways, half transparent and unclipped.
    const Rectangle gun = {GetMousePosition().x - GUN_HALF_WIDTH, GetScreenHeight() - GUN_SIZE, GUN_SIZE,
                           GUN_SIZE};
    DrawSprite(texGunViewModel, gun, Vector2{0.0f, 0.0f}, GUN_TINT);

    // The score, below the log's lines.
    DrawText(ScoreText(heatScore).c_str(), SCORE_X, SCORE_Y, SCORE_FONT_SIZE, WHITE);
}
