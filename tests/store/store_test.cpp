// The store, byte for byte: what it reads from a file, what it writes, and that a failed
// write leaves the old file as it was.
#include "store/store.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "store/store_bytes.h"
#include "test_support.h"

using StoreTest = GameTest;
using namespace std::string_literals;

static const std::string MAGIC = "VLM_";
static const std::string FILE_NAME = "savegame.vlm";
static const std::string BACKUP_NAME = "savegame.vlm.bak";
// A rewrite goes to this name first and is then renamed over the save. A folder standing here is
// how the tests below make a write fail.
static const std::string TEMP_NAME = "savegame.vlm.tmp";

// ---------------------------------------------------------------------------------------------
// Fresh files
// ---------------------------------------------------------------------------------------------

TEST_F(StoreTest, ReadingWithoutAFileLeavesOnlyTheMagic) {
    EXPECT_EQ(StoreGet("x", "d"), "d");
    EXPECT_EQ(ReadFile(FILE_NAME), MAGIC);
    EXPECT_FALSE(FileExists(BACKUP_NAME));
    EXPECT_FALSE(FileExists(TEMP_NAME));
}

TEST_F(StoreTest, FirstWritesGiveTheDocumentedBytes) {
    EXPECT_TRUE(StoreSet("a", "1"));
    // Counted out: 4 for the magic, 0xFF, a one-byte key, 0xFE, 4 for the length and 1 for the
    // value make 12. The size is passed because the literal holds zero bytes. The literal is split
    // after \xFF because the hex escape would otherwise swallow the a that follows.
    EXPECT_EQ(ReadFile(FILE_NAME), std::string("VLM_\xFF"
                                               "a\xFE\x01\x00\x00\x00"
                                               "1",
                                               12));
    EXPECT_EQ(StoreGet("a", "0"), "1");

    std::filesystem::remove(FILE_NAME);
    EXPECT_TRUE(StoreSet("cash", "50"));
    EXPECT_EQ(ReadFile(FILE_NAME), std::string("VLM_\xFF"
                                               "cash\xFE\x02\x00\x00\x00"
                                               "50",
                                               16));
    EXPECT_FALSE(FileExists(TEMP_NAME));
}

// Length 0 is a valid record, but StoreGet answers the default for it, so a caller cannot tell an
// empty value from a missing key.
TEST_F(StoreTest, AnEmptyValueIsStoredButReadsAsTheDefault) {
    EXPECT_TRUE(StoreSet("k", ""));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"k", ""}}));
    EXPECT_EQ(StoreGet("k", "d"), "d");
}

TEST_F(StoreTest, ValuesAreRawBytes) {
    // The value contains the bytes that mark a key's start and end. It comes back whole because a
    // value is taken by its length and not ended by a mark.
    const std::string value("\x00\xFF\xFE\x7F z", 6);
    EXPECT_TRUE(StoreSet("bin", value));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"bin", value}}));
    EXPECT_EQ(StoreGet("bin", "d"), value);
}

// ---------------------------------------------------------------------------------------------
// Replacing and appending
// ---------------------------------------------------------------------------------------------

TEST_F(StoreTest, ReplacingAValueKeepsItsPlaceAndEveryOtherRecord) {
    // b sits in the middle: its value grows from 2 to 19 bytes and then shrinks to 1, and c has to
    // move along intact both times. A key without a record, d, goes to the end.
    WriteFile(FILE_NAME, StoreFile({{"a", "1"}, {"b", "22"}, {"c", "333"}}));

    EXPECT_TRUE(StoreSet("b", "a much longer value"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "1"}, {"b", "a much longer value"}, {"c", "333"}}));

    EXPECT_TRUE(StoreSet("b", "s"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "1"}, {"b", "s"}, {"c", "333"}}));

    EXPECT_TRUE(StoreSet("d", "new"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "1"}, {"b", "s"}, {"c", "333"}, {"d", "new"}}));
    EXPECT_EQ(StoreGet("c", "0"), "333");
}

