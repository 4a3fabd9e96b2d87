// The location scene: the place the player is at, drawn in world space under the overlay. Every
// place is a table (scene_*.cpp) run by the one scene runner below.
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/speech.h"
#include "world.h"
#include "world_screens.h"

// Layout is given in screen pixels; the corner moves into the world, the size stays.
static Rectangle ToWorld(Rectangle screenRect) {
    const Vector2 corner = GetScreenToWorld2D(Vector2{screenRect.x, screenRect.y}, worldCamera);
    return Rectangle{corner.x, corner.y, screenRect.width, screenRect.height};
}

static bool GuardHolds(SceneGuard guard) {
    if (mapOpen) return true;
    switch (guard) {
        case SceneGuard::MAP_OPEN:
            return false;
        case SceneGuard::MAP_OPEN_OR_ANY_MINI_GAME:
            return activeMiniGame != NONE;
        case SceneGuard::MAP_OPEN_OR_SLOTS:
            return activeMiniGame == SLOTS;
    }
    return false;
}

void UpdateDrawScene(const Scene& scene) {
    // The mouse, once for the whole scene.
    const Vector2 mouse = GetMousePosition();

    // The place's name, to be said on arriving; a map or mini-game over it says its own.
    SayScreen(Tr(scene.name));

    // Background, the character who always stands there, then the guard.
    DrawTextureWhole(*scene.background, ToWorld(WholeWindow()));
    const bool hasCharacter = scene.character != nullptr;
    if (hasCharacter && scene.characterShown == CharacterShown::ALWAYS)
        DrawTextureWhole(*scene.character, ToWorld(scene.characterRect));
    const Vector2 worldMouse = GetScreenToWorld2D(mouse, worldCamera);
    if (GuardHolds(scene.guard)) return;
    if (hasCharacter && scene.characterShown == CharacterShown::WHILE_LIVE)
        DrawTextureWhole(*scene.character, ToWorld(scene.characterRect));

    // A click does not end the frame: the later hotspots are still tested.
    for (const SceneHotspot& hotspot : scene.hotspots) {
        const int result = HotspotState(ToWorld(hotspot.rect), worldMouse);
        if (result == HOTSPOT_HOVER) DrawSceneLabel(Tr(hotspot.label), worldMouse);
        if (result == HOTSPOT_CLICKED) hotspot.action();
    }
}

void UpdateDrawLocationScene() {
    // The intro's call, one of the six places, or nothing for an unknown place.
    switch (player.currentLocation) {
        case INTRO:
            UpdateIntroCall();
            break;
        case WORK:
            UpdateDrawScene(WORK_SCENE);
            break;
        case HOME:
            UpdateDrawScene(HOME_SCENE);
            break;
        case ALLEY:
            UpdateDrawScene(ALLEY_SCENE);
            break;
        case ABANDONED_HOUSE:
            UpdateDrawScene(ABANDONED_HOUSE_SCENE);
            break;
        case CASINO:
            UpdateDrawScene(CASINO_SCENE);
            break;
        case KULT:
            UpdateDrawScene(KULT_SCENE);
            break;
    }
}
