// The title screen, the credits and the status display.
#include <algorithm>
#include <string>

#include "shell/assets.h"
#include "shell/notifications.h"
#include "world/world.h"
#include "world_fixture.h"

using fake::DrawKind;

// Button areas in screen coordinates. Go Back ends at y 60 and the menu's row starts at 160, so a
// click on Go Back does not land on a menu button.
static constexpr Rectangle PLAY = {20, 160, 80, 40};
static constexpr Rectangle CREDITS_BUTTON = {120, 160, 80, 40};
static constexpr Rectangle QUIT = {220, 160, 80, 40};
static constexpr Rectangle GO_BACK = {20, 20, 80, 40};
static const char* const CREDITS_TEXT =
    "Programming : Marrowick\nArt : Marrowick\n\nTools :\nVellum, SDL2, SDL2_mixer, SDL2_image";

TEST_F(WorldTest, TitleScreenDrawsItsPicturesAndButtonsInOrderOnScreen) {
    Frame();
    const int menu = fake::DrawIndex(DrawKind::TEXTURE, "assets/menu.bmp");
    const int title = fake::DrawIndex(DrawKind::TEXTURE, "assets/title.bmp");
    const int play = fake::DrawIndex(DrawKind::TEXT, "Play");
    const int credits = fake::DrawIndex(DrawKind::TEXT, "Credits");
    const int quit = fake::DrawIndex(DrawKind::TEXT, "Quit");
    const int qz = fake::DrawIndex(DrawKind::TEXTURE, "assets/qz.bmp");
    // Indexes follow the drawing order, and a missing draw gives a negative one. Checking the
    // first here is enough: each later index must be greater than the one before, so an absent
    // picture or button breaks the chain as well.
    ASSERT_GE(menu, 0);
    EXPECT_LT(menu, title);
    EXPECT_LT(title, play);
    EXPECT_LT(play, credits);
    EXPECT_LT(credits, quit);
    EXPECT_LT(quit, qz);
    ExpectRect(fake::Draws()[menu].dest, {0, 0, 1280, 800});
    ExpectRect(fake::Draws()[title].dest, {20, 20, 300, 150});
    ExpectRect(fake::Draws()[qz].dest, {20, 500, 700, 300});
    EXPECT_FALSE(fake::Draws()[menu].world);
    EXPECT_TRUE(WorldTextures().empty());
}

