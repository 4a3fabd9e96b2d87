// The casino's slot machine: a click on the machine doubles the cash or takes half of it (at
// least 10). Opened by "Open slots UI" with money in hand; closed by "Close".
#include <cstdio>
#include <string>

#include "minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/speech.h"
#include "world/world.h"

static constexpr Rectangle MACHINE_RECT = {300.0f, 50.0f, 600.0f, 700.0f};
static const char* const SPIN_LABEL = N_("Spin!");
static constexpr int SPIN_MIN_CASH = 10;  // a spin needs more than this
static constexpr int MIN_LOSS = 10;
static constexpr int WIN = 1;  // a draw from 0..1
static const char* const WIN_TEXT = N_("youve won (your money was doubled)");
static const char* const LOSS_TEXT = N_("you lost youve lost ");
static constexpr float CLOSE_X = 160.0f;
static constexpr float CLOSE_INSET = 100.0f;  // from the window's bottom
static constexpr float CLOSE_WIDTH = 80.0f;
static constexpr float CLOSE_HEIGHT = 40.0f;
static const char* const CLOSE_TEXT = N_("Close");

// One coin flip, settled in the frame of the click. Money is counted exactly in integers and
// saturates at the int32 limits, so doubling a large fortune cannot wrap around.
static void Spin() {
    PlaySound(sndSpin);
    ReseedFromClock();
    if (GetRandomValue(0, 1) == WIN) {
        player.cash = AddMoney(player.cash, player.cash);
        PushNotification(Tr(WIN_TEXT));
        return;
    }
    const int32_t half = player.cash / 2;
    const int32_t loss = (half < MIN_LOSS) ? MIN_LOSS : half;
    player.cash = AddMoney(player.cash, -static_cast<int64_t>(loss));
    char amount[32];
    std::snprintf(amount, sizeof amount, "%f", static_cast<double>(loss));
    PushNotification(Tr(LOSS_TEXT) + std::string(amount) + "$");
}

void UpdateDrawSlots() {
    // The spinning picture for as long as the spin sound plays.
    DrawTextureWhole(IsSoundPlaying(sndSpin) ? texSlots2 : texSlots1, MACHINE_RECT);

    // The machine is the hotspot; a click spins when there is money and no spin running.
    const int s = HotspotState(MACHINE_RECT, Vector2{0.0f, 0.0f});
    if (s == HOTSPOT_HOVER) DrawHoverLabel(Tr(SPIN_LABEL));
    if (s == HOTSPOT_CLICKED && player.cash > SPIN_MIN_CASH && !IsSoundPlaying(sndSpin)) Spin();

    // "Close" pays nothing: the spins already moved the money.
    const Rectangle close = {CLOSE_X, GetScreenHeight() - CLOSE_INSET, CLOSE_WIDTH, CLOSE_HEIGHT};
    if (SpokenButton(close, Tr(CLOSE_TEXT))) activeMiniGame = NONE;
}
