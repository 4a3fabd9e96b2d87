// The notification log: newest on top, five at most, drawn in cyan down the left edge.
#include "shell/notifications.h"

#include "test_support.h"

// Six pushes against a limit of five: "message 1" falls off the back, so the log runs from
// "message 6" at the front to "message 2".
TEST_F(GameTest, TheSixthPushDropsTheOldest) {
    for (int i = 1; i <= 6; ++i) PushNotification("message " + std::to_string(i));
    ASSERT_EQ(notifications.size(), 5u);
    EXPECT_EQ(notifications.front(), "message 6");
    EXPECT_EQ(notifications.back(), "message 2");
}

// Nothing is merged or skipped: three pushes leave three entries, and the empty one, pushed last,
// sits at index 0.
TEST_F(GameTest, RepeatsAndEmptyMessagesTakeSlotsLikeAnyOther) {
    PushNotification("same");
    PushNotification("same");
    PushNotification("");
    ASSERT_EQ(notifications.size(), 3u);
    EXPECT_EQ(notifications[0], "");
    EXPECT_EQ(notifications[1], "same");
    EXPECT_EQ(notifications[2], "same");
}

TEST_F(GameTest, TheLogIsDrawnNewestFirstAtTwentyPixelSteps) {
    Start();
    for (int i = 1; i <= 5; ++i) PushNotification("line " + std::to_string(i));
    Frame();
    std::vector<fake::Draw> lines;
    // Keeps only text that begins with "line ", so other text in the frame can't upset the count;
    // the order of drawing is kept and checked below.
    for (const fake::Draw& draw : fake::Draws())
        if (draw.kind == fake::DrawKind::TEXT && draw.name.rfind("line ", 0) == 0) lines.push_back(draw);
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].name, "line " + std::to_string(5 - i));
        EXPECT_EQ(lines[i].dest.x, 10.0f);
        EXPECT_EQ(lines[i].dest.y, 20.0f * (i + 1));
        EXPECT_EQ(lines[i].dest.height, 20.0f);
        EXPECT_EQ(lines[i].spacing, 2.0f);
        EXPECT_EQ(lines[i].color.r, 0);
        EXPECT_EQ(lines[i].color.g, 255);
        EXPECT_EQ(lines[i].color.b, 255);
    }
}
