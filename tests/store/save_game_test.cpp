// The save game: the keys, their order and their texts, and how stored texts read back.
#include "store/save_game.h"

#include <cstdint>
#include <filesystem>

#include "shell/game_state.h"
#include "store/store.h"
#include "store/store_bytes.h"
#include "test_support.h"

using SaveGameTest = GameTest;

static const std::string FILE_NAME = "savegame.vlm";

// Loading with no file first makes a store that holds the magic alone, then finds no key in it.
// The fields set beforehand differ from the expected results, so a load that skipped a missing key
// instead of resetting its field would fail here.
TEST_F(SaveGameTest, AFirstLoadMakesTheEmptyStoreAndReadsEveryKeyAsMissing) {
    player.gameMode = WORLD;
    player.inventory = {1, 2};
    player.locations = {{true, true, 3}};
    player.fullscreen = true;
    LoadGame();
    EXPECT_EQ(ReadFile(FILE_NAME), "VLM_");
    EXPECT_FALSE(player.sawWarning);
    // A missing number reads as 0, not as the value a fresh PlayerState starts with, such as 100
    // for health or 50 for cash.
    EXPECT_EQ(player.health, 0);
    EXPECT_EQ(player.debt, 0);
    EXPECT_EQ(player.cash, 0);
    EXPECT_EQ(player.currentLocation, INTRO);
    EXPECT_TRUE(player.inventory.empty());
    EXPECT_TRUE(player.locations.empty());
    EXPECT_FALSE(player.fullscreen);
    // gameMode has no key in the save, so a load leaves it as it was.
    EXPECT_EQ(player.gameMode, WORLD);
}

TEST_F(SaveGameTest, TheFirstRunSaveAndTheSaveAfterAWinAreByteExact) {
    // A first start accepted and closed at once.
    LoadGame();
    player.sawWarning = true;
    SaveGame();
    const std::string firstRun = ReadFile(FILE_NAME);
    // A record takes 6 bytes besides its key and value. The eight keys have 67 characters and the
    // values 8, so 4 + 8 * 6 + 67 + 8 = 127.
    EXPECT_EQ(firstRun.size(), 127u);
    EXPECT_EQ(firstRun, StoreFile({{"sawWarning", "1"},
                                   {"health", "0"},
                                   {"debt", "0"},
                                   {"cash", "0"},
                                   {"currentlocation", "0"},
                                   {"inv_count", "0"},
                                   {"loc_count", "0"},
                                   {"fullscreen", "0"}}));

    // A win resets the player to a fresh game that has seen the warning.
    player = PlayerState{};
    player.sawWarning = true;
    SaveGame();
    const std::string afterWin = ReadFile(FILE_NAME);
    // The same eight records, replaced where they stood: "100", "100000" and "50" are 2, 5 and 1
    // characters longer than "0", and 127 + 8 = 135.
    EXPECT_EQ(afterWin.size(), 135u);
    EXPECT_EQ(afterWin, StoreFile({{"sawWarning", "1"},
                                   {"health", "100"},
                                   {"debt", "100000"},
                                   {"cash", "50"},
                                   {"currentlocation", "0"},
                                   {"inv_count", "0"},
                                   {"loc_count", "0"},
                                   {"fullscreen", "0"}}));
}

// A list is saved as its count followed by its entries, numbered from 0, and a location takes
// three keys, v, l and t in that order. The extreme debt and cash show that both ends of the
// 32-bit range survive the trip through text.
TEST_F(SaveGameTest, ListsAreWrittenEntryByEntryAndEverythingReadsBack) {
    player.sawWarning = true;
    player.health = -5;
    player.debt = INT32_MIN;
    player.cash = INT32_MAX;
    player.currentLocation = KULT;
    player.inventory = {7, -8};
    player.locations = {{true, false, -1}, {false, true, 12}};
    player.fullscreen = true;
    player.gameMode = CREDITS;
    SaveGame();
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"sawWarning", "1"},
                                              {"health", "-5"},
                                              {"debt", "-2147483648"},
                                              {"cash", "2147483647"},
                                              {"currentlocation", "7"},
                                              {"inv_count", "2"},
                                              {"inv_0", "7"},
                                              {"inv_1", "-8"},
                                              {"loc_count", "2"},
                                              {"loc_0_v", "1"},
                                              {"loc_0_l", "0"},
                                              {"loc_0_t", "-1"},
                                              {"loc_1_v", "0"},
                                              {"loc_1_l", "1"},
                                              {"loc_1_t", "12"},
                                              {"fullscreen", "1"}}));

    const PlayerState saved = player;
    player = PlayerState{};
    player.gameMode = MENU;
    LoadGame();
    EXPECT_EQ(player.sawWarning, saved.sawWarning);
    EXPECT_EQ(player.health, saved.health);
    EXPECT_EQ(player.debt, saved.debt);
    EXPECT_EQ(player.cash, saved.cash);
    EXPECT_EQ(player.currentLocation, saved.currentLocation);
    EXPECT_EQ(player.inventory, saved.inventory);
    ASSERT_EQ(player.locations.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(player.locations[i].v, saved.locations[i].v);
        EXPECT_EQ(player.locations[i].l, saved.locations[i].l);
        EXPECT_EQ(player.locations[i].t, saved.locations[i].t);
    }
    EXPECT_EQ(player.fullscreen, saved.fullscreen);
    EXPECT_EQ(player.gameMode, MENU);
}

