// What the world's tests share: a started game, a way to stand at a place past the intro, and
// lookups in the current frame's draws.
#pragma once

#include <string>
#include <vector>

#include "minigames/minigames.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "test_support.h"
#include "world/world.h"

// Where world (0, 0) sits on screen.
inline constexpr float CAMERA_X = 640.0f;
inline constexpr float CAMERA_Y = 400.0f;

inline Vector2 Centre(Rectangle r) { return Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }
inline Rectangle ToWorld(Rectangle r) { return Rectangle{r.x - CAMERA_X, r.y - CAMERA_Y, r.width, r.height}; }

inline void ExpectRect(Rectangle actual, Rectangle expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// The first draw of this kind and name in the current frame, or nullptr.
inline const fake::Draw* Find(fake::DrawKind kind, const std::string& name) {
    const int index = fake::DrawIndex(kind, name);
    return index < 0 ? nullptr : &fake::Draws()[index];
}

// Pictures drawn in world space this frame, in order.
inline std::vector<std::string> WorldTextures() {
    std::vector<std::string> files;
    for (const fake::Draw& draw : fake::Draws())
        if (draw.kind == fake::DrawKind::TEXTURE && draw.world) files.push_back(draw.name);
    return files;
}

class WorldTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
    }

    // A fresh game, nothing open, every sound of the case before ended.
    void FreshGame() {
        ResetGameState();
        ResetMiniGames();
        notifications.clear();
        quitRequested = false;
        mapOpen = false;
        activeMiniGame = NONE;
        fake::SetTime(GetTime() + 10.0);
    }

    // In the world at a place, the call long over, nothing open.
    void At(LocationId where) {
        player.gameMode = WORLD;
        player.currentLocation = where;
        ringStarted = dialogueStarted = introTextShown = true;
        mapOpen = false;
        activeMiniGame = NONE;
    }
};
