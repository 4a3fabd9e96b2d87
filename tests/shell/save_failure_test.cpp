// A save file that cannot be written or read: the game says so once in the notification log,
// in its own words, plays on, and leaves the old file as it was.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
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

// The ways a save file can be there and yet not be read, each undone again: a folder in its
// place (it opens, and only the reading fails), a link to itself (it cannot even be opened), a
// link into a synced folder that is not mounted yet, and a FIFO (opened the usual way it would
// hold the game up for ever).
struct UnreadableWay {
    const char* name;
    void (*make)(const std::string& file);
    void (*undo)(const std::string& file, const std::string& aside);
};

void PrintTo(const UnreadableWay& way, std::ostream* out) { *out << way.name; }

void RemoveAndPutBack(const std::string& file, const std::string& aside) {
    std::filesystem::remove(file);
    std::filesystem::rename(aside, file);
}

const UnreadableWay UNREADABLE_WAYS[] = {
    {"a folder", [](const std::string& file) { std::filesystem::create_directory(file); }, RemoveAndPutBack},
#ifndef _WIN32  // only administrators may make links on Windows, and it has no FIFOs
    {"a link to itself", [](const std::string& file) { std::filesystem::create_symlink(file, file); },
     RemoveAndPutBack},
    {"a link to a folder not there yet",
     [](const std::string& file) { std::filesystem::create_symlink("synced/" + file, file); },
     [](const std::string& file, const std::string& aside) {
         std::filesystem::create_directory("synced");
         std::filesystem::rename(aside, "synced/" + file);
     }},
    {"a FIFO", [](const std::string& file) { mkfifo(file.c_str(), 0600); }, RemoveAndPutBack},
#endif
};

