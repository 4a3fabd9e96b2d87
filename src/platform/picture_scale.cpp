// Scaling the picture into the window by pieces: see picture_scale.h.
#include "picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "frame_record.h"

// Weights are in 256ths: fine enough that no two neighbouring shades blend to a visible step.
static constexpr int WEIGHT_ONE = 256;

bool ScalesSharp(int pictureWidth, int pictureHeight, const PixelRect& view) {
    return view.width % pictureWidth == 0 && view.height % pictureHeight == 0;
}

// The picture pixel a window pixel at offset i into the view takes its value from, as the
// first of the two it blends, and the second's weight. The point sampled is the window pixel's
// middle: (i + 0.5) picture pixels per window pixel, less half a pixel.
struct Tap {
    int first;
    int second;
    int weight;  // of second, 0 to WEIGHT_ONE
};

static Tap SmoothTap(int i, int pictureSize, int viewSize) {
    // In 256ths of a picture pixel, all in integers so every piece computes the same.
    const long long numerator =
        (2LL * i + 1) * pictureSize * WEIGHT_ONE - static_cast<long long>(viewSize) * WEIGHT_ONE;
    const long long denominator = 2LL * viewSize;
    long long position =
        numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
    if (position < 0) position = 0;
    int first = static_cast<int>(position / WEIGHT_ONE);
    int weight = static_cast<int>(position % WEIGHT_ONE);
    if (first >= pictureSize - 1) {
        first = pictureSize - 1;
        weight = 0;
    }
    return Tap{first, std::min(first + 1, pictureSize - 1), weight};
}

static Tap SharpTap(int i, int pictureSize, int viewSize) {
    const int first = static_cast<int>(static_cast<long long>(i) * pictureSize / viewSize);
    return Tap{first, first, 0};
}

// a and b mixed, weight parts of b in WEIGHT_ONE; red and blue ride together, then alpha and green.
static uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = WEIGHT_ONE - weight;
    const uint32_t redBlue = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8) & 0x00ff00ffu;
    const uint32_t alphaGreen =
        ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight)) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

void ScalePictureArea(const PicturePixels& picture, const WindowPixels& window, const PixelRect& view,
                      const PixelRect& area) {
    const PixelRect inView =
        IntersectRects(IntersectRects(area, view), PixelRect{0, 0, window.width, window.height});
    if (inView.width <= 0 || inView.height <= 0 || picture.width <= 0 || picture.height <= 0) return;
    const bool sharp = ScalesSharp(picture.width, picture.height, view);
    const auto tap = [&](int i, int pictureSize, int viewSize) {
        return sharp ? SharpTap(i, pictureSize, viewSize) : SmoothTap(i, pictureSize, viewSize);
    };
    static std::vector<Tap> columns;
    columns.resize(static_cast<size_t>(inView.width));
    for (int x = 0; x < inView.width; ++x) columns[x] = tap(inView.x + x - view.x, picture.width, view.width);
    for (int y = inView.y; y < inView.y + inView.height; ++y) {
        const Tap row = tap(y - view.y, picture.height, view.height);
        const uint32_t* top = picture.pixels + static_cast<std::ptrdiff_t>(row.first) * picture.pitch;
        const uint32_t* bottom = picture.pixels + static_cast<std::ptrdiff_t>(row.second) * picture.pitch;
        uint32_t* out = window.pixels + static_cast<std::ptrdiff_t>(y) * window.pitch + inView.x;
        if (sharp) {
            for (int x = 0; x < inView.width; ++x) out[x] = top[columns[x].first];
            continue;
        }
        for (int x = 0; x < inView.width; ++x) {
            const Tap& column = columns[x];
            const uint32_t upper =
                Mix(top[column.first], top[column.second], static_cast<uint32_t>(column.weight));
            const uint32_t lower =
                Mix(bottom[column.first], bottom[column.second], static_cast<uint32_t>(column.weight));
            out[x] = Mix(upper, lower, static_cast<uint32_t>(row.weight));
        }
    }
}

// A window pixel blends the picture pixels first and first + 1 of its tap, so it depends on
// changed when those reach it. The bounds below are found from the taps themselves, widened by
// a pixel, so no rounding of the scale can leave a pixel out.
PixelRect PictureRectInWindow(const PixelRect& changed, int pictureWidth, int pictureHeight,
                              const PixelRect& view) {
    if (changed.width <= 0 || changed.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, 0, 0};
    const auto span = [](int start, int length, int pictureSize, int viewStart, int viewSize, int& from,
                         int& to) {
        // Picture pixel p shows in window pixels from p * viewSize / pictureSize onwards.
        const long long low = static_cast<long long>(start - 1) * viewSize / pictureSize - 1;
        const long long high =
            (static_cast<long long>(start + length + 1) * viewSize + pictureSize - 1) / pictureSize + 1;
        from = viewStart + static_cast<int>(std::max(0LL, low));
        to = viewStart + static_cast<int>(std::min<long long>(viewSize, high));
    };
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    span(changed.x, changed.width, pictureWidth, view.x, view.width, left, right);
    span(changed.y, changed.height, pictureHeight, view.y, view.height, top, bottom);
    return IntersectRects(PixelRect{left, top, right - left, bottom - top}, view);
}
