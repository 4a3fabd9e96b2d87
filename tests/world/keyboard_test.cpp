// Playing without a mouse, frame by frame: Tab and the gamepad's shoulder buttons walk every
// clickable thing of each screen once, in reading order; Return and the gamepad's A click what
// the mouse clicks, a held A holds; arrows and the stick move the pointer; and the game's own
// pointer shows only while they steer it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "clickables.h"
#include "minigames/minigames.h"
#include "platform/platform_internal.h"
#include "shell/notifications.h"
#include "world/world.h"
#include "world_fixture.h"

namespace {

using namespace clickables;

const Clickable& Named(const std::string& name) {
    for (const Clickable& c : CLICKABLES)
        if (name == c.name) return c;
    ADD_FAILURE() << "no clickable named " << name;
    return CLICKABLES[0];
}

struct ScreenCase {
    const char* screen;
    std::function<void()> setUp;
    std::vector<const char*> clickables;           // from the edge probe's list
    std::function<std::vector<Rectangle>()> more;  // targets that move: the heroin, the cop
};

std::vector<Rectangle> Nothing() { return {}; }

const ScreenCase SCREENS[] = {
    {"the title screen", [] { player.gameMode = MENU; }, {"Play", "Credits", "Quit", "Esc: menu"}, Nothing},
    {"the credits", [] { player.gameMode = CREDITS; }, {"Go Back"}, Nothing},
    {"the map",
     OnMap,
     {"Go to Kult", "Go to work", "Go to casino", "Go to abandoned house", "Go Home", "Go to an alley",
      "the map's Back"},
     Nothing},
    {"work", [] { InWorld(WORK); }, {"Work", "open Map"}, Nothing},
    {"home",
     [] { InWorld(HOME); },
     {"enter home", "pay back debt to the debt collector", "open Map"},
     Nothing},
    {"the alley", [] { InWorld(ALLEY); }, {"Start heat streak", "open Map"}, Nothing},
    {"the abandoned house",
     [] { InWorld(ABANDONED_HOUSE); },
     {"talk to the drug manifacturer", "start job", "open Map"},
     Nothing},
    {"the casino", [] { InWorld(CASINO); }, {"Open slots UI", "open Map"}, Nothing},
    {"the Kult", [] { InWorld(KULT); }, {"Talk to tommy", "start job for mr tommy", "open Map"}, Nothing},
    {"the slots",
     [] { InMiniGame(CASINO, SLOTS); },
     {"the slot machine", "the slots' Close", "open Map"},
     Nothing},
    {"the packaging job",
     [] { InMiniGame(ABANDONED_HOUSE, PACKAGING); },
     {"a job's Back", "open Map"},
     [] { return std::vector<Rectangle>{heroinRect}; }},
    {"the heat streak",
     [] { InMiniGame(ALLEY, HEAT_STREAK); },
     {"a job's Back", "open Map"},
     [] { return std::vector<Rectangle>{copRect}; }},
    {"Tommy's job", [] { InMiniGame(KULT, TOMMY_JOB); }, {"a job's Back", "open Map"}, Nothing},
    // The factory's door stays live under its own shift.
    {"the work shift", [] { InMiniGame(WORK, WORK_SHIFT); }, {"Work", "a job's Back", "open Map"}, Nothing},
};

bool SamePoint(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

class KeyboardTest : public WorldTest {
protected:
    // A fresh game on the screen, its first frame drawn, the mouse resting in the top-left corner.
    void Open(const std::function<void()>& setUp) {
        FreshGame();
        fake::SetMouse(0.0f, 0.0f);
        setUp();
        Frame();
    }

    // Tab (or shift+Tab) once; where the pointer is in the frame after.
    Vector2 Tab(bool back = false) {
        fake::TapKey(KEY_TAB, back);
        Frame();
        return GetMousePosition();
    }

    // Tabs until the pointer rests on the centre of r; false when it never does.
    bool TabTo(Rectangle r) {
        for (int i = 0; i < 40; ++i)
            if (SamePoint(Tab(), Centre(r))) return true;
        return false;
    }
};

TEST_F(KeyboardTest, TabVisitsEveryClickableOfEachScreenOnceInReadingOrder) {
    for (const ScreenCase& screen : SCREENS) {
        SCOPED_TRACE(screen.screen);
        Open(screen.setUp);
        std::vector<Vector2> expected;
        for (const char* name : screen.clickables) expected.push_back(Centre(Named(name).rect));
        for (Rectangle r : screen.more()) expected.push_back(Centre(r));
        std::sort(expected.begin(), expected.end(),
                  [](Vector2 a, Vector2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });

        std::vector<Vector2> visited;
        for (size_t i = 0; i < expected.size(); ++i) visited.push_back(Tab());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FLOAT_EQ(visited[i].x, expected[i].x) << "stop " << i;
            EXPECT_FLOAT_EQ(visited[i].y, expected[i].y) << "stop " << i;
        }
        // Round again to the first, and back to the last.
        EXPECT_TRUE(SamePoint(Tab(), expected.front()));
        EXPECT_TRUE(SamePoint(Tab(true), expected.back()));
        // The shoulders walk the same way.
        fake::TapPadButton(PAD_RIGHT_SHOULDER);
        Frame();
        EXPECT_TRUE(SamePoint(GetMousePosition(), expected.front()));
        fake::TapPadButton(PAD_LEFT_SHOULDER);
        Frame();
        EXPECT_TRUE(SamePoint(GetMousePosition(), expected.back()));
    }
}

TEST_F(KeyboardTest, TabShowsTheHoverLabelAsTheMouseDoes) {
    const struct {
        std::function<void()> setUp;
        const char* label;
    } cases[] = {
        {[] { InWorld(HOME); }, "enter home"},
        {OnMap, "Go to casino"},
        {[] { InWorld(ALLEY); }, "open Map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Open(c.setUp);
        bool shown = false;
        for (int i = 0; i < 10 && !shown; ++i) {
            Tab();
            shown = fake::Drew(fake::DrawKind::TEXT, c.label);
        }
        EXPECT_TRUE(shown);
    }
}

// Where a draw of the frame lands on screen: world draws are seen through the camera.
Rectangle OnScreen(const fake::Draw& draw) {
    Rectangle r = draw.dest;
    if (draw.world) {
        r.x += CAMERA_X;
        r.y += CAMERA_Y;
    }
    return r;
}

// The yellow box of a hover label and the game's arrow, both whole: the box starts right of the
// arrow, none of the arrow's rectangles (the last drawn, after the log's text) reach into it.
// Under the mouse the box starts at the pointer itself.
TEST_F(KeyboardTest, TheHoverLabelStaysClearOfTheGamesArrow) {
    const struct {
        std::function<void()> setUp;
        const char* label;
    } cases[] = {
        {[] { InWorld(KULT); }, "start job for mr tommy"},
        {OnMap, "Go to casino"},
        {[] { InWorld(ALLEY); }, "open Map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Open(c.setUp);
        for (int i = 0; i < 10 && !fake::Drew(fake::DrawKind::TEXT, c.label); ++i) Tab();
        const int text = fake::DrawIndex(fake::DrawKind::TEXT, c.label);
        ASSERT_GE(text, 1);
        const Rectangle box = OnScreen(fake::Draws()[text - 1]);
        const Vector2 tip = GetMousePosition();
        // Labels and the arrow start at the pointer's whole pixel.
        EXPECT_GE(box.x, std::floor(tip.x) + 33.0f);
        EXPECT_NEAR(box.y, tip.y, 1.0f);
        const auto& draws = fake::Draws();
        int arrowParts = 0;
        for (int i = static_cast<int>(draws.size()) - 1;
             i > text && draws[i].kind == fake::DrawKind::RECTANGLE; --i, ++arrowParts)
            EXPECT_FALSE(CheckCollisionRecs(draws[i].dest, box)) << "arrow part " << i;
        EXPECT_GT(arrowParts, 20);

        // The mouse on the same point: the system's pointer, the label at its tip.
        fake::SetMouse(tip.x, tip.y);
        Frame();
        const int byMouse = fake::DrawIndex(fake::DrawKind::TEXT, c.label);
        ASSERT_GE(byMouse, 1);
        EXPECT_NEAR(OnScreen(fake::Draws()[byMouse - 1]).x, tip.x, 1.0f);
    }
}

TEST_F(KeyboardTest, ReturnAndTheGamepadsAClickWhatTheMouseClicks) {
    enum class By { RETURN, PAD_A };
    for (By by : {By::RETURN, By::PAD_A}) {
        for (const Clickable& c : CLICKABLES) {
            SCOPED_TRACE(testing::Message() << c.name << (by == By::RETURN ? " by Return" : " by A"));
            Open(c.setUp);
            ASSERT_TRUE(TabTo(c.rect));
            if (by == By::RETURN) {
                fake::TapKey(KEY_ENTER);
            } else {
                fake::TapPadButton(PAD_SOUTH);
            }
            Frame(2);
            EXPECT_TRUE(c.fired());
        }
    }
}

TEST_F(KeyboardTest, AHeldHoldsTheButtonAsTheMouseDoes) {
    // Tommy's job stabs for as long as the button is held: as many stabs by A as by the mouse.
    int stabs[2] = {0, 0};
    for (int byPad = 0; byPad < 2; ++byPad) {
        Open([] { InMiniGame(KULT, TOMMY_JOB); });
        fake::SetMouse(600.0f, 400.0f);
        if (byPad) {
            fake::HoldPadButton(PAD_SOUTH, true);
        } else {
            fake::SetMouseButton(true);
        }
        Frame(24 * 3);
        EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
        stabs[byPad] = tommyScore;
        fake::HoldPadButton(PAD_SOUTH, false);
        fake::SetMouseButton(false);
        Frame();
        EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
        EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
    }
    EXPECT_GE(stabs[1], 3);
    EXPECT_EQ(stabs[1], stabs[0]);
}

TEST_F(KeyboardTest, TheGamepadsOtherButtonsAreTheirKeys) {
    // Start is Space: on past the call.
    Open([] { InWorld(INTRO); });
    fake::TapPadButton(PAD_START);
    Frame();
    EXPECT_EQ(player.currentLocation, WORK);
    // Back is F2: a quick save.
    fake::TapPadButton(PAD_BACK);
    Frame();
    EXPECT_TRUE(Newest("quick saved!"));
    // North is M, for the sound.
    fake::TapPadButton(PAD_NORTH);
    Frame();
    EXPECT_TRUE(IsKeyPressed(KEY_M));
    // East (B) is Esc: the game's menu.
    fake::TapPadButton(PAD_EAST);
    Frame();
    EXPECT_TRUE(IsKeyPressed(KEY_ESCAPE));
    EXPECT_TRUE(gameMenuOpen);
}

TEST_F(KeyboardTest, ArrowsStepAndGlideTheStickGlidesPastItsDeadZone) {
    Open([] { InWorld(CASINO); });
    fake::SetMouse(600.0f, 400.0f);
    Frame();

    // A tap of an arrow or the D-pad is one step.
    fake::TapKey(KEY_RIGHT);
    Frame();
    EXPECT_FLOAT_EQ(GetMousePosition().x, 608.0f);
    fake::TapPadButton(PAD_UP);
    Frame();
    EXPECT_FLOAT_EQ(GetMousePosition().y, 392.0f);

    // Held, it glides, faster the longer it is held.
    fake::HoldKey(KEY_LEFT, true);
    Frame(12);
    const float first = GetMousePosition().x;
    Frame(12);
    const float second = GetMousePosition().x;
    fake::HoldKey(KEY_LEFT, false);
    EXPECT_LT(first, 608.0f);
    EXPECT_GT(first - second, 608.0f - first);

    // The stick does nothing inside its dead zone, and glides outside it.
    Frame();
    const Vector2 rest = GetMousePosition();
    fake::SetStick(0.2f, 0.1f);
    Frame(10);
    EXPECT_TRUE(SamePoint(GetMousePosition(), rest));
    fake::SetStick(0.0f, 1.0f);
    Frame(10);
    EXPECT_GT(GetMousePosition().y, rest.y + 50.0f);
    EXPECT_FLOAT_EQ(GetMousePosition().x, rest.x);
    // It never leaves the picture.
    Frame(200);
    EXPECT_FLOAT_EQ(GetMousePosition().y, 799.0f);
    fake::SetStick(0.0f, 0.0f);
}

// A step that would leave the picture stops on its last row or column, where a click still
// lands in it: a step from near each edge, and taps on past it.
TEST_F(KeyboardTest, ArrowsStepUpToTheLastPixelOfEachEdgeAndNoFurther) {
    const struct {
        int key;
        Vector2 from;
        Vector2 edge;
    } cases[] = {
        {KEY_RIGHT, {1275.0f, 400.0f}, {1279.0f, 400.0f}},
        {KEY_DOWN, {600.0f, 795.0f}, {600.0f, 799.0f}},
        {KEY_LEFT, {4.0f, 400.0f}, {0.0f, 400.0f}},
        {KEY_UP, {600.0f, 4.0f}, {600.0f, 0.0f}},
    };
    Open([] { InWorld(CASINO); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        fake::SetMouse(c.from.x, c.from.y);
        Frame();
        for (int tap = 0; tap < 3; ++tap) {
            fake::TapKey(c.key);
            Frame();
            EXPECT_FLOAT_EQ(GetMousePosition().x, c.edge.x);
            EXPECT_FLOAT_EQ(GetMousePosition().y, c.edge.y);
        }
    }
}

TEST_F(KeyboardTest, TheGamesPointerShowsWhileKeysSteerAndGoesWithTheMouse) {
    Open([] { InWorld(CASINO); });
    const auto arrowDrawn = [] {
        for (const fake::Draw& d : fake::Draws())
            if (d.kind == fake::DrawKind::RECTANGLE && d.color.r == WHITE.r && d.color.b == WHITE.b &&
                d.dest.width == 3.0f && d.dest.height == 3.0f)
                return true;
        return false;
    };
    fake::SetMouse(100.0f, 100.0f);
    Frame();
    EXPECT_FALSE(IsPointerDrawnByGame());
    EXPECT_FALSE(arrowDrawn());

    fake::TapKey(KEY_DOWN);
    Frame();
    EXPECT_TRUE(IsPointerDrawnByGame());
    EXPECT_TRUE(arrowDrawn());
    // Drawn last, over everything, with its tip on the pointer.
    const fake::Draw& last = fake::Draws().back();
    EXPECT_EQ(last.kind, fake::DrawKind::RECTANGLE);
    EXPECT_GE(last.dest.x, 100.0f);
    EXPECT_GE(last.dest.y, 108.0f);

    // Still, it draws the same frame again: nothing changes while nothing moves.
    Frame();
    const std::vector<fake::Draw> before = fake::Draws();
    Frame();
    ASSERT_EQ(fake::Draws().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(SamePoint({before[i].dest.x, before[i].dest.y},
                              {fake::Draws()[i].dest.x, fake::Draws()[i].dest.y}));

    fake::SetMouse(300.0f, 300.0f);
    Frame();
    EXPECT_FALSE(IsPointerDrawnByGame());
    EXPECT_FALSE(arrowDrawn());
}

}  // namespace
