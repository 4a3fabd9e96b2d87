// A save file that cannot be written or read: the game says so once in the notification log,
// in its own words, plays on, and leaves the old file as it was.
#include <algorithm>
#include <filesystem>

#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "store/save_game.h"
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

// A save file that is there but cannot be read at the start (a lock, a file still being fetched
// by a sync client, a passing disk error) may hold all of the player's progress: nothing
// replaces it until a load of it has worked, at F3 or at the next start.
class UnreadSaveTest : public SaveFailureTest {
protected:
    const std::string ASIDE = "savegame.vlm.aside";

    // debt 20000 and cash 7777 saved by the game itself; gives the file's bytes.
    std::string SaveAProgress() {
        player.sawWarning = true;
        player.health = 100;
        player.debt = 20000;
        player.cash = 7777;
        player.currentLocation = CASINO;
        EXPECT_TRUE(SaveGame());
        ResetGameState();
        return ReadFile(FILE_NAME);
    }
    // The file stops being readable (a folder stands in its place) and comes back.
    void MakeUnreadable() {
        std::filesystem::rename(FILE_NAME, ASIDE);
        std::filesystem::create_directory(FILE_NAME);
    }
    void MakeReadable() {
        std::filesystem::remove(FILE_NAME);
        std::filesystem::rename(ASIDE, FILE_NAME);
    }
    // The program ends, and starts again as a new one.
    void Restart() {
        ShutDown();
        fake::Reset();
        ResetGameState();
        notifications.clear();
        Start();
    }
};

TEST_F(UnreadSaveTest, AFileUnreadableAtTheStartAndReadableLaterKeepsItsBytesThroughThreeFramesAndClosing) {
    const std::string saved = SaveAProgress();
    MakeUnreadable();
    Start();
    MakeReadable();
    Frame(3);
    ShutDown();
    EXPECT_EQ(ReadFile(FILE_NAME), saved);
    EXPECT_FALSE(FileExists(TEMP_NAME));
    EXPECT_FALSE(FileExists(FILE_NAME + ".bak"));
}

TEST_F(UnreadSaveTest, EverySaveMeanwhileFailsAndSaysSoUntilAQuickLoadWorks) {
    const std::string saved = SaveAProgress();
    MakeUnreadable();
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 1) << "the progress is unknown, so the question comes again";
    MakeReadable();
    player.gameMode = WORLD;
    player.currentLocation = HOME;
    ringStarted = dialogueStarted = introTextShown = true;
    player.debt = 0;  // a record that owes nothing: walking home wins and saves
    Press(KEY_F2);
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 0);
    EXPECT_EQ(Count(SAVE_FAILED), 1);
    EXPECT_EQ(notifications.front(), SAVE_FAILED);
    ClickAt(HOME_DOOR.x + HOME_DOOR.width / 2, HOME_DOOR.y + HOME_DOOR.height / 2);
    EXPECT_EQ(player.gameMode, CREDITS);
    EXPECT_EQ(ReadFile(FILE_NAME), saved);

    // F3 reads the file now: its progress comes back, and saves work again.
    Press(KEY_F3);
    EXPECT_EQ(Count(QUICK_LOADED), 1);
    EXPECT_EQ(player.debt, 20000);
    EXPECT_EQ(player.cash, 7777);
    EXPECT_EQ(player.currentLocation, CASINO);
    player.cash = 7000;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);
    EXPECT_EQ(StoreGet("cash", "none"), "7000");
}

TEST_F(UnreadSaveTest, AQuickLoadThatStillCannotReadKeepsSavesOff) {
    const std::string saved = SaveAProgress();
    MakeUnreadable();
    Start();
    Press(KEY_F3);
    EXPECT_EQ(Count(QUICK_LOADED), 0);
    MakeReadable();
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 0);
    ShutDown();
    EXPECT_EQ(ReadFile(FILE_NAME), saved);
}

TEST_F(UnreadSaveTest, TheNextStartReadsTheFileAndAsksNothing) {
    const std::string saved = SaveAProgress();
    MakeUnreadable();
    Start();
    MakeReadable();
    Restart();
    EXPECT_EQ(fake::MessageBoxCount(), 0);
    EXPECT_EQ(player.debt, 20000);
    EXPECT_EQ(player.cash, 7777);
    player.cash = 1;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);
    EXPECT_EQ(StoreGet("cash", "none"), "1");
}

// A file that is read and found not to be a save is kept as the backup and replaced, as before.
TEST_F(UnreadSaveTest, AFileThatIsNoSaveIsStillKeptAsTheBackupAndReplaced) {
    WriteFile(FILE_NAME, "my notes, not a save");
    Start();
    EXPECT_EQ(ReadFile(FILE_NAME + ".bak"), "my notes, not a save");
    player.cash = 5;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);
    EXPECT_EQ(StoreGet("cash", "none"), "5");
}
