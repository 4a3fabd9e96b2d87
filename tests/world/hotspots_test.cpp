// Hotspots: the edges, the press edge, the (0, 0) rule, and the two hover labels.
#include "world/world.h"
#include "world_fixture.h"

using fake::DrawKind;

// Makes the scripted input current, as the start of a frame does, without running the game.
static void Poll() { BeginDrawing(); }

static constexpr Rectangle BOX = {100, 200, 50, 40};

TEST_F(GameTest, HotspotEdgesLeftAndTopInRightAndBottomOut) {
    const struct {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{100, 200}, true},        // top-left corner
        {{149.9f, 239.9f}, true},  // just inside the bottom-right corner
        {{150, 220}, false},       // right edge
        {{120, 240}, false},       // bottom edge
        {{99.9f, 220}, false},    {{120, 199.9f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        fake::Click(c.point.x, c.point.y);
        Poll();
        EXPECT_EQ(HotspotState(BOX, c.point), c.inside ? HOTSPOT_CLICKED : HOTSPOT_IDLE);
        Poll();  // the release
        EXPECT_EQ(HotspotState(BOX, c.point), c.inside ? HOTSPOT_HOVER : HOTSPOT_IDLE);
    }
}

TEST_F(GameTest, HotspotFiresOnThePressOnlyAndNotOnHoldOrRelease) {
    fake::SetMouse(120, 220);
    Poll();
    EXPECT_EQ(HotspotState(BOX, {120, 220}), HOTSPOT_HOVER);
    fake::SetMouseButton(true);
    Poll();
    EXPECT_EQ(HotspotState(BOX, {120, 220}), HOTSPOT_CLICKED);
    Poll();
    EXPECT_EQ(HotspotState(BOX, {120, 220}), HOTSPOT_HOVER);
    fake::SetMouseButton(false);
    Poll();
    EXPECT_EQ(HotspotState(BOX, {120, 220}), HOTSPOT_HOVER);

    // Pressed outside, then moved in while held: no click.
    fake::SetMouse(10, 10);
    fake::SetMouseButton(true);
    Poll();
    fake::SetMouse(120, 220);
    Poll();
    EXPECT_EQ(HotspotState(BOX, {0, 0}), HOTSPOT_HOVER);
}

TEST_F(GameTest, AnEmptyHotspotIsNeverHit) {
    fake::Click(100, 200);
    Poll();
    EXPECT_EQ(HotspotState({100, 200, 0, 40}, {100, 210}), HOTSPOT_IDLE);
    EXPECT_EQ(HotspotState({100, 200, 50, 0}, {110, 200}), HOTSPOT_IDLE);
}

TEST_F(GameTest, ThePointZeroStandsForTheMouseWithinTheTolerance) {
    const Rectangle aroundOrigin = {-5, -5, 10, 10};
    const Rectangle aroundMouse = {290, 290, 20, 20};
    fake::SetMouse(300, 300);
    Poll();
    EXPECT_EQ(HotspotState(aroundOrigin, {0, 0}), HOTSPOT_IDLE);
    EXPECT_EQ(HotspotState(aroundMouse, {0, 0}), HOTSPOT_HOVER);
    EXPECT_EQ(HotspotState(aroundMouse, {1e-7f, -1e-7f}), HOTSPOT_HOVER);  // still "zero"
    EXPECT_EQ(HotspotState(aroundOrigin, {1e-3f, 0}), HOTSPOT_HOVER);      // a real point
    EXPECT_EQ(HotspotState(aroundMouse, {1e-3f, 0}), HOTSPOT_IDLE);
}

TEST_F(GameTest, HoverLabelBoxFitsItsTextAtThePointer) {
    Start();
    fake::SetMouse(100.7f, 50.2f);
    Poll();
    DrawHoverLabel("open Map");
    const auto& draws = fake::Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, DrawKind::RECTANGLE);
    ExpectRect(draws[0].dest, {100, 50, static_cast<float>(MeasureText("open Map", 24)), 24});
    EXPECT_EQ(draws[0].color.b, YELLOW.b);
    EXPECT_EQ(draws[1].kind, DrawKind::TEXT);
    EXPECT_EQ(draws[1].name, "open Map");
    EXPECT_FLOAT_EQ(draws[1].dest.x, 100);
    EXPECT_FLOAT_EQ(draws[1].dest.y, 50);
    EXPECT_FLOAT_EQ(draws[1].dest.height, 24);  // size
    EXPECT_FLOAT_EQ(draws[1].spacing, 2.0f);
    EXPECT_EQ(draws[1].color.r, 0);
}

TEST_F(GameTest, SceneLabelTruncatesItsBoxButDrawsTheTextTighterAtTheExactPoint) {
    Start();
    Poll();
    DrawSceneLabel("Work", {-10.5f, -20.25f});
    const auto& draws = fake::Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, DrawKind::RECTANGLE);
    ExpectRect(draws[0].dest, {-10, -20, static_cast<float>(MeasureText("Work", 24)), 24});  // toward zero
    EXPECT_EQ(draws[1].kind, DrawKind::TEXT);
    EXPECT_FLOAT_EQ(draws[1].dest.x, -10.5f);
    EXPECT_FLOAT_EQ(draws[1].dest.y, -20.25f);
    EXPECT_FLOAT_EQ(draws[1].dest.height, 24);
    EXPECT_FLOAT_EQ(draws[1].spacing, 0.5f);
}