// inv_1 is the beginning of inv_10, so comparing just a prefix would pick whichever record came
// first; both orders are tried for that reason. inv_ and nv_1 are a beginning and an end of stored
// keys and must match neither.
TEST_F(StoreTest, KeysAreMatchedWholeWhicheverComesFirst) {
    for (const bool shortFirst : {true, false}) {
        SCOPED_TRACE(shortFirst ? "inv_1 first" : "inv_10 first");
        WriteFile(FILE_NAME, shortFirst ? StoreFile({{"inv_1", "one"}, {"inv_10", "ten"}})
                                        : StoreFile({{"inv_10", "ten"}, {"inv_1", "one"}}));
        EXPECT_EQ(StoreGet("inv_1", "d"), "one");
        EXPECT_EQ(StoreGet("inv_10", "d"), "ten");
        EXPECT_EQ(StoreGet("inv_", "d"), "d");
        EXPECT_EQ(StoreGet("nv_1", "d"), "d");

        EXPECT_TRUE(StoreSet("inv_1", "1"));
        EXPECT_TRUE(StoreSet("inv_10", "10"));
        EXPECT_EQ(ReadFile(FILE_NAME), shortFirst ? StoreFile({{"inv_1", "1"}, {"inv_10", "10"}})
                                                  : StoreFile({{"inv_10", "10"}, {"inv_1", "1"}}));
    }
}

TEST_F(StoreTest, OfTwoRecordsOfOneKeyTheFirstWinsAndTheSecondIsCopied) {
    WriteFile(FILE_NAME, StoreFile({{"k", "first"}, {"x", "y"}, {"k", "second"}}));
    EXPECT_EQ(StoreGet("k", "d"), "first");
    EXPECT_TRUE(StoreSet("k", "new"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"k", "new"}, {"x", "y"}, {"k", "second"}}));
}

TEST_F(StoreTest, StrayBytesAreSkippedWhenReadingAndDroppedWhenWriting) {
    // None of these stray bytes is a mark: 0xFF starts a key, 0xFE ends it and 0xFD ends the data.
    // Reads pass over them, and a rewrite copies the records without them, also around b, which it
    // does not change.
    WriteFile(FILE_NAME, "VLM_\x80\xFC" + Record("a", "1") + "\x90\xA0" + Record("b", "2") + "\xC3");
    EXPECT_EQ(StoreGet("a", "d"), "1");
    EXPECT_EQ(StoreGet("b", "d"), "2");
    EXPECT_TRUE(StoreSet("a", "3"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "3"}, {"b", "2"}}));
}

// ---------------------------------------------------------------------------------------------
// Foreign and damaged files
// ---------------------------------------------------------------------------------------------

TEST_F(StoreTest, AFileWithoutTheMagicIsKeptAsABackupAndBecomesAnEmptyStore) {
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"other magic", "XLM_" + Record("cash", "50")},
        {"shorter than the magic", "VL"},
        {"text", "my notes, not a save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A read and a write must both turn the file into a store and keep a backup. The loop does
        // not clear the backup between rounds, so it also shows that a new one replaces the one
        // before.
        for (const bool byWrite : {false, true}) {
            WriteFile(FILE_NAME, c.content);
            if (byWrite) {
                EXPECT_TRUE(StoreSet("a", "1"));
                EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "1"}}));
            } else {
                EXPECT_EQ(StoreGet("cash", "d"), "d");
                EXPECT_EQ(ReadFile(FILE_NAME), MAGIC);
            }
            // Only the latest foreign file is kept.
            EXPECT_EQ(ReadFile(BACKUP_NAME), c.content);
        }
    }
    EXPECT_FALSE(FileExists(TEMP_NAME));
    EXPECT_FALSE(FileExists(BACKUP_NAME + ".tmp"));
}

// An empty file has nothing to keep. Backing it up would overwrite an earlier backup with nothing,
// so it gets its magic and the backup is left alone.
TEST_F(StoreTest, AnEmptyFileBecomesAStoreWithoutReplacingAnEarlierBackup) {
    WriteFile(BACKUP_NAME, "an earlier save");
    WriteFile(FILE_NAME, "");
    EXPECT_EQ(StoreGet("a", "d"), "d");
    EXPECT_EQ(ReadFile(FILE_NAME), MAGIC);
    EXPECT_EQ(ReadFile(BACKUP_NAME), "an earlier save");
}

TEST_F(StoreTest, AnEndMarkEndsTheDataAndANewKeyGoesBeforeIt) {
    // b stands behind the end mark, so reads do not reach it and the next rewrite drops it. c has
    // to be put ahead of the mark, since appended at the very end it would be just as out of
    // reach.
    WriteFile(FILE_NAME, StoreFile({{"a", "1"}}) + "\xFD" + Record("b", "2"));
    EXPECT_EQ(StoreGet("a", "d"), "1");
    EXPECT_EQ(StoreGet("b", "d"), "d");

    EXPECT_TRUE(StoreSet("c", "3"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "1"}, {"c", "3"}}) + "\xFD");
    EXPECT_EQ(StoreGet("c", "d"), "3");

    EXPECT_TRUE(StoreSet("a", "4"));
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "4"}, {"c", "3"}}) + "\xFD");
}