// Saving replaces or appends keys and removes none, so the count alone decides how many entries
// belong to the list. After {1, 2, 3} and then {9}, inv_1 and inv_2 are still in the file, but
// inv_count is 1 and the load stops after inv_0.
TEST_F(SaveGameTest, AShorterListLeavesItsOldEntriesWhichALongerOneOverwritesInPlace) {
    player.inventory = {1, 2, 3};
    SaveGame();
    player.inventory = {9};
    SaveGame();
    EXPECT_EQ(StoreGet("inv_2", "d"), "3");
    LoadGame();
    EXPECT_EQ(player.inventory, (std::vector<int32_t>{9}));

    // inv_0 to inv_2 already have records and keep their places ahead of loc_count. inv_3 is a new
    // key and lands after fullscreen. File order and list order thus part ways, and the load must
    // go by the index in the key.
    player.inventory = {4, 5, 6, 10};
    SaveGame();
    const std::string file = ReadFile(FILE_NAME);
    EXPECT_LT(file.find(Record("inv_2", "6")), file.find(Record("loc_count", "0")));
    EXPECT_GT(file.find(Record("inv_3", "10")), file.find(Record("fullscreen", "0")));
    LoadGame();
    EXPECT_EQ(player.inventory, (std::vector<int32_t>{4, 5, 6, 10}));
}

