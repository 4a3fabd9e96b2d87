// The hotkeys on every screen: F2 saves, F3 loads, F11 flips the stored fullscreen flag and the
// window with it.
#include <algorithm>
#include <cstdio>

#include "shell/game_state.h"
#include "shell/notifications.h"
#include "store/save_game.h"
#include "store/store.h"
#include "test_support.h"

namespace {

// Count and front() compare whole messages, so these must match the log character for character.
// With a changed full stop the checks for 1 or 2 would fail, but a check for 0 would still pass
// and prove nothing.
const char* const QUICK_SAVED = "quick saved!";
const char* const QUICK_LOADED = "quick loaded!";
const char* const FULLSCREEN_ON = "fullscreen on.";
const char* const FULLSCREEN_OFF = "fullscreen off.";

// The world and the mini-game share the mode WORLD; miniGame alone tells them apart.
struct Screen {
    const char* name;
    GameMode mode;
    MiniGameId miniGame;
};

// Every place a player can press a key: the menu, the credits, the world, a mini-game.
const Screen SCREENS[] = {
    {"menu", MENU, NONE},
    {"credits", CREDITS, NONE},
    {"world", WORLD, NONE},
    {"mini-game", WORLD, PACKAGING},
};

class HotkeysTest : public GameTest {
protected:
    // Sets the state directly and draws nothing; the tests' next Frame() is the first to see it.
    // Clearing the log makes each Count start from zero per screen. Money, inventory and the
    // fullscreen flag carry over from the pass before, so each test sets those it relies on.
    void OpenScreen(const Screen& screen) {
        player.gameMode = screen.mode;
        player.currentLocation = WORK;
        activeMiniGame = screen.miniGame;
        notifications.clear();
    }
};

long Count(const char* message) { return std::count(notifications.begin(), notifications.end(), message); }

}  // namespace

// Both keys are queued before a single Frame(). A load before the save would put 111 back and
// store that, so "222" rules it out. A load after the save would bring back the same 222, so only
// the count of "quick loaded!" can rule that out.
TEST_F(HotkeysTest, F2AndF3InOneFrameSaveAndDoNotLoad) {
    Start();
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        OpenScreen(screen);
        player.cash = 111;
        SaveGame();
        player.cash = 222;
        fake::TapKey(KEY_F2);
        fake::TapKey(KEY_F3);
        Frame();
        EXPECT_EQ(StoreGet("cash", "none"), "222");
        EXPECT_EQ(Count(QUICK_SAVED), 1);
        EXPECT_EQ(Count(QUICK_LOADED), 0);
        EXPECT_EQ(player.gameMode, screen.mode);
    }
}

TEST_F(HotkeysTest, F3LoadsEverySavedFieldButNotTheScreen) {
    Start();
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        OpenScreen(screen);
        player.cash = 5;
        player.debt = 6;
        player.inventory = {1};
        SaveGame();
        // Live values move away from the saved ones (5 to 500, 6 to 600, one item to none), so the
        // checks can pass only if the load put them back.
        player.cash = 500;
        player.debt = 600;
        player.inventory.clear();
        fake::TapKey(KEY_F3);
        Frame();
        EXPECT_EQ(player.cash, 5);
        EXPECT_EQ(player.debt, 6);
        EXPECT_EQ(player.inventory, (std::vector<int32_t>{1}));
        EXPECT_EQ(player.gameMode, screen.mode);
        EXPECT_EQ(activeMiniGame, screen.miniGame);
        EXPECT_EQ(Count(QUICK_LOADED), 1);
    }
}

TEST_F(HotkeysTest, F3WithoutASaveFileMakesAnEmptyStoreAndReadsDefaults) {
    Start();
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        OpenScreen(screen);
        // Removed in every pass, because F3 itself leaves a file behind that the next screen would
        // find.
        std::remove("savegame.vlm");
        player.sawWarning = true;
        player.fullscreen = true;
        // Nine is no default, so the zeros expected below must come from the load.
        player.health = player.debt = player.cash = 9;
        fake::TapKey(KEY_F3);
        Frame();
        EXPECT_EQ(ReadFile("savegame.vlm"), "VLM_");
        EXPECT_EQ(player.health, 0);
        EXPECT_EQ(player.debt, 0);
        EXPECT_EQ(player.cash, 0);
        EXPECT_EQ(player.currentLocation, INTRO);
        EXPECT_TRUE(player.sawWarning);  // the question answered stays answered
        EXPECT_FALSE(player.fullscreen);
        EXPECT_EQ(player.gameMode, screen.mode);
    }
}

TEST_F(HotkeysTest, F11TwiceLeavesTheFlagAndSaysEachSwitch) {
    Start();
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        OpenScreen(screen);
        for (const bool initial : {false, true}) {
            player.fullscreen = initial;
            // Lets the window catch up with the flag set by hand before F11 is tried.
            Frame();
            EXPECT_EQ(IsWindowFullscreen(), initial);
            fake::TapKey(KEY_F11);
            Frame();
            EXPECT_EQ(player.fullscreen, !initial);
            EXPECT_EQ(IsWindowFullscreen(), !initial);
            EXPECT_EQ(notifications.front(), initial ? FULLSCREEN_OFF : FULLSCREEN_ON);
            fake::TapKey(KEY_F11);
            Frame();
            EXPECT_EQ(player.fullscreen, initial);
            EXPECT_EQ(IsWindowFullscreen(), initial);
            EXPECT_EQ(notifications.front(), initial ? FULLSCREEN_ON : FULLSCREEN_OFF);
        }
        // Starting windowed logs on, then off; starting fullscreen logs off, then on: two of each.
        // The frame that only syncs the window must therefore log nothing.
        EXPECT_EQ(Count(FULLSCREEN_ON), 2);
        EXPECT_EQ(Count(FULLSCREEN_OFF), 2);
    }
}

TEST_F(HotkeysTest, F11ActsInTheSameFrameAsASaveAfterIt) {
    Start();
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        OpenScreen(screen);
        player.fullscreen = false;
        fake::TapKey(KEY_F2);
        fake::TapKey(KEY_F11);
        Frame();
        EXPECT_TRUE(player.fullscreen);
        // The save holds the flag from before the switch, although both keys land in one frame.
        EXPECT_EQ(StoreGet("fullscreen", "none"), "0");
        EXPECT_EQ(Count(QUICK_SAVED), 1);
        EXPECT_EQ(Count(FULLSCREEN_ON), 1);
    }
}

// The window shows the setting whatever changed it: a quick load of a game saved fullscreen
// turns a windowed game fullscreen again.
TEST_F(HotkeysTest, TheWindowFollowsTheSettingAQuickLoadBrings) {
    Start();
    player.fullscreen = true;
    fake::TapKey(KEY_F2);
    Frame();
    EXPECT_TRUE(IsWindowFullscreen());
    // Moves the game away from its save, so that F3 has a difference to bring back.
    fake::TapKey(KEY_F11);
    Frame();
    EXPECT_FALSE(IsWindowFullscreen());
    fake::TapKey(KEY_F3);
    Frame();
    EXPECT_TRUE(player.fullscreen);
    EXPECT_TRUE(IsWindowFullscreen());
}