// A save file that is there but cannot be read at the start (a lock, a file a sync client has
// not fetched yet, a passing disk error) may hold all of the player's progress: nothing
// replaces it until a load of it has worked, at F3 or at the next start.
class UnreadSaveTest : public SaveFailureTest, public testing::WithParamInterface<UnreadableWay> {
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
    // The file stops being readable in this test's way, and comes back.
    void MakeUnreadable() {
        std::filesystem::rename(FILE_NAME, ASIDE);
        GetParam().make(FILE_NAME);
    }
    void MakeReadable() { GetParam().undo(FILE_NAME, ASIDE); }
    // The program ends, and starts again as a new one.
    void Restart() {
        ShutDown();
        fake::Reset();
        ResetGameState();
        notifications.clear();
        Start();
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, UnreadSaveTest, testing::ValuesIn(UNREADABLE_WAYS),
                         [](const testing::TestParamInfo<UnreadableWay>& way) {
                             std::string name;  // "a link to itself" becomes ALinkToItself
                             bool wordStarts = true;
                             for (const char* c = way.param.name; *c != '\0'; ++c) {
                                 const unsigned char letter = static_cast<unsigned char>(*c);
                                 if (std::isalnum(letter))
                                     name += static_cast<char>(wordStarts ? std::toupper(letter) : letter);
                                 wordStarts = letter == ' ';
                             }
                             return name;
                         });

TEST_P(UnreadSaveTest, AFileUnreadableAtTheStartAndReadableLaterKeepsItsBytesThroughThreeFramesAndClosing) {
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

TEST_P(UnreadSaveTest, EverySaveMeanwhileFailsAndSaysSoUntilAQuickLoadWorks) {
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

TEST_P(UnreadSaveTest, AQuickLoadThatStillCannotReadKeepsSavesOff) {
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

TEST_P(UnreadSaveTest, TheNextStartReadsTheFileAndAsksNothing) {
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
TEST_F(SaveFailureTest, AFileThatIsNoSaveIsStillKeptAsTheBackupAndReplaced) {
    WriteFile(FILE_NAME, "my notes, not a save");
    Start();
    EXPECT_EQ(ReadFile(FILE_NAME + ".bak"), "my notes, not a save");
    player.cash = 5;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);
    EXPECT_EQ(StoreGet("cash", "none"), "5");
}

// Once the record in memory came from the file (loaded at the start, or saved into it), the
// game knows what the file holds: a quick load that fails for a moment hides no progress, so
// it locks no save out, and every save after it keeps what was played since.
TEST_P(UnreadSaveTest, AQuickLoadThatFailsForAMomentLocksNoSaveOut) {
    for (const bool loadedAtStart : {true, false}) {
        SCOPED_TRACE(loadedAtStart ? "the record loaded at the start" : "the record saved with F2");
        fake::Reset();
        ResetGameState();
        notifications.clear();
        std::filesystem::remove_all("synced");
        std::filesystem::remove_all(FILE_NAME);
        if (loadedAtStart) SaveAProgress();
        Start();
        player.gameMode = WORLD;
        if (!loadedAtStart) Press(KEY_F2);

        player.cash = 9000;  // played on since
        MakeUnreadable();
        Press(KEY_F3);
        EXPECT_EQ(Count(QUICK_LOADED), 0);
        EXPECT_EQ(Count(LOAD_FAILED), 1);
        EXPECT_EQ(player.cash, 9000);
        Press(KEY_F2);  // still unreadable: nothing can be written either, and nothing is
        EXPECT_EQ(Count(SAVE_FAILED), 1);
        EXPECT_EQ(Count(QUICK_SAVED), loadedAtStart ? 0 : 1);

        MakeReadable();
        Press(KEY_F2);
        EXPECT_EQ(Count(QUICK_SAVED), loadedAtStart ? 1 : 2);
        EXPECT_EQ(StoreGet("cash", "none"), "9000");
        player.cash = 9500;
        fake::RequestClose();
        EXPECT_FALSE(GameShouldRun());
        ShutDown();
        EXPECT_EQ(StoreGet("cash", "none"), "9500");
        EXPECT_FALSE(FileExists(TEMP_NAME));
    }
}

// A quick load before any save, right after the first-run question was answered, loads the
// empty store the start made; the answer stays, so the file gets it and the next start asks
// nothing.
TEST_F(SaveFailureTest, AQuickLoadBeforeAnySaveKeepsTheAnsweredQuestion) {
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 1);
    EXPECT_EQ(ReadFile(FILE_NAME), "VLM_");
    Press(KEY_F3);
    EXPECT_EQ(Count(QUICK_LOADED), 1);
    EXPECT_TRUE(player.sawWarning);
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
    ShutDown();
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"sawWarning", "1"},
                                              {"health", "0"},
                                              {"debt", "0"},
                                              {"cash", "0"},
                                              {"currentlocation", "0"},
                                              {"inv_count", "0"},
                                              {"loc_count", "0"},
                                              {"fullscreen", "0"}}));

    fake::Reset();
    ResetGameState();
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 0);

    // A load of an older save keeps it answered too.
    WriteFile(FILE_NAME, StoreFile({{"sawWarning", "0"}, {"cash", "5"}}));
    Press(KEY_F3);
    EXPECT_EQ(player.cash, 5);
    EXPECT_TRUE(player.sawWarning);
}

// Closing the window, or "Quit" in the main menu, saves. When that save fails and there is
// progress it would lose, the window stays open once and the log says why and what to do; the
// next close saves once more and leaves, saved or not.
class ClosingTest : public SaveFailureTest {
protected:
    static constexpr Rectangle QUIT_BUTTON = {220, 160, 80, 40};

    // The way a player asks to leave: the window's close button, or "Quit" on the title screen.
    void AskToLeave(bool byQuit) {
        if (byQuit) {
            player.gameMode = MENU;
            ClickAt(QUIT_BUTTON.x + QUIT_BUTTON.width / 2, QUIT_BUTTON.y + QUIT_BUTTON.height / 2);
        } else {
            fake::RequestClose();
        }
    }
    // Starts on a save, then plays a little: progress no file holds yet.
    void StartAndPlay() {
        WriteFile(FILE_NAME, SAVED);
        Start();
        Frame();
        player.cash = 1234;
    }
};