// Leading white space and one sign are accepted, zeros in front do not make the number octal, and
// reading stops at the first byte that is no digit. Numbers outside the 32-bit range give 0 and
// are not clamped: 2147483647 is kept, 2147483648 becomes 0.
TEST_F(SaveGameTest, StoredTextsReadAsTheirNumbers) {
    struct Case {
        // A std::string, because the last case has a zero byte before its 5; a plain C string
        // would end there and test the empty text instead.
        std::string text;
        int32_t number;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {" \t\n3", 3},
        {"12abc", 12},
        {"0012", 12},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        // Not a number, or not a 32-bit one: 0, like a missing key.
        {"abc", 0},
        {"-", 0},
        {"", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {std::string("\0"
                     "5",
                     2),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        std::filesystem::remove(FILE_NAME);
        StoreSet("cash", c.text);
        StoreSet("currentlocation", c.text);
        player.cash = 77;
        LoadGame();
        EXPECT_EQ(player.cash, c.number);
        EXPECT_EQ(static_cast<int32_t>(player.currentLocation), c.number);
    }
}

// Flags are compared as text and not read as numbers. "01" and " 1" would both give 1 as a number,
// yet they are false here.
TEST_F(SaveGameTest, OnlyTheSingleCharacterOneIsTrue) {
    for (const std::string text : {"1", "0", "true", "01", " 1", "1 ", "2", ""}) {
        SCOPED_TRACE("text \"" + text + "\"");
        std::filesystem::remove(FILE_NAME);
        StoreSet("sawWarning", text);
        StoreSet("fullscreen", text);
        ResetGameState();  // a program that has not answered the question yet
        LoadGame();
        EXPECT_EQ(player.sawWarning, text == "1");
        EXPECT_EQ(player.fullscreen, text == "1");
    }
}

// A negative count, one above 100000 or one that is no number gives an empty list and is not cut
// down to the limit: 100001 yields 0 entries, not 100000. Within the limit the count rules,
// whatever entries are stored.
TEST_F(SaveGameTest, ListCountsOutOfReachReadAsEmptyAndMissingEntriesAsZero) {
    struct Case {
        const char* count;
        size_t entries;
    } cases[] = {{"-3", 0}, {"0", 0}, {"3", 3}, {"100001", 0}, {"2147483647", 0}, {"junk", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("count ") + c.count);
        std::filesystem::remove(FILE_NAME);
        StoreSet("inv_count", c.count);
        // The file holds entry 0 alone. With a count of 3, entries 1 and 2 have no records and are
        // filled with zeros, giving {11, 0, 0}; loc_0_l is missing too and reads as false.
        StoreSet("inv_0", "11");
        StoreSet("loc_count", c.count);
        StoreSet("loc_0_v", "1");
        StoreSet("loc_0_t", "-4");
        LoadGame();
        ASSERT_EQ(player.inventory.size(), c.entries);
        ASSERT_EQ(player.locations.size(), c.entries);
        if (c.entries == 3) {
            EXPECT_EQ(player.inventory, (std::vector<int32_t>{11, 0, 0}));
            EXPECT_TRUE(player.locations[0].v);
            EXPECT_FALSE(player.locations[0].l);
            EXPECT_EQ(player.locations[0].t, -4);
            EXPECT_FALSE(player.locations[2].v);
            EXPECT_EQ(player.locations[2].t, 0);
        }
    }
}

TEST_F(SaveGameTest, ASaveThatCannotBeWrittenLeavesTheLastSave) {
    player.cash = 50;
    SaveGame();
    const std::string before = ReadFile(FILE_NAME);
    // The new file is first written under this name, so a folder there stops the save before it
    // touches the old file.
    std::filesystem::create_directory(FILE_NAME + ".tmp");
    player.cash = 999;
    SaveGame();
    EXPECT_EQ(ReadFile(FILE_NAME), before);
    LoadGame();
    EXPECT_EQ(player.cash, 50);
}

TEST_F(SaveGameTest, AListOfTheLongestLengthIsSavedAndLoadedWhole) {
    const int32_t longest = 100000;
    // Values follow from the index, negated when odd, so entry 99999 is -99999 and an entry read
    // back under a wrong index would differ.
    for (int32_t i = 0; i < longest; ++i) player.inventory.push_back(i % 2 ? -i : i);
    for (int32_t i = 0; i < 1000; ++i) player.locations.push_back({i % 2 == 0, i % 3 == 0, -i});
    player.cash = 77;
    EXPECT_TRUE(SaveGame());
    EXPECT_EQ(StoreGet("inv_count", "d"), "100000");
    EXPECT_EQ(StoreGet("inv_99999", "d"), "-99999");
    EXPECT_EQ(StoreGet("loc_999_t", "d"), "-999");

    const PlayerState saved = player;
    player = PlayerState{};
    EXPECT_TRUE(LoadGame());
    EXPECT_EQ(player.inventory, saved.inventory);
    ASSERT_EQ(player.locations.size(), saved.locations.size());
    for (size_t i = 0; i < saved.locations.size(); ++i) {
        EXPECT_EQ(player.locations[i].v, saved.locations[i].v);
        EXPECT_EQ(player.locations[i].l, saved.locations[i].l);
        EXPECT_EQ(player.locations[i].t, saved.locations[i].t);
    }
    EXPECT_EQ(player.cash, 77);
}

// LoadGame returns false and changes no field when the save cannot be read. Were the fields zeroed
// as for missing keys, the game in memory would be lost as well.
TEST_F(SaveGameTest, AFileThatCannotBeReadLeavesTheRecordInMemoryAsItWas) {
    std::filesystem::create_directory(FILE_NAME);
    player.sawWarning = true;
    player.cash = 321;
    player.inventory = {4};
    player.currentLocation = CASINO;
    EXPECT_FALSE(LoadGame());
    EXPECT_TRUE(player.sawWarning);
    EXPECT_EQ(player.cash, 321);
    EXPECT_EQ(player.inventory, std::vector<int32_t>{4});
    EXPECT_EQ(player.currentLocation, CASINO);
    EXPECT_FALSE(SaveGame());
    EXPECT_TRUE(std::filesystem::is_directory(FILE_NAME));
}

// Each failure streak is left unsaid once; the shell marks it said; a success ends the streak.
TEST_F(SaveGameTest, AFailureIsLeftUnsaidOnlyWhenTheOneBeforeWorked) {
    const std::string tempName = FILE_NAME + ".tmp";
    // before is the trouble flag ahead of the call, after what it must be once the call returns. A
    // failure turns TROUBLE_NONE into TROUBLE_UNSAID and leaves the other two alone, so a streak
    // already told is not told again; a success gives TROUBLE_NONE from all three.
    const struct {
        bool writable;
        SaveTrouble before;
        SaveTrouble after;
    } cases[] = {
        {false, TROUBLE_NONE, TROUBLE_UNSAID}, {false, TROUBLE_UNSAID, TROUBLE_UNSAID},
        {false, TROUBLE_SAID, TROUBLE_SAID},   {true, TROUBLE_SAID, TROUBLE_NONE},
        {true, TROUBLE_UNSAID, TROUBLE_NONE},  {true, TROUBLE_NONE, TROUBLE_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.writable ? "writable" : "blocked") << ", trouble before " << c.before);
        // A load fails only on a file that cannot be read: a folder in its place.
        std::filesystem::remove_all(tempName);
        std::filesystem::remove_all(FILE_NAME);
        if (!c.writable) std::filesystem::create_directory(FILE_NAME);
        loadTrouble = c.before;
        EXPECT_EQ(LoadGame(), c.writable);
        EXPECT_EQ(loadTrouble, c.after);
        std::filesystem::remove_all(FILE_NAME);

        // A save fails where the temporary file cannot be made (and after a load that failed).
        if (!c.writable) std::filesystem::create_directory(tempName);
        saveTrouble = c.before;
        EXPECT_EQ(SaveGame(), c.writable);
        EXPECT_EQ(saveTrouble, c.after);
        std::filesystem::remove_all(FILE_NAME);
    }
}

// A file written by other hands whose lengths announce far more than it holds: each value reads
// as the bytes the file has of it followed by zero bytes, so the numbers are those the bytes
// begin with, a padded "1" is no longer the flag, and keys the game does not write (a leading
// zero, a sign) are no entries. Only the first record of a key counts.
TEST_F(SaveGameTest, ValuesAnnouncingMoreThanTheFileHoldsReadAsTheBytesThereThenZeros) {
    // Unlike Record, this takes the length apart from the bytes, so the two can disagree.
    const auto announcing = [](const std::string& key, uint32_t length, const std::string& held) {
        std::string out = "\xFF" + key + "\xFE";
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((length >> shift) & 0xFF));
        return out + held;
    };
    const uint32_t MEBIBYTE = 1u << 20;
    // The announced mebibyte runs over the records that follow, so the value is "2000" and then
    // their bytes; the number ends at the 0xFF of loc_count. The keys inside that stretch are
    // still found, because the search for keys does not jump over a value.
    std::string file = "VLM_" + announcing("inv_count", MEBIBYTE, "2000") + Record("loc_count", "2");
    for (int i = 0; i < 2000; ++i)
        file += announcing("inv_" + std::to_string(i), MEBIBYTE, std::to_string(i % 7));
    // inv_0 already has a record with value 0, so this 9 is ignored. inv_01 and inv_+1 could both
    // be taken for index 1 if the suffix were read loosely; entry 1 must stay 1.
    file += announcing("inv_0", 1, "9") + announcing("inv_01", 1, "8") + announcing("inv_+1", 1, "8");
    file +=
        announcing("loc_0_v", MEBIBYTE, "1") + Record("loc_1_v", "1") + announcing("loc_1_t", 64, " -12x");
    file += announcing("cash", MEBIBYTE + 1, "7");  // past the bound: reads as missing
    WriteFile(FILE_NAME, file);

    player.cash = 5;
    ASSERT_TRUE(LoadGame());
    ASSERT_EQ(player.inventory.size(), 2000u);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(player.inventory[i], i % 7) << "entry " << i;
    ASSERT_EQ(player.locations.size(), 2u);
    // loc_0_v starts with "1" but has more bytes after it, so it is not the exact text a flag
    // needs; loc_1_v was written with its true length.
    EXPECT_FALSE(player.locations[0].v);
    EXPECT_TRUE(player.locations[1].v);
    EXPECT_EQ(player.locations[1].t, -12);
    EXPECT_EQ(player.cash, 0);
}