TEST_F(StoreTest, AnEndMarkInsideAKeyStillLetsANewKeyBeRead) {
    WriteFile(FILE_NAME, StoreFile({{"a", "1"}}) + "\xFFpart\xFDrest");
    EXPECT_TRUE(StoreSet("b", "2"));
    // The unfinished key stays and what follows the mark goes. The 0xFF that opens b's record
    // discards the collected "part", so the two do not run together into the key "partb".
    EXPECT_EQ(ReadFile(FILE_NAME), StoreFile({{"a", "1"}}) + "\xFFpart" + Record("b", "2") + "\xFD");
    EXPECT_EQ(StoreGet("b", "d"), "2");
    EXPECT_EQ(StoreGet("part", "d"), "d");
}

// A cut record loses its 0xFE and what follows, while 0xFF and the key stay as a stub that the
// next 0xFF discards. The exception is the key being written when its length is complete and just
// the value is short: "c" with length 9 and 2 bytes there is replaced in place, leaving no stub.
TEST_F(StoreTest, ARecordCutShortIsDroppedFromItsValueMarkOn) {
    const std::string whole = StoreFile({{"a", "1"}});
    struct Case {
        const char* name;
        std::string tail;      // what follows the whole record "a"
        std::string key;       // the key written
        std::string expected;  // the file after the write
    } cases[] = {
        {"another record, length cut",
         "\xFF"
         "b\xFE\x05\x00"s,
         "c",
         whole +
             "\xFF"
             "b" +
             Record("c", "3")},
        {"another record, value cut",
         "\xFF"
         "b\xFE\x05\x00\x00\x00"
         "ab"s,
         "c",
         whole +
             "\xFF"
             "b" +
             Record("c", "3")},
        {"another record, no length",
         "\xFF"
         "b\xFE",
         "c",
         whole +
             "\xFF"
             "b" +
             Record("c", "3")},
        {"the key's own record, length cut",
         "\xFF"
         "c\xFE\x01",
         "c",
         whole +
             "\xFF"
             "c" +
             Record("c", "3")},
        {"the key's own record, value cut",
         "\xFF"
         "c\xFE\x09\x00\x00\x00"
         "xy"s,
         "c", whole + Record("c", "3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(FILE_NAME, whole + c.tail);
        EXPECT_TRUE(StoreSet(c.key, "3"));
        EXPECT_EQ(ReadFile(FILE_NAME), c.expected);
        EXPECT_EQ(StoreGet(c.key, "d"), "3");
        EXPECT_EQ(StoreGet("a", "d"), "1");
    }
}

TEST_F(StoreTest, AValueRunningPastTheEndIsZeroPaddedUpToOneMebibyte) {
    const std::string head = "VLM_\xFFk\xFE";
    const auto length = [](uint32_t n) {
        return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                           static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
    };
    WriteFile(FILE_NAME, head + length(5) + "ab");
    EXPECT_EQ(StoreGet("k", "d"), std::string("ab\0\0\0", 5));

    // The two missing length bytes count as 0, and no value byte is left, so the value is padding
    // alone.
    WriteFile(FILE_NAME, head + "\x03\x00"s);  // the length itself cut short: 3
    EXPECT_EQ(StoreGet("k", "d"), std::string(3, '\0'));

    // Exactly 1048576 is still padded; one more, in the loop below, makes the key read as missing.
    // The bound keeps a damaged length such as 0xFFFFFFFF from asking for 4 GiB of padding.
    WriteFile(FILE_NAME, head + length(1u << 20) + "ab");
    const std::string padded = StoreGet("k", "d");
    EXPECT_EQ(padded.size(), 1u << 20);
    EXPECT_EQ(padded.substr(0, 3), std::string("ab\0", 3));

    for (const uint32_t n : {(1u << 20) + 1, 0xFFFFFFFFu}) {
        WriteFile(FILE_NAME, head + length(n) + "ab");
        EXPECT_EQ(StoreGet("k", "d"), "d");
    }

    // A long value that the file really holds is read whole.
    const std::string big((1u << 20) + 10, 'v');
    WriteFile(FILE_NAME, StoreFile({{"k", big}}));
    EXPECT_EQ(StoreGet("k", "d"), big);
}

// ---------------------------------------------------------------------------------------------
// Failed writes
// ---------------------------------------------------------------------------------------------

// The temporary file cannot be made when a folder stands in its place.
TEST_F(StoreTest, AWriteThatCannotBeMadeLeavesTheOldFileAndReportsFailure) {
    const std::string before = StoreFile({{"a", "1"}});
    WriteFile(FILE_NAME, before);
    std::filesystem::create_directory(TEMP_NAME);
    EXPECT_FALSE(StoreSet("a", "2"));
    EXPECT_FALSE(StoreSet("b", "2"));
    EXPECT_EQ(ReadFile(FILE_NAME), before);
    EXPECT_EQ(StoreGet("a", "d"), "1");

    // Without a file, none can be made: nothing is created and reads give the default.
    std::filesystem::remove(FILE_NAME);
    // Making an empty store goes through the same temporary file, and the folder from above still
    // blocks it.
    EXPECT_FALSE(StoreEnsureFile());
    EXPECT_EQ(StoreGet("a", "d"), "d");
    EXPECT_FALSE(StoreSet("a", "2"));
    EXPECT_FALSE(FileExists(FILE_NAME));
}

TEST_F(StoreTest, AForeignFileWhoseBackupCannotBeMadeIsLeftAlone) {
    WriteFile(FILE_NAME, "foreign " + Record("a", "1"));
    // The backup has a temporary file of its own, blocked here. Since the backup comes first, its
    // failure must stop the change to the save; otherwise the foreign content would be lost.
    std::filesystem::create_directory(BACKUP_NAME + ".tmp");
    EXPECT_FALSE(StoreEnsureFile());
    EXPECT_EQ(StoreGet("a", "d"), "d");
    EXPECT_FALSE(StoreSet("a", "2"));
    EXPECT_EQ(ReadFile(FILE_NAME), "foreign " + Record("a", "1"));
}

// Whatever stands at the save's name and is no file that can be read stays as it is: nothing
// read, nothing written, no backup, and no call waits for anything.
TEST_F(StoreTest, ASaveThatIsThereButCannotBeReadIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> stillThere;
    };
    // symlink_status describes what stands at the name and does not follow a link, so a link put
    // in the folder's place would not pass.
    const auto isFolder = [] {
        return std::filesystem::is_directory(std::filesystem::symlink_status(FILE_NAME));
    };
    std::vector<Case> cases = {{"a folder", [] { std::filesystem::create_directory(FILE_NAME); }, isFolder}};
#ifndef _WIN32  // only administrators may make links on Windows, and it has no FIFOs
    const auto isLink = [] { return std::filesystem::is_symlink(FILE_NAME); };
    cases.push_back(
        {"a link to itself", [] { std::filesystem::create_symlink(FILE_NAME, FILE_NAME); }, isLink});
    // The target does not exist, yet the name counts as taken. A store that followed the link to
    // write would create elsewhere.vlm, which is checked below.
    cases.push_back(
        {"a link to nothing", [] { std::filesystem::create_symlink("elsewhere.vlm", FILE_NAME); }, isLink});
    // Opening a FIFO for reading normally blocks until a writer opens it, so a store that simply
    // opened the name would hang.
    cases.push_back({"a FIFO", [] { mkfifo(FILE_NAME.c_str(), 0600); },
                     [] { return std::filesystem::is_fifo(std::filesystem::symlink_status(FILE_NAME)); }});
#endif
#ifndef _WIN32
    alarm(30);  // a store that waits for a writer to the FIFO ends the run here instead of hanging
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(FILE_NAME);
        c.make();
        EXPECT_TRUE(StoreFileThere(FILE_NAME.c_str()));
        EXPECT_TRUE(StoreFileUnreadable());
        EXPECT_FALSE(StoreEnsureFile());
        EXPECT_EQ(StoreGet("a", "d"), "d");
        EXPECT_FALSE(StoreSet("a", "1"));
        EXPECT_TRUE(c.stillThere());
        EXPECT_FALSE(FileExists(BACKUP_NAME));
        EXPECT_FALSE(FileExists(TEMP_NAME));
        EXPECT_FALSE(FileExists("elsewhere.vlm"));
    }
#ifndef _WIN32
    // Cancels the alarm; left pending, it could kill the process during a later test.
    alarm(0);
#endif
}

