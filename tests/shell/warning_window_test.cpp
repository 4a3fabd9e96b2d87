// The first-run question in the game's own window, asked where the system's box cannot be
// shown: what it shows, that it waits, and what each way of answering leads to.
#include <cstdio>
#include <string>

#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/warning.h"
#include "store/store.h"
#include "test_support.h"

using fake::DrawKind;

namespace {

// The rectangle of a button of the question: its face, drawn just before its label.
Rectangle ButtonFace(const char* label) {
    const int text = fake::DrawIndex(DrawKind::TEXT, label);
    if (text < 1) return Rectangle{-100.0f, -100.0f, 0.0f, 0.0f};
    return fake::Draws()[text - 1].dest;
}

Vector2 Centre(Rectangle rect) { return Vector2{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f}; }

enum Answering { RETURN, CLICK_YES, CLICK_NO, CLOSE, RETURN_AND_CLOSE, ESCAPE };

class WarningWindowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Where the buttons are, from one frame of the question on a window of its own.
        InitWindow(1280, 800, " ");
        UpdateDrawWarningWindow();
        yes = Centre(ButtonFace("Yes"));
        no = Centre(ButtonFace("No"));
        fake::Reset();
        fake::SetMessageBoxAnswer(MESSAGE_BOX_FAILED);
    }

    Vector2 yes{};
    Vector2 no{};
};

TEST_F(WarningWindowTest, TheQuestionWaitsForAButtonOrReturn) {
    InitWindow(1280, 800, " ");
    SetExitKey(KEY_NULL);  // as start-up opens the window
    // A click beside the buttons and the pointer resting on one are no answer.
    fake::Click(yes.x, yes.y + 60.0f);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(UpdateDrawWarningWindow(), ASKING);
    fake::SetMouse(no.x, no.y);
    for (int frame = 0; frame < 24; ++frame) EXPECT_EQ(UpdateDrawWarningWindow(), ASKING);

    // Each frame shows the whole question: the caption over the fifteen lines, then both buttons.
    const int caption = fake::DrawIndex(DrawKind::TEXT, WARNING_CAPTION);
    const int text = fake::DrawIndex(DrawKind::TEXT, WARNING_TEXT);
    ASSERT_GE(caption, 0);
    ASSERT_GT(text, caption);
    EXPECT_GT(fake::DrawIndex(DrawKind::TEXT, "Yes"), text);
    EXPECT_GT(fake::DrawIndex(DrawKind::TEXT, "No"), text);
    EXPECT_GT(fake::Draws()[text].dest.y, fake::Draws()[caption].dest.y);
    EXPECT_LT(fake::Draws()[text].dest.y + 15 * 24, ButtonFace("Yes").y);
    EXPECT_EQ(fake::Draws()[0].kind, DrawKind::CLEAR);
}

