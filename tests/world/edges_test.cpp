// Every place the player can click, pinned to the pixel: each hotspot, map spot and button is
// clicked just inside and just outside each of its four edges. A click inside does what the
// thing does, a click a pixel outside does nothing. The rectangles are written out (in
// clickables.h) on purpose, so a door that moves is caught.
#include "clickables.h"
#include "minigames/minigames.h"
#include "shell/notifications.h"
#include "world/world.h"
#include "world_fixture.h"

namespace {

using namespace clickables;

class EdgesTest : public WorldTest {
protected:
    // A click at a point on a fresh game set up for the clickable; true when it fired.
    bool ClickFires(const Clickable& c, Vector2 point) {
        FreshGame();
        c.setUp();
        Frame();  // the pointer and the button at rest first
        ClickAt(point.x, point.y);
        return c.fired();
    }
};

TEST_F(EdgesTest, EachClickableFiresJustInsideEachEdgeAndNotJustOutside) {
    for (const Clickable& c : CLICKABLES) {
        const Rectangle r = c.rect;
        const float middleX = r.x + r.width / 2.0f;
        const float middleY = r.y + r.height / 2.0f;
        const struct {
            const char* edge;
            Vector2 inside;
            Vector2 outside;
        } edges[] = {
            {"left", {r.x, middleY}, {r.x - 1.0f, middleY}},
            {"right", {r.x + r.width - 1.0f, middleY}, {r.x + r.width, middleY}},
            {"top", {middleX, r.y}, {middleX, r.y - 1.0f}},
            {"bottom", {middleX, r.y + r.height - 1.0f}, {middleX, r.y + r.height}},
        };
        for (const auto& e : edges) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << e.edge << " edge");
            EXPECT_TRUE(ClickFires(c, e.inside)) << "just inside at " << e.inside.x << ", " << e.inside.y;
            EXPECT_FALSE(ClickFires(c, e.outside))
                << "just outside at " << e.outside.x << ", " << e.outside.y;
        }
    }
}

}  // namespace