#ifndef _WIN32
// A save kept in another folder through a link (a synced folder) is written there: the link
// stays a link, and the file it points to takes the new bytes in one rename beside it.
TEST_F(StoreTest, ASaveBehindALinkIsWrittenWhereTheLinkPoints) {
    std::filesystem::create_directories("synced/deeper");
    const std::string target = "synced/deeper/my.vlm";
    WriteFile(target, StoreFile({{"a", "1"}}));
    // The save's name leads to hop.vlm, and that to the file two folders down. The rewrite has to
    // follow the whole chain: a rename over the first name would replace the link with a plain
    // file and leave the target old.
    std::filesystem::create_symlink("synced/deeper/my.vlm", "hop.vlm");
    std::filesystem::create_symlink("hop.vlm", FILE_NAME);  // a link to a link

    EXPECT_EQ(StoreGet("a", "d"), "1");
    EXPECT_TRUE(StoreSetMany({{"a", "2"}, {"b", "3"}}));
    EXPECT_TRUE(std::filesystem::is_symlink(FILE_NAME));
    EXPECT_TRUE(std::filesystem::is_symlink("hop.vlm"));
    EXPECT_EQ(ReadFile(target), StoreFile({{"a", "2"}, {"b", "3"}}));
    EXPECT_FALSE(FileExists(TEMP_NAME));
    EXPECT_FALSE(FileExists(target + ".tmp"));

    // A foreign file behind the link keeps its backup beside the link, and becomes a store where
    // it is.
    WriteFile(target, "notes");
    EXPECT_EQ(StoreGet("a", "d"), "d");
    EXPECT_EQ(ReadFile(BACKUP_NAME), "notes");
    EXPECT_EQ(ReadFile(target), MAGIC);
    EXPECT_TRUE(std::filesystem::is_symlink(FILE_NAME));
}
#endif

