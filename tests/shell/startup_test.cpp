// The start-up decisions that hang on the save file: the first-run question, what each answer
// leads to, and the vertical-sync request.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/warning.h"
#include "store/store.h"
#include "store/store_bytes.h"
#include "test_support.h"

using StartUpTest = GameTest;

// Pins the wording by its length, its line count and a few landmarks, so any edit to the text has
// to be matched here. 14 newlines separate 15 lines, which means the text ends without a newline
// of its own.
TEST_F(StartUpTest, TheQuestionIsTheFifteenLinesUnderItsCaption) {
    EXPECT_STREQ(WARNING_CAPTION, "Varovani / Warning");
    EXPECT_EQ(std::strlen(WARNING_TEXT), 346u);
    const std::string text = WARNING_TEXT;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    EXPECT_EQ(text.substr(0, 3), "cs\n");
    EXPECT_NE(text.find("\nchces pokracovat?\nen\ndo you want to continue?\n\n"), std::string::npos);
    // 27 is the newline plus the 26 characters after it, so this phrase has to be the whole last
    // line, not just the tail of a longer one.
    EXPECT_EQ(text.substr(text.size() - 27), "\ninspired by the QVR series");
}

// The table covers each named box result and two numbers, 3 and -1, that must fall through to
// OTHER rather than pass for an answer.
TEST_F(StartUpTest, BoxAnswersMapToWarningAnswers) {
    const struct {
        int box;
        WarningAnswer answer;
    } cases[] = {
        {MESSAGE_BOX_OK, OK}, {MESSAGE_BOX_CANCEL, CANCEL}, {MESSAGE_BOX_YES, YES},
        {MESSAGE_BOX_NO, NO}, {MESSAGE_BOX_FAILED, FAILED}, {3, OTHER},
        {-1, OTHER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        fake::SetMessageBoxAnswer(c.box);
        EXPECT_EQ(ShowContentWarning(), c.answer);
    }
    // Checked once after the loop, so these are the strings handed over by the last call.
    EXPECT_EQ(fake::MessageBoxCaption(), WARNING_CAPTION);
    EXPECT_EQ(fake::MessageBoxText(), WARNING_TEXT);
}

TEST_F(StartUpTest, AFirstStartAsksOpensTheWindowAndSavesTheAnswerAtTheEnd) {
    Start();
    EXPECT_EQ(fake::MessageBoxCount(), 1);
    EXPECT_TRUE(player.sawWarning);
    EXPECT_TRUE(fake::WindowOpen());
    EXPECT_EQ(ReadFile("savegame.vlm"), "VLM_");  // accepted in memory only
    Frame(3);
    ShutDown();
    EXPECT_EQ(ReadFile("savegame.vlm").size(), 127u);
    // The fallback "none" tells a key missing from the file apart from one stored with another
    // value.
    EXPECT_EQ(StoreGet("sawWarning", "none"), "1");
}

// MESSAGE_BOX_FAILED is not in the list because it does not end the start: the question then moves
// to the game's own window. 99 stands for a result with no name. Four results, each with and
// without a save, make eight runs.
TEST_F(StartUpTest, AnyAnswerButYesEndsTheStartBeforeAnyWindowAndSavesNothing) {
    const std::string progress = StoreFile({{"sawWarning", "0"}, {"cash", "7"}});
    for (const int box : {int{MESSAGE_BOX_NO}, int{MESSAGE_BOX_CANCEL}, int{MESSAGE_BOX_OK}, 99}) {
        for (const bool firstStart : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "box " << box << (firstStart ? ", first start" : ", with progress"));
            // The runs share one fixture, so the fake platform and the player are cleared by hand;
            // otherwise the box count of 1 below would add up from run to run.
            fake::Reset();
            ResetGameState();
            if (firstStart)
                std::remove("savegame.vlm");
            else
                WriteFile("savegame.vlm", progress);
            fake::SetMessageBoxAnswer(box);
            EXPECT_FALSE(StartUp());
            EXPECT_EQ(fake::MessageBoxCount(), 1);
            EXPECT_FALSE(fake::WindowOpen());
            EXPECT_FALSE(fake::AudioDeviceOpen());
            EXPECT_TRUE(fake::LoadedFiles().empty());
            // A refused first start still leaves a store holding only its four-byte magic, while
            // an existing save must stay the same byte for byte, its cash of 7 included.
            EXPECT_EQ(ReadFile("savegame.vlm"), firstStart ? "VLM_" : progress);
        }
    }
}

