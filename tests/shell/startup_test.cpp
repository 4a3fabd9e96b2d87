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

#ifdef _WIN32
// MessageBoxW returns 0 when it cannot show the box at all, a failure rather than an answer.
static constexpr WarningAnswer ANSWER_OF_A_FAILED_BOX = FAILED;
#else
static constexpr WarningAnswer ANSWER_OF_A_FAILED_BOX = OTHER;
#endif

TEST_F(StartUpTest, TheQuestionIsTheFifteenLinesUnderItsCaption) {
    EXPECT_STREQ(WARNING_CAPTION, "Varovani / Warning");
    EXPECT_EQ(std::strlen(WARNING_TEXT), 346u);
    const std::string text = WARNING_TEXT;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    EXPECT_EQ(text.substr(0, 3), "cs\n");
    EXPECT_NE(text.find("\nchces pokracovat?\nen\ndo you want to continue?\n\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 27), "\ninspired by the QVR series");
}

TEST_F(StartUpTest, BoxAnswersMapToWarningAnswers) {
    const struct {
        int box;
        WarningAnswer answer;
    } cases[] = {
        {MESSAGE_BOX_OK, OK},
        {MESSAGE_BOX_CANCEL, CANCEL},
        {MESSAGE_BOX_YES, YES},
        {MESSAGE_BOX_NO, NO},
        {MESSAGE_BOX_FAILED, ANSWER_OF_A_FAILED_BOX},
        {3, OTHER},
        {-1, OTHER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        fake::SetMessageBoxAnswer(c.box);
        EXPECT_EQ(ShowContentWarning(), c.answer);
    }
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
    EXPECT_EQ(StoreGet("sawWarning", "none"), "1");
}

TEST_F(StartUpTest, AnyAnswerButYesEndsTheStartBeforeAnyWindowAndSavesNothing) {
    const std::string progress = StoreFile({{"sawWarning", "0"}, {"cash", "7"}});
    for (const int box :
         {int{MESSAGE_BOX_NO}, int{MESSAGE_BOX_CANCEL}, int{MESSAGE_BOX_OK}, int{MESSAGE_BOX_FAILED}, 99}) {
        for (const bool firstStart : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "box " << box << (firstStart ? ", first start" : ", with progress"));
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
            EXPECT_EQ(ReadFile("savegame.vlm"), firstStart ? "VLM_" : progress);
        }
    }
}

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
        Start();
        EXPECT_EQ(fake::MessageBoxCount(), c.boxes);
        EXPECT_TRUE(player.sawWarning);
        EXPECT_EQ(player.cash, 42);
    }
}

TEST_F(StartUpTest, VerticalSyncIsRequestedOnlyWhenTheStoredFullscreenIsOff) {
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "fullscreen" : "windowed");
        fake::Reset();
        ResetGameState();
        WriteFile("savegame.vlm", StoreFile({{"sawWarning", "1"}, {"fullscreen", fullscreen ? "1" : "0"}}));
        Start();
        EXPECT_EQ(fake::ConfigFlags(), fullscreen ? 0u : static_cast<unsigned>(FLAG_VSYNC_HINT));
        EXPECT_EQ(GetScreenWidth(), 1280);
        EXPECT_EQ(GetScreenHeight(), 800);
    }
}