// With no folder for the player's files, the store reads and writes nothing, and the working
// folder it would otherwise use gets no file.
TEST_F(StoreTest, WithoutAFolderEveryCallFailsAndNothingIsMade) {
    // A readable file with the asked key is put in the working folder, so an answer of "1" or a
    // true from StoreFileThere would show that the store looked there.
    WriteFile("settings.vlm", StoreFile({{"muted", "1"}}));
    storeFolderMissing = true;
    EXPECT_FALSE(StoreEnsureFile());
    EXPECT_EQ(StoreGet("a", "d"), "d");
    // The second of a pair is the fallback going in and the value coming out. A failed read leaves
    // it, so "0" stays.
    StorePairs asked = {{"muted", "0"}};
    EXPECT_FALSE(StoreGetMany(asked, "settings.vlm"));
    EXPECT_EQ(asked[0].second, "0");
    EXPECT_FALSE(StoreSet("a", "1"));
    EXPECT_FALSE(StoreReadEach(16, [](std::string_view, const StoreValue&) {}));
    EXPECT_FALSE(StoreFileThere("settings.vlm"));
    EXPECT_FALSE(StoreFileUnreadable());
    storeFolderMissing = false;
    EXPECT_FALSE(FileExists(FILE_NAME));
    EXPECT_FALSE(FileExists(TEMP_NAME));
    EXPECT_EQ(ReadFile("settings.vlm"), StoreFile({{"muted", "1"}}));
}

