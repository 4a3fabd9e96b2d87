// The world's screen-space layer: the intro screen while at INTRO, then the "open Map" icon,
// or the city map with its six destinations and "Back". A destination closes the map at once;
// the new place shows from the next frame, since the scene is drawn before this.
#include "minigames/minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/speech.h"
#include "world.h"
#include "world_screens.h"

static constexpr Rectangle MAP_ICON_RECT = {20, 700, 64, 64};
static const char* const MAP_ICON_LABEL = N_("open Map");
static const char* const MAP_NAME = N_("the map of the city.");  // said on opening it
static constexpr float BACK_BUTTON_RIGHT_GAP = 100;              // from the window's right edge
static constexpr float BACK_BUTTON_Y = 740;
static constexpr float BUTTON_WIDTH = 80;
static constexpr float BUTTON_HEIGHT = 40;

struct MapDestination {
    Rectangle rect;
    const char* label;
    LocationId target;
};

// Tested in this order. The work spot really is 5 pixels wide.
static constexpr MapDestination DESTINATIONS[] = {
    {{21, 130, 29, 23}, N_("Go to Kult"), KULT},
    {{134, 618, 5, 31}, N_("Go to work"), WORK},
    {{984, 204, 20, 13}, N_("Go to casino"), CASINO},
    {{469, 418, 22, 19}, N_("Go to abandoned house"), ABANDONED_HOUSE},
    {{842, 599, 26, 12}, N_("Go Home"), HOME},
    {{1138, 673, 24, 17}, N_("Go to an alley"), ALLEY},
};

static constexpr Vector2 MOUSE = {0, 0};

// Opening the map closes a running mini-game at once, without its exit payout.
static void UpdateDrawMapIcon() {
    DrawTextureWhole(texMap, MAP_ICON_RECT);
    const int result = HotspotState(MAP_ICON_RECT, MOUSE);
    if (result == HOTSPOT_HOVER) DrawHoverLabel(Tr(MAP_ICON_LABEL));
    if (result == HOTSPOT_CLICKED) {
        activeMiniGame = NONE;
        mapOpen = true;
    }
}

// Every destination is tested and drawn even after one was hit this frame.
static void UpdateDrawMap() {
    DrawTextureWhole(texVeryRealisticMap, WholeWindow());
    SayScreen(Tr(MAP_NAME));
    for (const MapDestination& destination : DESTINATIONS) {
        const int result = HotspotState(destination.rect, MOUSE);
        if (result == HOTSPOT_HOVER) DrawHoverLabel(Tr(destination.label));
        if (result == HOTSPOT_CLICKED) {
            player.currentLocation = destination.target;
            mapOpen = false;
            // Arriving at work means a fresh shift.
            if (destination.target == WORK) fallingItems.clear();
        }
    }
    const Rectangle back = {GetScreenWidth() - BACK_BUTTON_RIGHT_GAP, BACK_BUTTON_Y, BUTTON_WIDTH,
                            BUTTON_HEIGHT};
    if (SpokenButton(back, Tr("Back"))) mapOpen = false;
}

void UpdateDrawWorldOverlay() {
    // The intro screen; no map until the player has left INTRO.
    if (player.currentLocation == INTRO) {
        UpdateDrawIntroScreen();
        if (player.currentLocation == INTRO) return;
    }
    // The icon while the map is closed.
    if (!mapOpen) {
        UpdateDrawMapIcon();
        return;
    }
    // The map.
    UpdateDrawMap();
}