// A label that would cross the window's right or bottom edge moves left or up just enough to
// end at it; one that fits, if only just, stays at the pointer. The same for both labels, the
// scene's given in the world, whose (0, 0) is the window's centre.
TEST_F(GameTest, LabelsAtTheWindowsEdgesStayWhole) {
    Start();
    const char* const text = "Go to an alley";
    const float w = static_cast<float>(MeasureText(text, 24));
    const struct {
        const char* where;
        Vector2 pointer;
        Vector2 corner;
    } cases[] = {
        {"inside", {100, 50}, {100, 50}},
        {"just fits at the right", {1280 - w, 300}, {1280 - w, 300}},
        {"past the right", {1279, 300}, {1280 - w, 300}},
        {"a pixel past the right", {1281 - w, 300}, {1280 - w, 300}},
        {"just fits at the bottom", {100, 776}, {100, 776}},
        {"past the bottom", {100, 799}, {100, 776}},
        {"bottom-right corner", {1279, 799}, {1280 - w, 776}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fake::SetMouse(c.pointer.x, c.pointer.y);
        Poll();
        DrawHoverLabel(text);
        ASSERT_EQ(fake::Draws().size(), 2u);
        ExpectRect(fake::Draws()[0].dest, {c.corner.x, c.corner.y, w, 24});
        EXPECT_FLOAT_EQ(fake::Draws()[1].dest.x, c.corner.x);
        EXPECT_FLOAT_EQ(fake::Draws()[1].dest.y, c.corner.y);

        Poll();
        DrawSceneLabel(text, {c.pointer.x - CAMERA_X, c.pointer.y - CAMERA_Y});
        ASSERT_EQ(fake::Draws().size(), 2u);
        ExpectRect(fake::Draws()[0].dest, {c.corner.x - CAMERA_X, c.corner.y - CAMERA_Y, w, 24});
        EXPECT_FLOAT_EQ(fake::Draws()[1].dest.x, c.corner.x - CAMERA_X);
        EXPECT_FLOAT_EQ(fake::Draws()[1].dest.y, c.corner.y - CAMERA_Y);
    }
}

// On the map the alley's spot lies near the right edge: its label ends at the edge, whole,
// under the mouse and beside the game's own arrow alike; the casino's at the right of its room
// too.
TEST_F(WorldTest, TheLabelsNearTheEdgesOfTheGameStayWhole) {
    const struct {
        const char* label;
        LocationId place;
        bool map;
        Vector2 pointer;
        bool byKeys;
    } cases[] = {
        {"Go to an alley", ALLEY, true, {1150, 680}, false},
        {"Go to an alley", ALLEY, true, {1150, 680}, true},
        {"Open slots UI", CASINO, false, {1160, 640}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << (c.byKeys ? " by keys" : " by mouse"));
        At(c.place);
        mapOpen = c.map;
        fake::SetMouse(c.pointer.x + (c.byKeys ? 8.0f : 0.0f), c.pointer.y);
        if (c.byKeys) fake::TapKey(KEY_LEFT);  // an arrow's step puts the game's arrow there
        Frame();
        ASSERT_EQ(IsPointerDrawnByGame(), c.byKeys);
        const int text = fake::DrawIndex(DrawKind::TEXT, c.label);
        ASSERT_GE(text, 1);
        const fake::Draw& box = fake::Draws()[static_cast<size_t>(text - 1)];
        const Rectangle onScreen = box.world ? Rectangle{box.dest.x + CAMERA_X, box.dest.y + CAMERA_Y,
                                                         box.dest.width, box.dest.height}
                                             : box.dest;
        EXPECT_EQ(onScreen.width, static_cast<float>(MeasureText(c.label, 24)));
        EXPECT_LE(onScreen.x + onScreen.width, 1280.0f);
        EXPECT_LE(onScreen.y + onScreen.height, 800.0f);
        EXPECT_GE(onScreen.x, 0.0f);
        // Moved no further than it had to.
        EXPECT_TRUE(onScreen.x + onScreen.width == 1280.0f || onScreen.y + onScreen.height == 800.0f);
    }
}

// The world passes its converted mouse; on the window's centre pixel that is (0, 0), so the
// raw screen position is tested against the world rectangle instead.
TEST_F(WorldTest, OnTheCentrePixelAWorldHotspotTestsTheScreenPosition) {
    At(CASINO);
    player.cash = 10;
    ClickAt(640, 400);
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_FALSE(Find(DrawKind::TEXT, "Open slots UI"));

    ClickAt(641, 400);
    EXPECT_EQ(activeMiniGame, SLOTS);
}