#ifndef _WIN32
// A full disk in the middle of the write, played by a file size limit in a child process
// (POSIX only: Windows has neither fork nor file size limits).
TEST_F(StoreTest, AFullDiskInTheMiddleOfAWriteLeavesTheOldFile) {
    const std::string before = StoreFile({{"a", "1"}, {"b", "2"}});
    WriteFile(FILE_NAME, before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call fails with an error instead, as it does on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // before is 20 bytes, so the limit is 28: the start of the new file fits and the 4096-byte
        // value does not, which makes the write fail partway.
        limit.rlim_cur = before.size() + 8;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = StoreSet("a", std::string(4096, 'x'));
        // _exit leaves at once, without running the test program's normal shutdown a second time
        // in the child. The code is 0 when StoreSet reported the failure.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    EXPECT_EQ(ReadFile(FILE_NAME), before);
    EXPECT_FALSE(FileExists(TEMP_NAME));
}
#endif

// ---------------------------------------------------------------------------------------------
// Many keys in one rewrite, many keys in one reading
// ---------------------------------------------------------------------------------------------

// Files as the store finds them, from a clean one to every kind of damage it copes with.
static const struct {
    const char* name;
    // Contents with zero bytes use the s suffix, which keeps the whole literal; a plain one would
    // stop at the first zero. "no file" is told from an empty content by its name.
    std::string content;
} STARTING_FILES[] = {
    {"no file", ""},
    {"an empty store", "VLM_"},
    {"clean records", StoreFile({{"a", "1"}, {"inv_1", "one"}, {"inv_10", "ten"}, {"b", "22"}})},
    {"two records of one key", StoreFile({{"k", "first"}, {"x", "y"}, {"k", "second"}})},
    {"stray bytes", "VLM_\x80\xFC" + Record("a", "1") + "\x90\xA0" + Record("b", "2") + "\xC3"},
    {"7-bit bytes before a record", "VLM_zz" + Record("a", "1") + "ab\xFE\x01\x00\x00\x00q"s},
    {"an end mark", StoreFile({{"a", "1"}}) + "\xFD" + Record("b", "2")},
    {"an end mark inside a key", StoreFile({{"a", "1"}}) + "\xFFpart\xFDrest"},
    {"another record, length cut", StoreFile({{"a", "1"}}) + "\xFF" + "b\xFE\x05\x00"s},
    {"another record, value cut", StoreFile({{"a", "1"}}) + "\xFF" + "b\xFE\x05\x00\x00\x00ab"s},
    {"the key's own record, length cut", StoreFile({{"a", "1"}}) + "\xFF" + "c\xFE\x01"},
    {"the key's own record, value cut", StoreFile({{"a", "1"}}) + "\xFF" + "c\xFE\x09\x00\x00\x00xy"s},
    {"a key inside a value", StoreFile({{"v",
                                         "\xFF"
                                         "c\xFE\x01\x00\x00\x00Z"s},
                                        {"c", "3"}})},
    {"a value whose length holds an end mark", StoreFile({{"long", std::string(253, 'v')}, {"c", "3"}})},
    {"a value running past the end", StoreFile({{"a", "1"}}) + "\xFF" + "c\xFE\x00\x04\x00\x00xy"s},
    {"a value running past the end beyond the bound",
     StoreFile({{"a", "1"}}) + "\xFF" + "c\xFE\x01\x00\x10\x00xy"s},
    {"a foreign file", "my notes, not a save"},
};

// Lists of keys to set, each in order: new keys, keys already there, one key twice, a key that
// is the beginning of another, an empty value, raw bytes.
static const std::vector<StorePairs> KEY_LISTS = {
    {{"c", "3"}},
    {{"a", "9"}, {"c", "3"}, {"b", "x"}},
    {{"c", "3"}, {"a", "long value that moves the records after it"}, {"c", "33"}, {"d", ""}},
    {{"k", "new"}, {"k", "newer"}, {"x", ""}, {"part", "p"}},
    {{"inv_1", "1"}, {"inv_10", "10"}, {"inv_", "?"}, {"inv_100", "100"}},
    {{"v", "\xFD\xFE\xFF"}, {"c", "4"}, {"", "empty key"}, {"Z", "z"}},
    {{"first", "1"}, {"second", "2"}},
    {{"a", "9"}, {"fresh", "1"}, {"b", "x"}, {"fresh", "2"}},
};

// StoreSet run pair by pair is the yardstick for StoreSetMany, so the rules for order and repeats
// need no second description. For "fresh" set to 1 and later to 2, the first call settles the
// record's place and the second its value: one record, holding 2.
TEST_F(StoreTest, SettingManyKeysAtOnceLeavesTheBytesThatSettingThemOneByOneLeaves) {
    for (const auto& file : STARTING_FILES) {
        for (size_t list = 0; list < KEY_LISTS.size(); ++list) {
            SCOPED_TRACE(testing::Message() << file.name << ", key list " << list);
            // Both ways must begin from the same state. The backup is removed too, or one left by
            // the first way could hide that the second made none.
            const auto start = [&file] {
                std::filesystem::remove(FILE_NAME);
                std::filesystem::remove(BACKUP_NAME);
                if (std::string(file.name) != "no file") WriteFile(FILE_NAME, file.content);
            };
            start();
            for (const auto& [key, value] : KEY_LISTS[list]) EXPECT_TRUE(StoreSet(key, value));
            const std::string oneByOne = ReadFile(FILE_NAME);
            const std::string backupOneByOne = ReadFile(BACKUP_NAME);

            start();
            EXPECT_TRUE(StoreSetMany(KEY_LISTS[list]));
            EXPECT_EQ(ReadFile(FILE_NAME), oneByOne);
            EXPECT_EQ(ReadFile(BACKUP_NAME), backupOneByOne);
            EXPECT_FALSE(FileExists(TEMP_NAME));
        }
    }
}

// A key's value read from the bytes by hand, as the format describes it, one key at a time: a
// file without the magic is an empty store by the time anything reads it.
static std::string ReadByHand(const std::string& content, const std::string& key,
                              const std::string& fallback) {
    if (content.compare(0, MAGIC.size(), MAGIC) != 0) return fallback;
    std::string accumulator;
    // i moves a byte at a time and does not jump over another key's value, so marks inside values
    // count. With v holding 0xFF, c, 0xFE, a length of 1 and Z, the search for c stops there and
    // gives Z, not the 3 of the later record.
    for (size_t i = MAGIC.size(); i < content.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(content[i]);
        // Bytes below 0x80 collect as a key, length and value bytes of passed records among them.
        // In "7-bit bytes before a record" the ab before 0xFE follows a's length and its 1, so the
        // collected text is longer than "ab" and that key is not found.
        if (c < 0x80) {
            accumulator.push_back(static_cast<char>(c));
        } else if (c == 0xFF) {
            accumulator.clear();
        } else if (c == 0xFD) {
            // This also strikes inside a length: 253 is stored as FD 00 00 00, so a search for c
            // that passes the record "long" ends there with the fallback, though "long" itself
            // reads whole.
            return fallback;
        } else if (c == 0xFE && accumulator != key) {
            accumulator.clear();
        } else if (c == 0xFE) {
            uint32_t length = 0;
            // The length is read lowest byte first; bytes past the end of the file count as 0, so
            // 05 00 cut short is 5.
            for (size_t k = 0; k < 4 && i + 1 + k < content.size(); ++k)
                length |= static_cast<uint32_t>(static_cast<unsigned char>(content[i + 1 + k])) << (8 * k);
            if (length == 0) return fallback;
            // min keeps the start within the string when the length was cut short: substr throws
            // for a start beyond the end.
            std::string value = content.substr(std::min(content.size(), i + 5), length);
            // A short value is padded up to 1 MiB and counts as missing beyond it. 00 04 00 00
            // announces 1024, giving xy and 1022 zero bytes; 01 00 10 00 is 1048577, one past the
            // bound, giving the fallback.
            if (value.size() < length && length > (1u << 20)) return fallback;
            value.resize(length, '\0');
            return value;
        }
    }
    return fallback;
}

TEST_F(StoreTest, ReadingManyKeysAtOnceGivesWhatTheBytesSay) {
    // a is asked twice with different fallbacks, so an answer must go to its own position and not
    // just to its key.
    const StorePairs asked = {{"a", "d"},     {"b", "d"},    {"c", "d"},      {"k", "d"},    {"x", "d"},
                              {"inv_1", "d"}, {"inv_", "d"}, {"inv_10", "d"}, {"part", "d"}, {"v", "d"},
                              {"Z", "d"},     {"ab", "d"},   {"long", "d"},   {"", "d"},     {"a", "again"}};
    for (const auto& file : STARTING_FILES) {
        SCOPED_TRACE(file.name);
        std::filesystem::remove(FILE_NAME);
        if (std::string(file.name) != "no file") WriteFile(FILE_NAME, file.content);
        StorePairs many = asked;
        EXPECT_TRUE(StoreGetMany(many));
        const std::string afterMany = ReadFile(FILE_NAME);
        for (size_t i = 0; i < asked.size(); ++i) {
            const auto& [key, fallback] = asked[i];
            const std::string expected = ReadByHand(file.content, key, fallback);
            EXPECT_EQ(many[i].first, key);
            EXPECT_EQ(many[i].second, expected) << "key " << key;
            EXPECT_EQ(StoreGet(key, fallback), expected) << "key " << key;
        }
        EXPECT_EQ(ReadFile(FILE_NAME), afterMany);

        // Read without copies, each key's first coming is the same value: its bytes, then its
        // padding, or nothing where it reads as the default.
        std::vector<std::string> firstSeen;
        StorePairs each;
        // A key may be reported again for a later record; the early return keeps the first, which
        // is the one StoreGet answers with.
        EXPECT_TRUE(StoreReadEach(16, [&](std::string_view key, const StoreValue& value) {
            if (std::find(firstSeen.begin(), firstSeen.end(), key) != firstSeen.end()) return;
            firstSeen.emplace_back(key);
            each.emplace_back(key, std::string(value.bytes) + std::string(value.zeros, '\0'));
        }));
        for (const auto& [key, value] : each) {
            EXPECT_EQ(value.empty() ? "d" : value, ReadByHand(file.content, key, "d")) << "key " << key;
        }
        for (const auto& [key, fallback] : asked) {
            const bool seen = std::find(firstSeen.begin(), firstSeen.end(), key) != firstSeen.end();
            // The other direction: a key that was not reported must be one that reads as the
            // default, or the reading has skipped a record.
            if (!seen) {
                EXPECT_EQ(ReadByHand(file.content, key, "d"), "d") << "key " << key << " was not read";
            }
        }
    }
}

TEST_F(StoreTest, ManyKeysThatCannotBeWrittenLeaveTheFileAsItWas) {
    const std::string before = StoreFile({{"debt", "100000"}, {"cash", "250"}});
    WriteFile(FILE_NAME, before);
    std::filesystem::create_directory(TEMP_NAME);
    // Both keys fail together. Set one after the other, a failure between them could leave the new
    // debt with the old cash.
    EXPECT_FALSE(StoreSetMany({{"debt", "99750"}, {"cash", "0"}}));
    EXPECT_EQ(ReadFile(FILE_NAME), before);

    // A file that is there but cannot be read: nothing read, nothing written.
    std::filesystem::remove(FILE_NAME);
    std::filesystem::create_directory(FILE_NAME);
    StorePairs asked = {{"debt", "d"}, {"cash", "d"}};
    EXPECT_FALSE(StoreGetMany(asked));
    EXPECT_EQ(asked, (StorePairs{{"debt", "d"}, {"cash", "d"}}));
    EXPECT_FALSE(StoreSetMany({{"debt", "1"}}));
    EXPECT_TRUE(std::filesystem::is_directory(FILE_NAME));
}

#ifndef _WIN32
// ---------------------------------------------------------------------------------------------
// The order of a rewrite on disk
// ---------------------------------------------------------------------------------------------

// The test program is linked with fsync and rename wrapped (tests/CMakeLists.txt), so every
// call the store makes is seen here, in order, before it is passed on.
static std::vector<std::string> diskCalls;

// The linker's wrap option sends calls of fsync to __wrap_fsync and makes __real_fsync the
// original. The names must match exactly, hence extern "C", which turns off C++ name mangling.
extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);