TEST_F(ClosingTest, ACloseWhoseSaveFailsWithProgressStaysOpenOnceThenLeaves) {
    for (const bool byQuit : {false, true}) {
        for (const bool spaceFreed : {false, true}) {
            SCOPED_TRACE(testing::Message() << (byQuit ? "Quit" : "the close button")
                                            << (spaceFreed ? ", writable again before the second" : ""));
            fake::Reset();
            ResetGameState();
            notifications.clear();
            AllowWrites();
            StartAndPlay();
            BlockWrites();

            AskToLeave(byQuit);
            EXPECT_TRUE(GameShouldRun()) << "the progress was lost without a word";
            EXPECT_FALSE(WindowShouldClose());
            EXPECT_FALSE(quitRequested);
            ASSERT_GE(notifications.size(), 2u);
            EXPECT_EQ(notifications[0], "close again to leave anyway.");
            EXPECT_EQ(notifications[1], SAVE_FAILED);
            EXPECT_EQ(ReadFile(FILE_NAME), SAVED);
            Frame(3);
            EXPECT_EQ(Count(SAVE_FAILED), 1);
            EXPECT_TRUE(GameShouldRun());
            EXPECT_EQ(player.cash, 1234);

            if (spaceFreed) AllowWrites();
            AskToLeave(byQuit);
            EXPECT_FALSE(GameShouldRun());
            ShutDown();
            EXPECT_EQ(StoreGet("cash", "none"), spaceFreed ? "1234" : "250");
            EXPECT_FALSE(fake::WindowOpen());
        }
    }
}

TEST_F(ClosingTest, ACloseWithNothingUnsavedOrASaveThatWorksLeavesAtOnce) {
    // Nothing played since the start: nothing to lose, even where nothing can be written.
    WriteFile(FILE_NAME, SAVED);
    Start();
    BlockWrites();
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
    ShutDown();
    EXPECT_EQ(ReadFile(FILE_NAME), SAVED);
    EXPECT_TRUE(notifications.empty());

    // Progress, and a save that works: it is written, once, and the game ends.
    fake::Reset();
    ResetGameState();
    AllowWrites();
    StartAndPlay();
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
    const auto written = std::filesystem::last_write_time(FILE_NAME);
    EXPECT_EQ(StoreGet("cash", "none"), "1234");
    BlockWrites();  // a second save now would fail and say so
    ShutDown();
    EXPECT_EQ(std::filesystem::last_write_time(FILE_NAME), written);
    EXPECT_EQ(Count(SAVE_FAILED), 0);
    EXPECT_EQ(saveTrouble, TROUBLE_NONE);
}

// Once a save has worked after a close was put off, the next failure is worth a word again.
TEST_F(ClosingTest, AfterASaveThatWorksTheNextFailedCloseIsPutOffAgain) {
    StartAndPlay();
    BlockWrites();
    fake::RequestClose();
    EXPECT_TRUE(GameShouldRun());
    AllowWrites();
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);
    player.cash = 77;
    BlockWrites();
    fake::RequestClose();
    EXPECT_TRUE(GameShouldRun());
    EXPECT_EQ(Count("close again to leave anyway."), 2);
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
}

// With no folder for the player's files (an installed game whose data folder cannot be made),
// nothing is read or written in the folder the game was started from: the question comes, every
// save fails and says so, closing is put off once, and the folder stays empty.
TEST_F(SaveFailureTest, WithoutAFolderForSavesEverySaveFailsAndNothingIsWrittenHere) {
    WriteFile(FILE_NAME, SAVED);  // a save in the folder the game happens to start from
    WriteFile("settings.vlm", StoreFile({{"muted", "1"}}));
    storeFolderMissing = true;
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 1);
    EXPECT_FALSE(soundMuted);
    player.gameMode = WORLD;
    Press(KEY_F2);
    EXPECT_EQ(notifications.front(), SAVE_FAILED);
    EXPECT_EQ(Count(QUICK_SAVED), 0);
    Press(KEY_M);
    fake::RequestClose();
    EXPECT_TRUE(GameShouldRun());
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
    ShutDown();
    storeFolderMissing = false;
    EXPECT_EQ(ReadFile(FILE_NAME), SAVED);
    EXPECT_EQ(ReadFile("settings.vlm"), StoreFile({{"muted", "1"}}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              2);
}

// A failed close after a failed F2 says why again, beside what to do: the first word of it may
// have scrolled off, and a speech user hears only what is new.
TEST_F(ClosingTest, AFailedCloseAfterAFailedQuickSaveSaysBothLines) {
    StartAndPlay();
    BlockWrites();
    Press(KEY_F2);
    EXPECT_EQ(Count(SAVE_FAILED), 1);
    fake::RequestClose();
    EXPECT_TRUE(GameShouldRun());
    EXPECT_EQ(Count(SAVE_FAILED), 2);
    EXPECT_EQ(Count("close again to leave anyway."), 1);
}

