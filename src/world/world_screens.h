// What the world's own files share behind world.h: the screens the overlay switches between,
// the intro's two halves, and the one scene runner that every place is a table for.
#pragma once

#include <span>

#include "platform/platform.h"

// Title screen and credits, run by the overlay in MENU and CREDITS.
void UpdateDrawMainMenu();
void UpdateDrawCredits();

// The intro call: its sound sequence runs as the scene of INTRO, its screen in the overlay.
void UpdateIntroCall();
void UpdateDrawIntroScreen();

// The wife's lines as the call's captions show them, each from the second of her call (from
// the start of its sound) it begins at.
struct CallCaption {
    double startSeconds;
    const char* text;
};
extern const std::span<const CallCaption> CALL_CAPTIONS;

// A place's clickable area, in screen pixels of the window; the runner moves it to the world.
struct SceneHotspot {
    Rectangle rect;
    const char* label;
    void (*action)();
};

enum class CharacterShown {
    ALWAYS,      // drawn before the guard, even under the map
    WHILE_LIVE,  // drawn only when the scene's hotspots are live
};

// What makes a place ignore its hotspots (it is never clickable under the map).
enum class SceneGuard {
    MAP_OPEN,
    MAP_OPEN_OR_ANY_MINI_GAME,
    MAP_OPEN_OR_SLOTS,
};

struct Scene {
    const char* name;  // said on arriving
    const Texture2D* background;
    const Texture2D* character;  // nullptr: nobody stands here
    Rectangle characterRect;
    CharacterShown characterShown;
    SceneGuard guard;
    std::span<const SceneHotspot> hotspots;
};

// One frame of a place: background, character, guard, then each hotspot in table order.
void UpdateDrawScene(const Scene& scene);

extern const Scene WORK_SCENE;
extern const Scene HOME_SCENE;
extern const Scene ALLEY_SCENE;
extern const Scene ABANDONED_HOUSE_SCENE;
extern const Scene CASINO_SCENE;
extern const Scene KULT_SCENE;