// Only a stored "1" counts as accepted; "yes" and an empty value bring the question back. The cash
// of 42 must load either way, so asking again costs no progress.
TEST_F(StartUpTest, TheQuestionIsAskedOnlyWhileTheSaveSaysItWasNotAccepted) {
    const struct {
        const char* stored;
        int boxes;
    } cases[] = {{"1", 0}, {"0", 1}, {"yes", 1}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("sawWarning \"") + c.stored + "\"");
        fake::Reset();
        ResetGameState();
        WriteFile("savegame.vlm", StoreFile({{"sawWarning", c.stored}, {"cash", "42"}}));
        // No box answer is set here, so the cases that ask rely on the fake's default answer being
        // Yes.
        Start();
        EXPECT_EQ(fake::MessageBoxCount(), c.boxes);
        EXPECT_TRUE(player.sawWarning);
        EXPECT_EQ(player.cash, 42);
    }
}

// The stored setting opens the window fullscreen, without vertical sync; off, it asks for sync.
TEST_F(StartUpTest, TheStoredFullscreenOpensFullscreenAndOffAsksForVerticalSync) {
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "fullscreen" : "windowed");
        fake::Reset();
        ResetGameState();
        // The question is stored as accepted so that the box plays no part in what the window is
        // opened with.
        WriteFile("savegame.vlm", StoreFile({{"sawWarning", "1"}, {"fullscreen", fullscreen ? "1" : "0"}}));
        Start();
        // Compares the whole set of flags, so a fullscreen start that also asked for vertical sync
        // would fail.
        EXPECT_EQ(fake::ConfigFlags(), static_cast<unsigned>(fullscreen ? FLAG_FULLSCREEN_MODE : FLAG_VSYNC_HINT));
        EXPECT_EQ(IsWindowFullscreen(), fullscreen);
        EXPECT_EQ(GetScreenWidth(), 1280);
        EXPECT_EQ(GetScreenHeight(), 800);
    }
}

TEST_F(StartUpTest, WithNoScreenNothingStartsAndTheSaveStaysAsItWas) {
    const std::string answered = StoreFile({{"sawWarning", "1"}, {"cash", "7"}});
    const std::string unanswered = StoreFile({{"sawWarning", "0"}, {"cash", "7"}});
    const struct {
        const char* name;
        const std::string* save;  // nullptr: a first start
        int box;
        // nullptr means the file must equal the save the case began with, so a row without a save
        // has to name its contents here; the last check would otherwise dereference a null save.
        const char* left;  // the save file afterwards
    } cases[] = {
        {"the question answered before", &answered, MESSAGE_BOX_YES, nullptr},
        {"a first start, no box either", nullptr, MESSAGE_BOX_FAILED, "VLM_"},
        {"the question still open, no box either", &unanswered, MESSAGE_BOX_FAILED, nullptr},
        {"a first start answered Yes in the box", nullptr, MESSAGE_BOX_YES, "VLM_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        ResetGameState();
        // Removed for every case, so the rows without a save really begin with no file.
        std::remove("savegame.vlm");
        if (c.save != nullptr) WriteFile("savegame.vlm", *c.save);
        fake::SetMessageBoxAnswer(c.box);
        fake::SetNoScreen();
        EXPECT_FALSE(StartUp());
        EXPECT_FALSE(fake::WindowOpen());
        EXPECT_FALSE(fake::AudioDeviceOpen());
        EXPECT_TRUE(fake::LoadedFiles().empty());
        // Even a Yes in the box leaves just "VLM_" on a first start: the answer is not written
        // when no window could open.
        EXPECT_EQ(ReadFile("savegame.vlm"), c.left != nullptr ? std::string(c.left) : *c.save);
    }
}
