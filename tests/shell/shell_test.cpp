// The spine: start-up, the frame order, the music rule, the catalogue and shutdown.
#include <algorithm>

#include "shell/assets.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "test_support.h"

using fake::AudioKind;
using fake::DrawKind;

// Drives the game through its start, frame and shutdown calls against a fake platform, then reads
// back what that platform recorded: files loaded and unloaded, draws, audio events and window
// state. Tests steer the game by writing shared globals such as player and quitRequested between
// frames, so a change shows only once the next Frame has run, while GameShouldRun can be asked
// directly. Start comes first in each test, after any setting of the fake that must affect
// loading.
TEST_F(GameTest, StartUpOpensTheWindowAndLoadsEveryAssetInCatalogueOrder) {
    Start();
    EXPECT_TRUE(fake::WindowOpen());
    EXPECT_TRUE(fake::AudioDeviceOpen());
    // raylib closes the window on Escape by default; KEY_NULL turns that off.
    EXPECT_EQ(fake::ExitKey(), KEY_NULL);
    EXPECT_EQ(fake::ConfigFlags(), static_cast<unsigned>(FLAG_VSYNC_HINT));
    EXPECT_EQ(GetScreenWidth(), 1280);
    EXPECT_EQ(GetScreenHeight(), 800);

    const std::vector<std::string> loaded = fake::LoadedFiles();
    // ASSERT rather than EXPECT, because the fixed indexes below would run past the end of a
    // shorter list. The music files sit at 40 and 41, after the textures and sounds.
    ASSERT_EQ(loaded.size(), 42u);
    for (int i = 0; i < TEXTURE_COUNT; ++i) EXPECT_EQ(loaded[i], TEXTURES[i].file);
    for (int i = 0; i < SOUND_COUNT; ++i) EXPECT_EQ(loaded[TEXTURE_COUNT + i], SOUNDS[i].file);
    EXPECT_EQ(loaded[40], "assets/menutheme.mp3");
    EXPECT_EQ(loaded[41], "assets/ambience.wav");
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "assets/standingfemale1.bmp"), 1);

    // Each handle is its own.
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        for (int j = i + 1; j < TEXTURE_COUNT; ++j) EXPECT_NE(TEXTURES[i].handle->id, TEXTURES[j].handle->id);

    EXPECT_EQ(GuiGetStyle(DEFAULT, TEXT_SIZE), 20);
    // GuiGetStyle returns a signed int, and a colour with its top bit set, like 0xfdf900ff, comes
    // back negative; the cast compares the bits as unsigned.
    EXPECT_EQ(static_cast<unsigned>(GuiGetStyle(BUTTON, TEXT_COLOR_FOCUSED)), 0xfdf900ffu);
    EXPECT_EQ(static_cast<unsigned>(GuiGetStyle(BUTTON, BASE_COLOR_NORMAL)), 0x1e1e1effu);
}

TEST_F(GameTest, ShutDownReleasesEverythingInOrderAndClosesTheWindowLast) {
    Start();
    Frame();
    ShutDown();
    const std::vector<std::string> unloaded = fake::UnloadedFiles();
    ASSERT_EQ(unloaded.size(), 42u);
    // Sounds follow the textures, hence the TEXTURE_COUNT offset; the order among the textures
    // themselves is not checked.
    for (int i = 0; i < SOUND_COUNT; ++i) EXPECT_EQ(unloaded[TEXTURE_COUNT + i], SOUNDS[i].file);
    EXPECT_EQ(unloaded[40], "assets/menutheme.mp3");
    EXPECT_EQ(unloaded[41], "assets/ambience.wav");
    EXPECT_FALSE(fake::AudioDeviceOpen());
    EXPECT_FALSE(fake::WindowOpen());
}

TEST_F(GameTest, WithoutAnAssetsFolderTheGameStillRuns) {
    fake::SetAllMissing(true);
    Start();
    Frame(10);
    EXPECT_TRUE(GameShouldRun());
    for (const fake::Draw& draw : fake::Draws()) EXPECT_NE(draw.kind, DrawKind::TEXTURE);
    ShutDown();
}

TEST_F(GameTest, TheFrameClearsToBlackInWorldSpaceAndDrawsTheLogOverEverything) {
    Start();
    PushNotification("over everything");
    player.gameMode = WORLD;
    player.currentLocation = WORK;
    Frame();
    const auto& draws = fake::Draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front().kind, DrawKind::CLEAR);
    EXPECT_TRUE(draws.front().world);
    EXPECT_EQ(draws.back().kind, DrawKind::TEXT);
    EXPECT_EQ(draws.back().name, "over everything");
    EXPECT_FALSE(draws.back().world);
}

TEST_F(GameTest, MusicFollowsTheGameModeAndRestartsFromTheBeginning) {
    Start();
    // Long enough to carry the theme past 0.9, so that a resumed track can be told from a
    // restarted one further down.
    Frame(24);
    EXPECT_TRUE(IsMusicStreamPlaying(musMenuTheme));
    EXPECT_FALSE(IsMusicStreamPlaying(musAmbience));
    EXPECT_GT(fake::MusicPosition(musMenuTheme), 0.9);

    // The switch happens in the very frame the mode changes.
    player.gameMode = WORLD;
    Frame();
    EXPECT_TRUE(IsMusicStreamPlaying(musAmbience));
    EXPECT_FALSE(IsMusicStreamPlaying(musMenuTheme));
    // Zero means the track was stopped, not paused: a pause would have kept its position.
    EXPECT_EQ(fake::MusicPosition(musMenuTheme), 0.0);

    player.gameMode = CREDITS;
    Frame();
    EXPECT_TRUE(IsMusicStreamPlaying(musMenuTheme));
    EXPECT_LT(fake::MusicPosition(musMenuTheme), 0.1);  // from its beginning
    EXPECT_EQ(fake::MusicPosition(musAmbience), 0.0);

    // Any other mode counts as not being in the world.
    player.gameMode = static_cast<GameMode>(2);
    Frame();
    EXPECT_TRUE(IsMusicStreamPlaying(musMenuTheme));

    // The playing track is started once per change, not every frame.
    fake::ClearAudio();
    // With the earlier switches cleared from the record, a PLAY_MUSIC event can only come from
    // these five frames, in which the mode stays the same.
    Frame(5);
    for (const fake::AudioEvent& event : fake::Audio()) EXPECT_NE(event.kind, AudioKind::PLAY_MUSIC);
}

TEST_F(GameTest, TheLoopEndsOnTheCloseButtonOrQuit) {
    Start();
    EXPECT_TRUE(GameShouldRun());
    quitRequested = true;
    EXPECT_FALSE(GameShouldRun());
    // Taken back so that the close request alone has to end the loop.
    quitRequested = false;
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
}

TEST_F(GameTest, EscapeClosesNothing) {
    Start();
    fake::TapKey(KEY_ESCAPE);
    Frame();
    EXPECT_TRUE(GameShouldRun());
}