TEST_F(WarningWindowTest, EachAnswerLeadsWhereTheBoxWouldHaveLed) {
    const struct {
        const char* name;
        Answering input;
        bool starts;
    } cases[] = {
        {"Return", RETURN, true},
        {"the Yes button", CLICK_YES, true},
        {"the No button", CLICK_NO, false},
        {"the window's close button", CLOSE, false},
        {"Return and the close button in one frame", RETURN_AND_CLOSE, false},
        {"Esc", ESCAPE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        fake::SetMessageBoxAnswer(MESSAGE_BOX_FAILED);
        ResetGameState();
        std::remove("savegame.vlm");
        if (c.input == RETURN || c.input == RETURN_AND_CLOSE) fake::TapKey(KEY_ENTER);
        if (c.input == CLOSE || c.input == RETURN_AND_CLOSE) fake::RequestClose();
        if (c.input == CLICK_YES) fake::Click(yes.x, yes.y);
        if (c.input == CLICK_NO) fake::Click(no.x, no.y);
        if (c.input == ESCAPE) fake::TapKey(KEY_ESCAPE);

        ASSERT_EQ(StartUp(), c.starts);
        EXPECT_EQ(fake::MessageBoxCount(), 1);  // the system's box was tried first
        EXPECT_EQ(ReadFile("savegame.vlm"), "VLM_");
        if (!c.starts) {
            EXPECT_FALSE(fake::WindowOpen());
            EXPECT_FALSE(fake::AudioDeviceOpen());
            EXPECT_TRUE(fake::LoadedFiles().empty());
            EXPECT_FALSE(player.sawWarning);
            continue;
        }
        // The question's window is the game's: opened once, vertical sync as stored.
        EXPECT_EQ(fake::WindowOpenings(), 1);
        EXPECT_TRUE(fake::WindowOpen());
        EXPECT_EQ(fake::ConfigFlags(), static_cast<unsigned>(FLAG_VSYNC_HINT));
        EXPECT_EQ(fake::LoadedFiles().size(), 42u);
        EXPECT_TRUE(player.sawWarning);
        // The last frame drawn is the question's, in the game's button style.
        EXPECT_TRUE(fake::Drew(DrawKind::TEXT, WARNING_CAPTION));
        EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/menu.bmp"));
        const int yesLabel = fake::DrawIndex(DrawKind::TEXT, "Yes");
        ASSERT_GE(yesLabel, 1);
        const Color face = fake::Draws()[yesLabel - 1].color;
        // Lit: the pointer is put on it from the start, and a click leaves it there.
        const Color expected = Color{60, 60, 60, 255};
        EXPECT_EQ(face.r, expected.r);
        EXPECT_EQ(face.a, expected.a);

        // Then the game runs, and its end saves the accepted question.
        Frame(3);
        EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/menu.bmp"));
        ShutDown();
        EXPECT_EQ(ReadFile("savegame.vlm").size(), 127u);
        EXPECT_EQ(StoreGet("sawWarning", "none"), "1");
    }
}

}  // namespace

namespace {

// Without a mouse: "Yes" lit from the start, Tab walks on to No and round to Yes, lighting
// each, and Return answers the lit one; Return
// is not a click here (it is the left button only once the question is behind), so no release
// lands on the game's first screen.
TEST_F(WarningWindowTest, TabLightsAButtonAndReturnAnswersIt) {
    const struct {
        int tabs;
        WarningAnswer answer;
    } cases[] = {{0, YES}, {1, NO}, {2, YES}, {3, NO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tabs << " presses of Tab");
        fake::Reset();
        InitWindow(1280, 800, " ");
        SetExitKey(KEY_NULL);
        // The game's button faces, as start-up sets them before it asks: unlit and lit greys.
        GuiSetStyle(BUTTON, BASE_COLOR_NORMAL, static_cast<int>(0x1e1e1effu));
        GuiSetStyle(BUTTON, BASE_COLOR_FOCUSED, static_cast<int>(0x3c3c3cffu));
        LightYes();
        EXPECT_EQ(UpdateDrawWarningWindow(), ASKING);
        for (int tab = 0; tab < c.tabs; ++tab) {
            fake::TapKey(KEY_TAB);
            EXPECT_EQ(UpdateDrawWarningWindow(), ASKING);
        }
        {
            // The button under the game's pointer is drawn lit: its face the focused grey.
            const bool onNo = c.answer == NO;
            EXPECT_FLOAT_EQ(GetMousePosition().x, onNo ? no.x : yes.x);
            EXPECT_TRUE(IsPointerDrawnByGame());
            const int label = fake::DrawIndex(DrawKind::TEXT, onNo ? "No" : "Yes");
            ASSERT_GE(label, 1);
            EXPECT_EQ(fake::Draws()[label - 1].color.r, 60);
        }
        fake::TapKey(KEY_ENTER);
        EXPECT_EQ(UpdateDrawWarningWindow(), c.answer);
        EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    }
}

}  // namespace