// The put-off holds every time: after it has fired, a save that works and then one that fails,
// the next close whose save fails stays open again, round after round.
TEST_F(ClosingTest, EverySaveThatWorksMakesTheNextFailedClosePutOffAgain) {
    StartAndPlay();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        BlockWrites();
        fake::RequestClose();
        EXPECT_TRUE(GameShouldRun()) << "the close left at once, its progress lost";
        AllowWrites();
        player.cash = 2000 + round;
        Press(KEY_F2);
        EXPECT_EQ(StoreGet("cash", "none"), std::to_string(2000 + round));
        player.cash = 1000 + round;
        BlockWrites();
        Press(KEY_F2);
        EXPECT_EQ(StoreGet("cash", "none"), std::to_string(2000 + round));
    }
    fake::RequestClose();
    EXPECT_TRUE(GameShouldRun());
    AllowWrites();
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
    ShutDown();
    EXPECT_EQ(StoreGet("cash", "none"), "1003");
}

// A save that works tells the game what the file holds, even when nothing could be read or
// made at the start: a quick load that fails for a moment after it locks no save out.
TEST_F(SaveFailureTest, AQuickSaveThatWorksMakesTheFileKnownAfterAStartThatCouldNotSave) {
    BlockWrites();
    Start();
    Frame();
    EXPECT_FALSE(FileExists(FILE_NAME));
    AllowWrites();
    player.gameMode = WORLD;
    player.cash = 4321;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);

    std::filesystem::rename(FILE_NAME, "aside.vlm");
    std::filesystem::create_directory(FILE_NAME);
    Press(KEY_F3);
    EXPECT_EQ(Count(QUICK_LOADED), 0);
    std::filesystem::remove(FILE_NAME);
    std::filesystem::rename("aside.vlm", FILE_NAME);

    player.cash = 5000;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 2);
    EXPECT_EQ(StoreGet("cash", "none"), "5000");
    player.cash = 6000;
    fake::RequestClose();
    EXPECT_FALSE(GameShouldRun());
    ShutDown();
    EXPECT_EQ(StoreGet("cash", "none"), "6000");
}

// A logout or a shutdown (SIGTERM) will not wait for a second close: it saves and leaves at
// once, and a save that fails leaves one line on the standard error. The close button keeps
// its put-off.
TEST_F(ClosingTest, TheSystemsRequestToEndSavesAndLeavesAtOnce) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "the save works" : "the save fails");
        fake::Reset();
        ResetGameState();
        notifications.clear();
        AllowWrites();
        StartAndPlay();
        if (!writable) BlockWrites();
        testing::internal::CaptureStderr();
        fake::RequestEnd();
        EXPECT_FALSE(GameShouldRun()) << "the end was put off like a close";
        ShutDown();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(StoreGet("cash", "none"), writable ? "1234" : "250");
        EXPECT_EQ(said, writable ? "" : "In Debt ended without saving: could not save the game.\n");
    }
}

// The display that goes away, or the session that ends, runs the game's last save: only what
// is not saved yet, and a failure leaves its one line.
TEST_F(ClosingTest, TheLastSaveWritesTheProgress) {
    StartAndPlay();
    ASSERT_TRUE(fake::EndSession()) << "the game gave the platform no last save";
    EXPECT_EQ(StoreGet("cash", "none"), "1234");
    const auto written = std::filesystem::last_write_time(FILE_NAME);
    BlockWrites();
    testing::internal::CaptureStderr();
    fake::EndSession();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::filesystem::last_write_time(FILE_NAME), written);
    player.cash = 1;
    testing::internal::CaptureStderr();
    fake::EndSession();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "In Debt ended without saving: could not save the game.\n");
    EXPECT_EQ(StoreGet("cash", "none"), "1234");
}

