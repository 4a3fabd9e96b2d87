// A save file that cannot be written or read: the game says so once in the notification log,
// in its own words, plays on, and leaves the old file as it was.
#include <algorithm>
#include <filesystem>

#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "store/store.h"
#include "store/store_bytes.h"
#include "test_support.h"

namespace {

const char* const SAVE_FAILED = "could not save the game.";
const char* const LOAD_FAILED = "could not read the saved game.";
const char* const QUICK_SAVED = "quick saved!";
const char* const QUICK_LOADED = "quick loaded!";
const std::string FILE_NAME = "savegame.vlm";
const std::string TEMP_NAME = "savegame.vlm.tmp";
constexpr Rectangle HOME_DOOR = {530, 331, 134, 246};

const std::string SAVED = StoreFile({{"sawWarning", "1"},
                                     {"health", "100"},
                                     {"debt", "100000"},
                                     {"cash", "250"},
                                     {"currentlocation", "3"},
                                     {"inv_count", "0"},
                                     {"loc_count", "0"},
                                     {"fullscreen", "0"}});

long Count(const char* message) { return std::count(notifications.begin(), notifications.end(), message); }

class SaveFailureTest : public GameTest {
protected:
    // Nothing can be written in the folder: the temporary file beside the save cannot be made.
    void BlockWrites() { std::filesystem::create_directory(TEMP_NAME); }
    void AllowWrites() { std::filesystem::remove(TEMP_NAME); }

    void Press(int key) {
        fake::TapKey(key);
        Frame();
    }
};

}  // namespace

TEST_F(SaveFailureTest, AQuickSaveThatCannotBeWrittenIsSaidOnceAndTheGamePlaysOn) {
    WriteFile(FILE_NAME, SAVED);
    Start();
    player.gameMode = WORLD;
    player.debt = 99750;  // a payment: debt and cash change together
    player.cash = 0;
    BlockWrites();

    Press(KEY_F2);
    EXPECT_EQ(notifications.front(), SAVE_FAILED);
    EXPECT_EQ(Count(QUICK_SAVED), 0) << "a save that failed was confirmed";
    for (int i = 0; i < 4; ++i) Press(KEY_F2);
    Frame(24);
    EXPECT_EQ(Count(SAVE_FAILED), 1);
    EXPECT_EQ(ReadFile(FILE_NAME), SAVED);
    EXPECT_EQ(player.debt, 99750);
    EXPECT_EQ(player.cash, 0);
    EXPECT_EQ(player.gameMode, WORLD);

    // Writable again: the next save works and is confirmed, and a later failure is said anew.
    AllowWrites();
    Press(KEY_F2);
    EXPECT_EQ(notifications.front(), QUICK_SAVED);
    EXPECT_EQ(StoreGet("debt", "none"), "99750");
    EXPECT_EQ(StoreGet("cash", "none"), "0");
    BlockWrites();
    player.cash = 5;
    Press(KEY_F2);
    EXPECT_EQ(notifications.front(), SAVE_FAILED);
    EXPECT_EQ(Count(SAVE_FAILED), 2);
    EXPECT_EQ(StoreGet("cash", "none"), "0");
}

TEST_F(SaveFailureTest, TheSaveAtAWinThatCannotBeWrittenIsSaidAndTheCreditsStillRoll) {
    WriteFile(FILE_NAME, SAVED);
    Start();
    player.gameMode = WORLD;
    player.currentLocation = HOME;
    ringStarted = dialogueStarted = introTextShown = true;
    player.debt = 0;
    BlockWrites();
    ClickAt(HOME_DOOR.x + HOME_DOOR.width / 2, HOME_DOOR.y + HOME_DOOR.height / 2);
    EXPECT_EQ(player.gameMode, CREDITS);
    EXPECT_EQ(Count(SAVE_FAILED), 1);
    EXPECT_EQ(ReadFile(FILE_NAME), SAVED);

    // The end of the program saves again, in vain and without a word more.
    ShutDown();
    EXPECT_EQ(Count(SAVE_FAILED), 1);
    EXPECT_EQ(ReadFile(FILE_NAME), SAVED);
}

TEST_F(SaveFailureTest, ASaveFileThatCannotBeReadIsSaidOnceAndTheAnsweredQuestionHolds) {
    // A folder where the save should be: it can be neither read nor replaced.
    std::filesystem::create_directory(FILE_NAME);
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 1);
    EXPECT_TRUE(player.sawWarning);
    Frame();
    EXPECT_EQ(notifications, std::vector<std::string>{LOAD_FAILED});

    // A quick load changes nothing, the answer to the question included; a quick save fails.
    player.gameMode = WORLD;
    player.cash = 321;
    Press(KEY_F3);
    Press(KEY_F3);
    EXPECT_EQ(Count(QUICK_LOADED), 0);
    EXPECT_EQ(player.cash, 321);
    EXPECT_TRUE(player.sawWarning);
    Press(KEY_F2);
    Press(KEY_F2);
    Frame(24);
    EXPECT_EQ(notifications, (std::vector<std::string>{SAVE_FAILED, LOAD_FAILED}));
    EXPECT_EQ(fake::MessageBoxCount(), 1);
    ShutDown();
    EXPECT_TRUE(std::filesystem::is_directory(FILE_NAME));
    EXPECT_FALSE(FileExists(TEMP_NAME));
}

TEST_F(SaveFailureTest, AFirstStartInAFolderThatCannotBeWrittenAsksOnceAndPlays) {
    BlockWrites();
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 1);
    EXPECT_TRUE(fake::WindowOpen());
    EXPECT_FALSE(FileExists(FILE_NAME));
    Frame();
    EXPECT_EQ(Count(LOAD_FAILED), 1);
    Press(KEY_F2);
    EXPECT_EQ(Count(SAVE_FAILED), 1);
    EXPECT_TRUE(player.sawWarning);
    EXPECT_FALSE(FileExists(FILE_NAME));
}
