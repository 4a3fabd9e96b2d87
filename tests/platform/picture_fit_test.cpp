// The picture in a window of any size: where it lies between its bars, where a pointer on the
// window lands in it, and the size a window opens at on a given screen.
#include <gtest/gtest.h>

#include "platform/platform_internal.h"

namespace {

constexpr int PICTURE_WIDTH = 1280;
constexpr int PICTURE_HEIGHT = 800;

// Bars left and right when the window is wider than the picture's shape, above and below when
// it is taller, none when the shapes agree.
TEST(PictureFitTest, ThePictureFillsOneWayAndIsCentredTheOther) {
    const struct {
        int outputWidth;
        int outputHeight;
        PixelRect view;
    } cases[] = {
        {1280, 800, {0, 0, 1280, 800}},    // its own size
        {800, 500, {0, 0, 800, 500}},      // same shape, smaller
        {2560, 1600, {0, 0, 2560, 1600}},  // same shape, twice (a HiDPI screen)
        {1024, 600, {32, 0, 960, 600}},    // wider: bars left and right
        {1920, 1080, {96, 0, 1728, 1080}},
        {1000, 800, {0, 87, 1000, 625}},  // taller: bars above and below
        {1366, 1024, {0, 85, 1366, 854}},
        {1281, 800, {0, 0, 1280, 800}},  // an odd gap: its spare pixel on the right, as the pointer has it
        {1280, 801, {0, 0, 1280, 800}},  // and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputWidth << " x " << c.outputHeight);
        const PixelRect view = FitPicture(PICTURE_WIDTH, PICTURE_HEIGHT, c.outputWidth, c.outputHeight);
        EXPECT_EQ(view.x, c.view.x);
        EXPECT_EQ(view.y, c.view.y);
        EXPECT_EQ(view.width, c.view.width);
        EXPECT_EQ(view.height, c.view.height);
    }
}

// A pointer lands on what the picture shows under it: the picture's corners and middle come
// back as such, a point on a bar lands outside the picture, and a HiDPI window whose units are
// half its pixels maps the same as a plain one.
TEST(PictureFitTest, APointerLandsWhereThePictureShowsIt) {
    const struct {
        const char* name;
        int windowWidth;
        int windowHeight;
        int outputWidth;
        int outputHeight;
        Vector2 point;
        Vector2 inPicture;
    } cases[] = {
        {"own size, untouched", 1280, 800, 1280, 800, {437, 611}, {437, 611}},
        {"smaller, top left", 800, 500, 800, 500, {0, 0}, {0, 0}},
        {"smaller, middle", 800, 500, 800, 500, {400, 250}, {640, 400}},
        {"smaller, a pixel in", 800, 500, 800, 500, {1, 1}, {1.6f, 1.6f}},
        {"side bars, picture's left edge", 1024, 600, 1024, 600, {32, 0}, {0, 0}},
        {"side bars, middle", 1024, 600, 1024, 600, {512, 300}, {640, 400}},
        {"side bars, picture's bottom right", 1024, 600, 1024, 600, {992, 600}, {1280, 800}},
        {"side bars, on the left bar", 1024, 600, 1024, 600, {10, 300}, {-29.333334f, 400}},
        {"side bars, on the right bar", 1024, 600, 1024, 600, {1000, 300}, {1290.6666f, 400}},
        {"bars above and below, middle", 1000, 800, 1000, 800, {500, 400}, {640, 400.64f}},
        {"bars above and below, on the top bar", 1000, 800, 1000, 800, {500, 40}, {640, -60.16f}},
        {"bars above and below, on the bottom bar", 1000, 800, 1000, 800, {500, 760}, {640, 861.44f}},
        {"an odd gap, the left edge", 1281, 800, 1281, 800, {0, 400}, {0, 400}},
        {"an odd gap, on the spare pixel", 1281, 800, 1281, 800, {1280, 400}, {1280, 400}},
        {"HiDPI, own size in units", 1280, 800, 2560, 1600, {437, 611}, {437, 611}},
        {"HiDPI, side bars", 1024, 600, 2048, 1200, {512, 300}, {640, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 at = WindowPointToPicture(c.point, c.windowWidth, c.windowHeight, c.outputWidth,
                                                c.outputHeight, PICTURE_WIDTH, PICTURE_HEIGHT);
        EXPECT_NEAR(at.x, c.inPicture.x, 0.01f);
        EXPECT_NEAR(at.y, c.inPicture.y, 0.01f);
    }
}

// The picture's own size when it and the frame fit the usable area; else the largest of the
// same shape that does, whichever side is short.
TEST(PictureFitTest, AWindowOpensAtTheLargestSizeThatFits) {
    const struct {
        int usableWidth;
        int usableHeight;
        int frameWidth;
        int frameHeight;
        int width;
        int height;
    } cases[] = {
        {1920, 1040, 2, 30, 1280, 800},  // a large screen less its panel
        {1280, 800, 0, 0, 1280, 800},    // exactly, no frame
        {1280, 800, 2, 30, 1232, 770},   // exactly the picture, but the frame needs room
        {1366, 738, 2, 30, 1133, 708},   // a common laptop less its panel: short
        {1024, 600, 0, 0, 960, 600},     // short
        {1000, 1000, 0, 0, 1000, 625},   // narrow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usableWidth << " x " << c.usableHeight);
        const PixelRect size = FitWindowSize(PICTURE_WIDTH, PICTURE_HEIGHT, c.usableWidth, c.usableHeight,
                                             c.frameWidth, c.frameHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_LE(size.width + c.frameWidth, c.usableWidth);
        EXPECT_LE(size.height + c.frameHeight, c.usableHeight);
    }
}

}  // namespace
