// The picture scaled into the window by pieces: a window kept up to date by copying only where
// the picture changed must hold what scaling the whole picture gives, at every window size the
// game meets (its own, smaller, larger, a whole multiple, with bars either way).
#include "platform/picture_scale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/frame_record.h"

namespace {

constexpr int PICTURE_WIDTH = 80;
constexpr int PICTURE_HEIGHT = 50;

struct Window {
    std::vector<uint32_t> pixels;
    int width;
    int height;
    WindowPixels Pixels() { return WindowPixels{pixels.data(), width, height, width}; }
};

Window NewWindow(int width, int height) {
    return Window{std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xdeadbeefu), width, height};
}

PicturePixels Pixels(const std::vector<uint32_t>& picture) {
    return PicturePixels{picture.data(), PICTURE_WIDTH, PICTURE_HEIGHT, PICTURE_WIDTH};
}

// Pieces of the picture change at random; one window gets the whole picture scaled again each
// time, the other only the window pixels each changed piece reaches. They must agree exactly.
TEST(PictureScaleTest, CopyingTheChangedPiecesLeavesTheWindowAsScalingItWhole) {
    const struct {
        int width;
        int height;
    } windows[] = {{80, 50},
                   {57, 35},
                   {160, 100},
                   {120, 75},
                   {103, 64},
                   {96, 50},
                   {80, 70},
                   {240, 150},
                   {41, 26},
                   // Smooth scales of large screens: a 5120 x 2880 one in fullscreen shows the
                   // picture 3.6 times over, with bars at the sides; and near 3.1 and 4.9.
                   {320, 180},
                   {250, 156},
                   {390, 244}};
    std::mt19937 random(7);
    const auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (const auto& size : windows) {
        SCOPED_TRACE(testing::Message() << "window " << size.width << " x " << size.height);
        const PixelRect view = FitPicture(PICTURE_WIDTH, PICTURE_HEIGHT, size.width, size.height);
        std::vector<uint32_t> picture(PICTURE_WIDTH * PICTURE_HEIGHT);
        for (uint32_t& pixel : picture) pixel = random();
        Window whole = NewWindow(size.width, size.height);
        Window pieces = NewWindow(size.width, size.height);
        ScalePictureArea(Pixels(picture), whole.Pixels(), view, view);
        ScalePictureArea(Pixels(picture), pieces.Pixels(), view, view);
        for (int change = 0; change < 60; ++change) {
            const PixelRect changed{upto(PICTURE_WIDTH), upto(PICTURE_HEIGHT), 1 + upto(12), 1 + upto(9)};
            const PixelRect inPicture =
                IntersectRects(changed, PixelRect{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT});
            const uint32_t colour = random();
            for (int y = inPicture.y; y < inPicture.y + inPicture.height; ++y)
                for (int x = inPicture.x; x < inPicture.x + inPicture.width; ++x)
                    picture[y * PICTURE_WIDTH + x] = (x + y) % 3 == 0 ? random() : colour;
            ScalePictureArea(Pixels(picture), whole.Pixels(), view, view);
            ScalePictureArea(Pixels(picture), pieces.Pixels(), view,
                             PictureRectInWindow(inPicture, PICTURE_WIDTH, PICTURE_HEIGHT, view));
            for (size_t i = 0; i < whole.pixels.size(); ++i) {
                ASSERT_EQ(whole.pixels[i], pieces.pixels[i])
                    << "change " << change << " at " << i % size.width << "," << i / size.width;
            }
        }
    }
}

// At the picture's own size it is copied as it is; at twice its size each pixel becomes four;
// smoothed, a flat colour stays that colour and a pixel's neighbours blend between their two
// colours; the bars outside the view are never written.
TEST(PictureScaleTest, ScalingKeepsSharpSizesExactAndBlendsBetweenNeighbours) {
    std::vector<uint32_t> picture(PICTURE_WIDTH * PICTURE_HEIGHT);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i * 2654435761u);

    Window same = NewWindow(PICTURE_WIDTH, PICTURE_HEIGHT);
    ScalePictureArea(Pixels(picture), same.Pixels(), PixelRect{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT},
                     PixelRect{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT});
    EXPECT_EQ(same.pixels, picture);

    Window twice = NewWindow(2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT);
    const PixelRect doubled{0, 0, 2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT};
    ScalePictureArea(Pixels(picture), twice.Pixels(), doubled, doubled);
    for (int y = 0; y < doubled.height; ++y)
        for (int x = 0; x < doubled.width; ++x)
            ASSERT_EQ(twice.pixels[y * doubled.width + x], picture[(y / 2) * PICTURE_WIDTH + x / 2]);

    // Left half black, right half white: scaled to 1.5 times the size with bars above and below.
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        for (int x = 0; x < PICTURE_WIDTH; ++x)
            picture[y * PICTURE_WIDTH + x] = x < 40 ? 0xff000000u : 0xffffffffu;
    Window smooth = NewWindow(120, 85);
    const PixelRect view = FitPicture(PICTURE_WIDTH, PICTURE_HEIGHT, 120, 85);
    ASSERT_GT(view.y, 0);
    ScalePictureArea(Pixels(picture), smooth.Pixels(), view, PixelRect{0, 0, 120, 85});
    EXPECT_EQ(smooth.pixels[0], 0xdeadbeefu);                          // a bar
    EXPECT_EQ(smooth.pixels[(view.y + 10) * 120 + 10], 0xff000000u);   // deep in the black
    EXPECT_EQ(smooth.pixels[(view.y + 10) * 120 + 110], 0xffffffffu);  // deep in the white
    int between = 0;
    for (int x = 0; x < 120; ++x) {
        const uint32_t pixel = smooth.pixels[(view.y + 10) * 120 + x];
        if (pixel != 0xff000000u && pixel != 0xffffffffu) {
            ++between;
            EXPECT_EQ(pixel & 0xff, (pixel >> 8) & 0xff);  // a grey, between the two
            EXPECT_EQ(pixel >> 24, 0xffu);
        }
    }
    EXPECT_GE(between, 1);
    EXPECT_LE(between, 2);
}

}  // namespace
