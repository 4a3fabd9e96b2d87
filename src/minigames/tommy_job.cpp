// Tommy's job at the cult headquarters: a knife follows the pointer and stabs while the button
// is held, one stab per play of the knife and the cry. Opened by "start job for mr tommy";
// "Back" pays 2.5 per stab.
#include <cmath>
#include <string>

#include "minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "world/world.h"

static constexpr float FIGURE_SCALE = 0.5f;  // of the picture's own size
static constexpr float KNIFE_SCALE = 0.25f;
static constexpr Color FIGURE_TINT = {128, 128, 128, 255};
static constexpr double PAY_PER_STAB = 2.5;
static constexpr float CRY_VOLUME = 0.3f;
static constexpr int BONUS_CHANCE_MAX = 2;  // a bonus when a draw from 0..2 gives 2
static constexpr int BONUS_MIN = 50;
static constexpr int BONUS_MAX = 100;
static const char* const BONUS_TEXT = N_("tommy gave you a bonus of ");
static constexpr float SCORE_FONT_SIZE = 24.0f;
static constexpr float SCORE_SPACING = 0.5f;
static constexpr Vector2 SCORE_AT = {200.0f, NOTIFICATION_LOG_BOTTOM + 4.0f};  // clear of the log's lines

int tommyScore = 0;

void ResetTommyJob() { tommyScore = 0; }

// cash + 2.5 per stab, truncated. Doubles hold every such sum exactly, where 32-bit floats
// would lose whole dollars on large fortunes; the result saturates at the int32 limits.
static int32_t PaidCash(int32_t cash, int stabs) {
    const double total = std::trunc(static_cast<double>(cash) + PAY_PER_STAB * stabs);
    return AddMoney(cash, static_cast<int64_t>(total) - cash);
}

void UpdateDrawTommyJob() {
    // "Back" pays the stabs.
    if (BackButton()) {
        activeMiniGame = NONE;
        player.cash = PaidCash(player.cash, tommyScore);
        tommyScore = 0;
        return;
    }

    // Basement, the grey figure standing centred on the play area's floor, the knife
    // whose lower-right corner sits at the pointer.
    BeginPlayAreaClip();
    DrawTextureWhole(texBasement, PLAY_AREA);
    const float fw = texStandingMale3.width * FIGURE_SCALE;
    const float fh = texStandingMale3.height * FIGURE_SCALE;
    const Rectangle figure = {(PLAY_AREA.width - fw) * 0.5f + PLAY_AREA.x,
                              PLAY_AREA.y + PLAY_AREA.height - fh, fw, fh};
    DrawSprite(texStandingMale3, figure, Vector2{0.0f, 0.0f}, FIGURE_TINT);
    const Rectangle knife = FollowPointer(texKnive.width * KNIFE_SCALE, texKnive.height * KNIFE_SCALE);
    DrawSprite(texKnive, knife, Vector2{knife.width * 0.5f, knife.height * 0.5f}, WHITE);

    // A stab wherever the pointer is, once both sounds have ended.
    if (IsMouseButtonDown(MOUSE_BUTTON_LEFT) && !IsSoundPlaying(sndKnive) && !IsSoundPlaying(sndMalePain)) {
        tommyScore += 1;
        PlaySound(sndKnive);
        SetSoundVolume(sndMalePain, CRY_VOLUME);
        ReseedFromClock();
        SetSoundPitch(sndMalePain, static_cast<float>(GetRandomValue(0, 1)));
        PlaySound(sndMalePain);
        if (GetRandomValue(0, BONUS_CHANCE_MAX) == BONUS_CHANCE_MAX) {
            const int bonus = GetRandomValue(BONUS_MIN, BONUS_MAX);
            PushNotification(Tr(BONUS_TEXT) + std::to_string(bonus) + "$");
            player.cash = AddMoney(player.cash, bonus);
        }
    }

    // The score, inside the clip at the play area's left edge, below the log's lines.
    DrawTextPro(GetFontDefault(), ScoreText(tommyScore).c_str(), SCORE_AT, Vector2{0.0f, 0.0f}, 0.0f,
                SCORE_FONT_SIZE, SCORE_SPACING, WHITE);
    EndScissorMode();
}
