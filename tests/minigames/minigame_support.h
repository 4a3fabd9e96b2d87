// What the mini-game tests share: the exit buttons' centres, opening a game, and reading the
// current frame's record.
#pragma once

#include <algorithm>
#include <string>

#include "minigames/minigames.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "test_support.h"

inline constexpr Vector2 BACK_BUTTON = {1220.0f, 720.0f};  // the jobs' "Back"
inline constexpr Vector2 CLOSE_BUTTON = {200.0f, 720.0f};  // the slot machine's "Close"

class MiniGameTest : public GameTest {
protected:
    // Started and in the world at place, with the mini-game open (as its hotspot opens it).
    void StartAt(LocationId place, MiniGameId game) {
        Start();
        player.gameMode = WORLD;
        player.currentLocation = place;
        activeMiniGame = game;
    }
    // StartAt from nothing, for each case of a table: the fake layer, the record and the
    // mini-games all fresh, and the knife's sound long enough to outlast the case's frames.
    void RestartAt(LocationId place, MiniGameId game) {
        fake::Reset();
        ResetGameState();
        ResetMiniGames();
        fake::SetSoundDuration("assets/knive.wav", 100.0);
        StartAt(place, game);
    }
    void PressBack() { ClickAt(BACK_BUTTON.x, BACK_BUTTON.y); }
};

// Draws of the current frame of one kind and name.
inline int CountDraws(fake::DrawKind kind, const std::string& name) {
    int n = 0;
    for (const fake::Draw& draw : fake::Draws()) n += (draw.kind == kind && draw.name == name) ? 1 : 0;
    return n;
}

inline const fake::Draw* FindDraw(fake::DrawKind kind, const std::string& name) {
    const int i = fake::DrawIndex(kind, name);
    return i < 0 ? nullptr : &fake::Draws()[static_cast<size_t>(i)];
}

inline int CountAudio(fake::AudioKind kind, const std::string& name) {
    int n = 0;
    for (const fake::AudioEvent& event : fake::Audio())
        n += (event.kind == kind && event.name == name) ? 1 : 0;
    return n;
}

// After the button's label only the notification log may be drawn in this frame.
inline void ExpectNothingDrawnAfterButton(const std::string& label) {
    const auto& draws = fake::Draws();
    const int button = fake::DrawIndex(fake::DrawKind::TEXT, label);
    ASSERT_GE(button, 0) << "the button " << label << " was not drawn";
    for (size_t i = static_cast<size_t>(button) + 1; i < draws.size(); ++i) {
        const bool logLine =
            draws[i].kind == fake::DrawKind::TEXT &&
            std::find(notifications.begin(), notifications.end(), draws[i].name) != notifications.end();
        EXPECT_TRUE(logLine) << "drawn after " << label << ": " << draws[i].name;
    }
}
