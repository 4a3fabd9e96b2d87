// The loading mark: a page fetches most pictures and sounds after the game has started. While
// the screen the player is on still waits for one of its files, the frame shows a small ring of
// dots turning on black instead, and that screen's rules wait too; the frame its last file
// arrives in, the screen goes on by itself. The files each screen needs are listed here.
#include "loading.h"

#include <cmath>
#include <initializer_list>

#include "shell/assets.h"
#include "shell/game.h"
#include "shell/game_state.h"

static constexpr int MARK_DOTS = 8;
static constexpr float MARK_RADIUS = 18.0f;
static constexpr float DOT_RADIUS = 3.0f;
static constexpr float TURNS_PER_SECOND = 1.0f;
static constexpr float PI = 3.14159265f;
static constexpr Color DOT_DIM = {96, 94, 0, 255};

static bool Ready(std::initializer_list<Texture2D> textures, std::initializer_list<Sound> sounds = {},
                  std::initializer_list<Music> music = {}) {
    for (const Texture2D& texture : textures)
        if (!IsAssetReady(texture)) return false;
    for (const Sound& sound : sounds)
        if (!IsAssetReady(sound)) return false;
    for (const Music& stream : music)
        if (!IsAssetReady(stream)) return false;
    return true;
}

static bool PlaceReady(LocationId place) {
    switch (place) {
        case INTRO:
            return Ready({texPhone}, {sndRing, sndWifeDialogue});
        case WORK:
            return Ready({texFactory});
        case HOME:
            return Ready({texBar, texStandingMale1});
        case ALLEY:
            return Ready({texAlley, texCop1});
        case ABANDONED_HOUSE:
            return Ready({texAbandonedHouse, texStandingMale2});
        case CASINO:
            return Ready({texCasino});
        case KULT:
            return Ready({texScientologyHq, texScientologist});
    }
    return true;
}

static bool MiniGameReady(MiniGameId game) {
    switch (game) {
        case NONE:
            return true;
        case SLOTS:
            return Ready({texSlots1, texSlots2}, {sndSpin});
        case PACKAGING:
            return Ready({texTable, texBaggie, texHeroine}, {sndPlastic});
        case HEAT_STREAK:
            return Ready({texCop2, texCop3, texCop4, texGunViewModel},
                         {sndGunshot, sndFemalePain, sndMalePain});
        case TOMMY_JOB:
            return Ready({texBasement, texKnive, texStandingMale3}, {sndKnive, sndMalePain});
        case WORK_SHIFT:
            return Ready({texFactoryBackground, texBox}, {sndSelect});
    }
    return true;
}

bool ScreenFilesReady() {
    switch (player.gameMode) {
        case MENU:
            return Ready({texMenu, texTitle, texQz}, {}, {musMenuTheme});
        case CREDITS:
            return Ready({texMenu}, {}, {musMenuTheme});
        case WORLD:
            break;
    }
    // The call has no map and plays before the world's ambience is wanted; every place after
    // it has both.
    if (player.currentLocation == INTRO) return PlaceReady(INTRO);
    return Ready({texMap, texVeryRealisticMap}, {}, {musAmbience}) && PlaceReady(player.currentLocation) &&
           MiniGameReady(activeMiniGame);
}

void DrawLoadingMark() {
    const int lit = static_cast<int>(GetTime() * TURNS_PER_SECOND * MARK_DOTS) % MARK_DOTS;
    for (int dot = 0; dot < MARK_DOTS; ++dot) {
        const float angle = 2.0f * PI * static_cast<float>(dot) / MARK_DOTS;
        const int x = SCREEN_WIDTH / 2 + static_cast<int>(std::lround(MARK_RADIUS * std::sin(angle)));
        const int y = SCREEN_HEIGHT / 2 - static_cast<int>(std::lround(MARK_RADIUS * std::cos(angle)));
        DrawCircle(x, y, DOT_RADIUS, dot == lit ? YELLOW : DOT_DIM);
    }
}
