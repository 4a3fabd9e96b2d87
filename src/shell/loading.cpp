// The loading mark: a page fetches most pictures and sounds after the game has started. While
// the screen the player is on still waits for one of its files, the frame shows a small ring of
// dots turning on black instead, and that screen's rules wait too; the frame its last file
// arrives in, the screen goes on by itself. A file the page has asked for several times without
// getting it is named under the mark, so the player knows what the wait is for. The files each
// screen needs are listed here.
#include "loading.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "shell/assets.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/language.h"

static constexpr int MARK_DOTS = 8;
static constexpr float MARK_RADIUS = 18.0f;
static constexpr float DOT_RADIUS = 3.0f;
static constexpr float TURNS_PER_SECOND = 1.0f;
static constexpr float PI = 3.14159265f;
static constexpr Color DOT_DIM = {96, 94, 0, 255};
static constexpr int MISSING_FONT_SIZE = 20;
static constexpr int MISSING_GAP = 24;  // between the ring and the line under it
static const char* const MISSING_TEXT = N_("could not load %s; still trying.");

static std::string missingFile;  // the first of the screen's files that keeps failing, if any

// Not ready: remembers the file's name when it keeps failing.
template <typename Asset>
static bool Arrived(const Asset& asset) {
    if (IsAssetReady(asset)) return true;
    const char* missing = MissingAssetFile(asset);
    if (missing != nullptr && missingFile.empty()) missingFile = missing;
    return false;
}

static bool Ready(std::initializer_list<Texture2D> textures, std::initializer_list<Sound> sounds = {},
                  std::initializer_list<Music> music = {}) {
    bool ready = true;
    for (const Texture2D& texture : textures) ready = Arrived(texture) && ready;
    for (const Sound& sound : sounds) ready = Arrived(sound) && ready;
    for (const Music& stream : music) ready = Arrived(stream) && ready;
    return ready;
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
    missingFile.clear();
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
    if (missingFile.empty()) return;
    char line[256];
    std::snprintf(line, sizeof line, Tr(MISSING_TEXT), missingFile.c_str());
    const int y = SCREEN_HEIGHT / 2 + static_cast<int>(MARK_RADIUS) + MISSING_GAP;
    DrawText(line, (SCREEN_WIDTH - MeasureText(line, MISSING_FONT_SIZE)) / 2, y, MISSING_FONT_SIZE, YELLOW);
}
