// The packaging job at the abandoned house: drag a baggie onto the heroin with the button
// held to fill it. Opened by the door's "start job"; "Back" pays the packets.
#include <string>

#include "minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "world/world.h"

static constexpr float HEROIN_SCALE = 0.25f;  // of the picture's own size
static constexpr float BAGGIE_SCALE = 0.25f;
static constexpr int PAY_PER_PACKET = 2;
static constexpr int BONUS_CHANCE_MAX = 2;  // a bonus when a draw from 0..2 gives 2
static constexpr int BONUS_MIN = 10;
static constexpr int BONUS_MAX = 30;
static const char* const BONUS_TEXT = N_("your boss has given you an bonus of : ");
static constexpr int SCORE_X = 210;
static constexpr int SCORE_Y = NOTIFICATION_LOG_BOTTOM + 4;  // clear of the log's lines
static constexpr int SCORE_FONT_SIZE = 24;

int packagingScore = 0;
bool heroinPlaced = false;
Rectangle heroinRect = {0.0f, 0.0f, 0.0f, 0.0f};

void ResetPackagingJob() {
    packagingScore = 0;
    heroinPlaced = false;
    heroinRect = Rectangle{0.0f, 0.0f, 0.0f, 0.0f};
}

// A random spot for the heroin inside the play area; x is drawn before y.
static void PlaceHeroin() {
    const float right = PLAY_AREA.x + PLAY_AREA.width;
    const float bottom = PLAY_AREA.y + PLAY_AREA.height;
    heroinRect.x = static_cast<float>(
        GetRandomValue(static_cast<int>(PLAY_AREA.x), static_cast<int>(right - heroinRect.width)));
    heroinRect.y = static_cast<float>(
        GetRandomValue(static_cast<int>(PLAY_AREA.y), static_cast<int>(bottom - heroinRect.height)));
}

void UpdateDrawPackagingJob() {
    // "Back" pays 2 per packet; the heroin stays where it lies.
    if (BackButton()) {
        activeMiniGame = NONE;
        player.cash = AddMoney(player.cash, static_cast<int64_t>(PAY_PER_PACKET) * packagingScore);
        packagingScore = 0;
        return;
    }

    // Size and first spot, once per run of the program.
    if (!heroinPlaced) {
        heroinRect.width = texHeroine.width * HEROIN_SCALE;
        heroinRect.height = texHeroine.height * HEROIN_SCALE;
        PlaceHeroin();
        heroinPlaced = true;
    }

    // Table and heroin.
    BeginPlayAreaClip();
    DrawTextureWhole(texTable, PLAY_AREA);
    DrawTextureWhole(texHeroine, heroinRect);
    MarkClickable(heroinRect);

    // The baggie follows the pointer.
    const Rectangle bagRect = FollowPointer(texBaggie.width * BAGGIE_SCALE, texBaggie.height * BAGGIE_SCALE);
    DrawTextureWhole(texBaggie, bagRect);

    // Filling: overlapping, the plastic sound over, and the button held (not just pressed).
    if (CheckCollisionRecs(bagRect, heroinRect) && !IsSoundPlaying(sndPlastic) &&
        IsMouseButtonDown(MOUSE_BUTTON_LEFT)) {
        PlaySound(sndPlastic);
        packagingScore += 1;
        PlaceHeroin();
        ReseedFromClock();
        if (GetRandomValue(0, BONUS_CHANCE_MAX) == BONUS_CHANCE_MAX) {
            const int bonus = GetRandomValue(BONUS_MIN, BONUS_MAX);
            player.cash = AddMoney(player.cash, bonus);
            PushNotification(Tr(BONUS_TEXT) + std::to_string(bonus) + "$");
        }
    }

    // The score stands outside the clip.
    EndScissorMode();
    DrawText(ScoreText(packagingScore).c_str(), SCORE_X, SCORE_Y, SCORE_FONT_SIZE, WHITE);
}