extern "C" int __wrap_fsync(int fd) {
    // A descriptor carries no path, so the folder is recognised by comparing device and inode
    // numbers with those of the working folder, where the save's name lives.
    struct stat synced {};
    struct stat saveFolder {};
    fstat(fd, &synced);
    stat(".", &saveFolder);
    if (!S_ISDIR(synced.st_mode))
        diskCalls.push_back("sync a file");
    else if (synced.st_dev == saveFolder.st_dev && synced.st_ino == saveFolder.st_ino)
        diskCalls.push_back("sync the save's folder");
    else
        diskCalls.push_back("sync another folder");
    return __real_fsync(fd);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
    diskCalls.push_back(std::string("rename ") + from + " to " + to);
    return __real_rename(from, to);
}

// A rename only lasts a power cut once the folder holding it is synced: the file's bytes first,
// then the rename, then the folder, for the save and for the backup of a foreign file alike.
TEST_F(StoreTest, EachRewriteSyncsTheFileRenamesItThenSyncsTheFolder) {
    const std::vector<std::string> saveWritten = {"sync a file", "rename savegame.vlm.tmp to savegame.vlm",
                                                  "sync the save's folder"};
    // The foreign bytes are on disk under the backup's name before the save is renamed over, so a
    // power cut in between does not lose them.
    std::vector<std::string> backupThenSave = {
        "sync a file", "rename savegame.vlm.bak.tmp to savegame.vlm.bak", "sync the save's folder"};
    backupThenSave.insert(backupThenSave.end(), saveWritten.begin(), saveWritten.end());
    const struct {
        const char* name;
        std::string before;
        std::function<bool()> write;
        std::vector<std::string> expected;
    } cases[] = {
        {"one key", StoreFile({{"a", "1"}}), [] { return StoreSet("a", "2"); }, saveWritten},
        {"two keys", StoreFile({{"a", "1"}}),
         [] {
             return StoreSetMany({{"a", "2"}, {"b", "3"}});
         },
         saveWritten},
        {"a whole record", MAGIC,
         [] {
             return StoreSetMany({{"a", "2"}, {"b", "3"}, {"c", "4"}, {"a", "5"}});
         },
         saveWritten},
        {"a foreign file made a store", "notes", [] { return StoreEnsureFile(); }, backupThenSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(FILE_NAME, c.before);
        // Cleared after the setup so that the log holds the calls of the write alone. Several keys
        // still give one sequence of three, even with a set twice.
        diskCalls.clear();
        EXPECT_TRUE(c.write());
        EXPECT_EQ(diskCalls, c.expected);
    }

    // Through a link, the file it points to is renamed over and its own folder synced.
    std::filesystem::remove(FILE_NAME);
    std::filesystem::create_directory("synced");
    WriteFile("synced/my.vlm", StoreFile({{"a", "1"}}));
    std::filesystem::create_symlink("synced/my.vlm", FILE_NAME);
    // Behind a link the store renames by the full resolved path, so the expected names are built
    // from the canonical one.
    const std::string target = std::filesystem::canonical("synced/my.vlm").string();
    diskCalls.clear();
    // The rename changes an entry in the target's folder, so that is the one to sync; the fsync
    // wrapper logs it as another folder because it is not the working folder.
    EXPECT_TRUE(StoreSet("a", "2"));
    EXPECT_EQ(diskCalls, (std::vector<std::string>{"sync a file", "rename " + target + ".tmp to " + target,
                                                   "sync another folder"}));
}
#endif
