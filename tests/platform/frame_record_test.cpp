// The frame record: what decides whether a frame is rendered at all. A frame equal to the one
// on screen is skipped, so every change the player could see has to make the record differ,
// and a frame of the very same calls must not.
#include "platform/frame_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr Color CYAN = {0, 255, 255, 255};
constexpr Camera2D CAMERA = {{640.0f, 400.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

// A frame much like the game's: a scene through the camera, a clipped mini-game picture,
// shapes, a label and the log.
struct Scene {
    Rectangle background = {-640, -400, 1280, 800};
    Rectangle picture = {200, 100, 800, 600};
    Color tint = WHITE;
    int clipX = 200;
    Rectangle box = {1030, 20, 250, 60};
    int discRadius = 12;
    const char* label = "open Map";
    const char* logLine = "quick saved!";
    float turn = 0.0f;
    float labelTurn = 0.0f;
};

FrameRecord Record(const Scene& s) {
    FrameRecord frame;
    RecordClear(frame, BLACK);
    RecordTexture(frame, 1, {0, 0, 1280, 800}, s.background, {0, 0}, 0.0f, WHITE, &CAMERA);
    RecordClip(frame, s.clipX, 100, 800, 600);
    RecordTexture(frame, 2, {0, 0, 400, 300}, s.picture, {0, 0}, s.turn, s.tint, nullptr);
    RecordUnclip(frame);
    RecordRectangle(frame, s.box, BLACK, nullptr);
    RecordCircle(frame, {600, 400}, static_cast<float>(s.discRadius), RED, nullptr);
    RecordText(frame, s.label, {52, 732}, {0, 0}, s.labelTurn, 24, 2.4f, BLACK, nullptr);
    RecordText(frame, s.logLine, {10, 20}, {0, 0}, 0.0f, 20, 2.0f, CYAN, nullptr);
    return frame;
}

TEST(FrameRecordTest, TheSameCallsMakeAnEqualFrame) {
    EXPECT_TRUE(Record(Scene{}) == Record(Scene{}));

    // A record emptied and filled again equals a fresh one.
    FrameRecord reused = Record(Scene{});
    ClearFrameRecord(reused);
    EXPECT_TRUE(reused.commands.empty());
    EXPECT_TRUE(reused.text.empty());
    FrameRecord again = Record(Scene{});
    reused = Record(Scene{});
    EXPECT_TRUE(reused == again);
}

// Each change of what the screen would show, however small, makes the frame differ.
TEST(FrameRecordTest, EveryVisibleChangeMakesTheFrameDiffer) {
    const struct {
        const char* name;
        std::function<void(Scene&)> change;
    } changes[] = {
        {"a picture one pixel to the right", [](Scene& s) { s.picture.x += 1; }},
        {"a picture one pixel down", [](Scene& s) { s.picture.y += 1; }},
        {"a picture one pixel wider", [](Scene& s) { s.picture.width += 1; }},
        {"the scene under the camera one pixel up", [](Scene& s) { s.background.y -= 1; }},
        {"a tint",
         [](Scene& s) {
             s.tint = Color{255, 255, 255, 128};
         }},
        {"a turn", [](Scene& s) { s.turn = 1.0f; }},
        {"a clip one pixel wider at the left", [](Scene& s) { s.clipX -= 1; }},
        {"a box one pixel taller", [](Scene& s) { s.box.height += 1; }},
        {"a disc one pixel larger", [](Scene& s) { s.discRadius += 1; }},
        {"a label's text", [](Scene& s) { s.label = "Go Home"; }},
        {"a label's own turn", [](Scene& s) { s.labelTurn = 90.0f; }},
        {"one letter of the log", [](Scene& s) { s.logLine = "quick loaded!"; }},
        {"a line as long with another letter", [](Scene& s) { s.logLine = "quick saved?"; }},
    };
    const FrameRecord before = Record(Scene{});
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.change(scene);
        EXPECT_FALSE(Record(scene) == before);
    }
}

// A frame with one call more or less, or the same calls in another order, differs too.
TEST(FrameRecordTest, AnAddedMissingOrReorderedCallMakesTheFrameDiffer) {
    const FrameRecord before = Record(Scene{});

    FrameRecord added = Record(Scene{});
    RecordText(added, "Back", {1190, 710}, {0, 0}, 0.0f, 20, 2.0f, WHITE, nullptr);
    EXPECT_FALSE(added == before);

    FrameRecord empty = Record(Scene{});
    RecordText(empty, "", {10, 120}, {0, 0}, 0.0f, 20, 2.0f, CYAN, nullptr);  // draws nothing, still a call
    EXPECT_FALSE(empty == before);

    FrameRecord missing = Record(Scene{});
    missing.commands.pop_back();
    EXPECT_FALSE(missing == before);

    FrameRecord reordered;
    RecordClear(reordered, BLACK);
    RecordRectangle(reordered, {0, 0, 10, 10}, RED, nullptr);
    RecordRectangle(reordered, {5, 5, 10, 10}, YELLOW, nullptr);
    FrameRecord swapped;
    RecordClear(swapped, BLACK);
    RecordRectangle(swapped, {5, 5, 10, 10}, YELLOW, nullptr);
    RecordRectangle(swapped, {0, 0, 10, 10}, RED, nullptr);
    EXPECT_FALSE(reordered == swapped);
}

// Recorded through the camera: the same world rectangle under a camera moved by a pixel lands a
// pixel elsewhere, and a mirrored picture is told from a plain one.
TEST(FrameRecordTest, CallsAreRecordedAsTheyLandOnScreen) {
    FrameRecord frame;
    RecordTexture(frame, 3, {0, 0, -64, 64}, {-620, 300, 64, 64}, {32, 32}, 0.0f, WHITE, &CAMERA);
    ASSERT_EQ(frame.commands.size(), 1u);
    const FrameCommand& picture = frame.commands[0];
    EXPECT_EQ(picture.op, FrameOp::TEXTURE);
    EXPECT_FLOAT_EQ(picture.x, 20.0f - 32.0f);
    EXPECT_FLOAT_EQ(picture.y, 700.0f - 32.0f);
    EXPECT_FLOAT_EQ(picture.sourceWidth, 64.0f);
    EXPECT_EQ(picture.flip, FLIP_HORIZONTAL);

    Camera2D moved = CAMERA;
    moved.target.x += 1.0f;
    FrameRecord a;
    FrameRecord b;
    RecordRectangle(a, {0, 0, 10, 10}, RED, &CAMERA);
    RecordRectangle(b, {0, 0, 10, 10}, RED, &moved);
    EXPECT_FALSE(a == b);
    EXPECT_FLOAT_EQ(b.commands[0].x, a.commands[0].x - 1.0f);

    FrameRecord text;
    RecordText(text, "score : 4", {200, 124}, {0, 0}, 0.0f, 24, 0.5f, WHITE, nullptr);
    EXPECT_EQ(CommandText(text, text.commands[0]), "score : 4");
}

}  // namespace