#ifndef _WIN32
// Whatever stands at the temporary file's name is never written through: a link planted there
// (its target stays untouched), a FIFO (the save would wait for a reader for ever), a stale file
// from a crash. F2 and the close's save both work.
TEST_F(SaveFailureTest, WhateverStandsAtTheTemporaryNameIsNeitherFollowedNorWaitedOn) {
    struct Planted {
        const char* name;
        void (*make)();
    };
    const Planted planted[] = {
        {"a link to a file of the player's",
         [] { std::filesystem::create_symlink("letter.txt", TEMP_NAME); }},
        {"a link to nowhere", [] { std::filesystem::create_symlink("nothing-here.txt", TEMP_NAME); }},
        {"a FIFO", [] { mkfifo(TEMP_NAME.c_str(), 0600); }},
        {"a stale temporary file", [] { WriteFile(TEMP_NAME, "half a save"); }},
    };
    alarm(30);  // a save that opens the FIFO waits for a reader: the run ends here, not hangs
    for (const Planted& way : planted) {
        SCOPED_TRACE(way.name);
        fake::Reset();
        ResetGameState();
        notifications.clear();
        std::filesystem::remove_all(TEMP_NAME);
        std::filesystem::remove_all(FILE_NAME);
        std::filesystem::remove_all("nothing-here.txt");
        WriteFile("letter.txt", "dear player");
        WriteFile(FILE_NAME, SAVED);
        Start();
        player.gameMode = WORLD;
        player.cash = 42;
        way.make();
        Press(KEY_F2);
        EXPECT_EQ(Count(QUICK_SAVED), 1);
        EXPECT_EQ(StoreGet("cash", "none"), "42");
        EXPECT_EQ(ReadFile("letter.txt"), "dear player");
        EXPECT_FALSE(FileExists("nothing-here.txt"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TEMP_NAME)));

        std::filesystem::remove(TEMP_NAME);  // whatever the save left there, made anew
        way.make();
        player.cash = 43;
        fake::RequestClose();
        EXPECT_FALSE(GameShouldRun());
        ShutDown();
        EXPECT_EQ(StoreGet("cash", "none"), "43");
        EXPECT_EQ(ReadFile("letter.txt"), "dear player");
        EXPECT_FALSE(FileExists("nothing-here.txt"));
    }
    alarm(0);
}

// A save or settings file the player made private stays private after the game rewrites it;
// one made read-only (itself or the file a link points to) is protected, and never replaced:
// the save fails as any other and says so.
TEST_F(SaveFailureTest, FilesKeepTheirModeAndReadOnlyOnesAreNotReplaced) {
    const auto modeOf = [](const std::string& file) {
        return std::filesystem::status(file).permissions() & std::filesystem::perms::all;
    };
    using std::filesystem::perms;
    WriteFile(FILE_NAME, SAVED);
    std::filesystem::permissions(FILE_NAME, perms::owner_read | perms::owner_write);
    WriteFile("settings.vlm", StoreFile({{"muted", "0"}}));
    std::filesystem::permissions("settings.vlm", perms::owner_read | perms::owner_write | perms::group_read);
    Start();
    player.gameMode = WORLD;
    player.cash = 77;
    Press(KEY_F2);
    EXPECT_EQ(Count(QUICK_SAVED), 1);
    EXPECT_EQ(StoreGet("cash", "none"), "77");
    EXPECT_EQ(modeOf(FILE_NAME), perms::owner_read | perms::owner_write);
    Press(KEY_M);
    EXPECT_EQ(StoreGet("muted", "none", "settings.vlm"), "1");
    EXPECT_EQ(modeOf("settings.vlm"), perms::owner_read | perms::owner_write | perms::group_read);

    for (const bool behindALink : {false, true}) {
        SCOPED_TRACE(behindALink ? "read-only behind a link" : "read-only");
        fake::Reset();
        ResetGameState();
        notifications.clear();
        std::filesystem::remove_all(FILE_NAME);
        std::filesystem::remove_all("synced");
        const std::string file = behindALink ? "synced/" + FILE_NAME : FILE_NAME;
        if (behindALink) {
            std::filesystem::create_directory("synced");
            std::filesystem::create_symlink(file, FILE_NAME);
        }
        WriteFile(file, SAVED);
        std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
        Start();
        Frame();
        player.gameMode = WORLD;
        player.cash = 88;
        Press(KEY_F2);
        EXPECT_EQ(Count(QUICK_SAVED), 0);
        EXPECT_EQ(Count(SAVE_FAILED), 1);
        fake::RequestClose();
        EXPECT_TRUE(GameShouldRun()) << "the close lost the progress without a word";
        fake::RequestClose();
        EXPECT_FALSE(GameShouldRun());
        ShutDown();
        EXPECT_EQ(ReadFile(file), SAVED);
        EXPECT_EQ(modeOf(file), perms::owner_read | perms::group_read | perms::others_read);
        EXPECT_EQ(std::filesystem::is_symlink(FILE_NAME), behindALink);
        std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
    }
}
#endif