// The mode is read once per frame: the frame in which a button fires is still the menu's.
TEST_F(WorldTest, MenuButtonsFireOnReleaseAndTheFrameFinishesAsTheMenu) {
    const struct {
        Rectangle button;
        GameMode mode;
        bool quits;
    } cases[] = {
        {PLAY, WORLD, false},
        {CREDITS_BUTTON, CREDITS, false},
        {QUIT, MENU, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The cases share one game, and the one before may have left the menu or asked to quit, so
        // both are put back first.
        player.gameMode = MENU;
        quitRequested = false;
        const Vector2 at = Centre(c.button);
        fake::Click(at.x, at.y);
        Frame();  // the press
        EXPECT_EQ(player.gameMode, MENU);
        Frame();  // the release
        EXPECT_EQ(player.gameMode, c.mode);
        EXPECT_EQ(quitRequested, c.quits);
        // These are the draws of the release frame: the mode has already changed, yet the menu's
        // last picture is still there and no place has been drawn.
        EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/qz.bmp"));
        EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/factory.bmp"));
    }
}

TEST_F(WorldTest, AButtonPressedThenLeftBeforeTheReleaseDoesNothing) {
    const Vector2 play = Centre(PLAY);
    fake::SetMouse(play.x, play.y);
    fake::SetMouseButton(true);
    Frame();
    // From (60, 180) to (260, 380), below the whole row of buttons, which ends at y 200, so the
    // release cannot fire a neighbour instead. The frame after the move lets the game see the
    // button held outside before it is let go.
    fake::SetMouse(play.x + 200, play.y + 200);
    Frame();
    fake::SetMouseButton(false);
    Frame(2);
    EXPECT_EQ(player.gameMode, MENU);
}

TEST_F(WorldTest, CreditsShowTheNamesInBlackAndGoBackToTheMenu) {
    player.gameMode = CREDITS;
    Frame();
    ExpectRect(Find(DrawKind::TEXTURE, "assets/menu.bmp")->dest, {0, 0, 1280, 800});
    ASSERT_TRUE(Find(DrawKind::TEXT, "Go Back"));
    const fake::Draw* text = Find(DrawKind::TEXT, CREDITS_TEXT);
    ASSERT_TRUE(text);
    EXPECT_FLOAT_EQ(text->dest.x, 20);
    EXPECT_FLOAT_EQ(text->dest.y, 100);
    EXPECT_FLOAT_EQ(text->dest.height, 24);
    EXPECT_FLOAT_EQ(text->spacing, 0.5f);
    EXPECT_EQ(text->color.r, 0);
    EXPECT_FALSE(text->world);

    const Vector2 back = Centre(GO_BACK);
    ClickAt(back.x, back.y);
    EXPECT_EQ(player.gameMode, MENU);
}

TEST_F(WorldTest, AnUnknownGameModeDrawsNoOverlay) {
    player.gameMode = static_cast<GameMode>(2);
    PushNotification("log");
    Frame();
    // The clear and the pushed message are all that may appear: no menu, no scene and no status
    // display. The message shows that notifications do not depend on a known mode.
    for (const fake::Draw& draw : fake::Draws())
        EXPECT_TRUE(draw.kind == DrawKind::CLEAR || draw.name == "log") << draw.name;
}

// Money above debt in a black box flush with the top-right corner, measured at spacing 2.
TEST_F(WorldTest, StatusDisplayGrowsLeftWithTheLongerLine) {
    // The first row makes the debt line the longer one, the second the money line, so both sides
    // of the maximum are used. Negative amounts keep their minus sign in the text.
    const struct {
        int32_t debt;
        int32_t cash;
        const char* debtText;
        const char* moneyText;
    } cases[] = {
        {100000, 50, "debt : 100000$", "money : 50$"},
        {5, -1234567, "debt : 5$", "money : -1234567$"},
        {-3, 0, "debt : -3$", "money : 0$"},
    };
    At(WORK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moneyText);
        player.debt = c.debt;
        player.cash = c.cash;
        Frame();
        const float w =
            static_cast<float>(std::max(MeasureText(c.debtText, 24), MeasureText(c.moneyText, 24)));
        const int money = fake::DrawIndex(DrawKind::TEXT, c.moneyText);
        const int debt = fake::DrawIndex(DrawKind::TEXT, c.debtText);
        // At least 1, because the box is looked up as the draw just before the money line.
        // Together with the next check this fixes the order as box, money, debt, which keeps the
        // box behind both texts.
        ASSERT_GE(money, 1);
        ASSERT_GT(debt, money);
        const fake::Draw& box = fake::Draws()[money - 1];
        EXPECT_EQ(box.kind, DrawKind::RECTANGLE);
        ExpectRect(box.dest, {1280 - (w + 40), 20, w + 40, 60});
        // The channels cannot be negative, so a sum of zero means that all three are zero.
        EXPECT_EQ(box.color.r + box.color.g + box.color.b, 0);
        for (const int index : {money, debt}) {
            const fake::Draw& line = fake::Draws()[index];
            EXPECT_FLOAT_EQ(line.dest.x, 1280 - (w + 20));
            EXPECT_FLOAT_EQ(line.dest.height, 24);
            EXPECT_FLOAT_EQ(line.spacing, 0.5f);
            EXPECT_EQ(line.color.r, 255);
            EXPECT_FALSE(line.world);
        }
        EXPECT_FLOAT_EQ(fake::Draws()[money].dest.y, 24);
        EXPECT_FLOAT_EQ(fake::Draws()[debt].dest.y, 48);
    }
}

TEST_F(WorldTest, StatusDisplayIsHiddenDuringTheIntroAndDrawnOverTheMap) {
    player.cash = 50;
    // This also marks the call and the intro text as done, so it is the location itself that hides
    // the display, not a call still running.
    At(INTRO);
    Frame();
    EXPECT_FALSE(Find(DrawKind::TEXT, "money : 50$"));

    At(WORK);
    mapOpen = true;
    Frame();
    const int map = fake::DrawIndex(DrawKind::TEXTURE, "assets/veryrealisticmap.bmp");
    ASSERT_GE(map, 0);
    // A greater index means drawn later, so the amounts stay readable on top of the open map.
    EXPECT_GT(fake::DrawIndex(DrawKind::TEXT, "money : 50$"), map);
}
