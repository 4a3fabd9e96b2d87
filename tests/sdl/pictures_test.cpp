// The generated pictures as the game gets them: every file of the catalogue is in the game
// folder and loads at the size it is drawn at, sprites have transparent surroundings, and every
// fixed click rectangle that has no character picture of its own is visibly marked in its
// background, so the player can find it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/assets.h"

namespace {

enum class Look { OPAQUE, TRANSPARENT_AROUND };

struct PictureCase {
    const char* file;
    int width;
    int height;
    Look look;
};

// Full-window backgrounds are 1280 x 800, pictures drawn into a fixed rectangle have that
// rectangle's size, and mini-game sprites have the size that the game's fraction turns into
// the wanted size on screen.
const PictureCase PICTURE_CASES[] = {
    {"assets/menu.bmp", 1280, 800, Look::OPAQUE},
    {"assets/phone.bmp", 600, 700, Look::TRANSPARENT_AROUND},
    {"assets/qz.bmp", 700, 300, Look::TRANSPARENT_AROUND},
    {"assets/title.bmp", 300, 150, Look::TRANSPARENT_AROUND},
    {"assets/factory.bmp", 1280, 800, Look::OPAQUE},
    {"assets/map.bmp", 64, 64, Look::TRANSPARENT_AROUND},
    {"assets/veryrealisticmap.bmp", 1280, 800, Look::OPAQUE},
    {"assets/scientologyhq.bmp", 1280, 800, Look::OPAQUE},
    {"assets/alley.bmp", 1280, 800, Look::OPAQUE},
    {"assets/casino.bmp", 1280, 800, Look::OPAQUE},
    {"assets/abandonedhouse.bmp", 1280, 800, Look::OPAQUE},
    {"assets/standingmale1.bmp", 200, 300, Look::TRANSPARENT_AROUND},
    {"assets/standingmale2.bmp", 150, 300, Look::TRANSPARENT_AROUND},
    {"assets/standingmale3.bmp", 320, 720, Look::TRANSPARENT_AROUND},  // 160 x 360 at 0.5
    {"assets/standingfemale1.bmp", 150, 300, Look::TRANSPARENT_AROUND},
    {"assets/bar.bmp", 1280, 800, Look::OPAQUE},
    {"assets/slots1.bmp", 600, 700, Look::TRANSPARENT_AROUND},
    {"assets/slots2.bmp", 600, 700, Look::TRANSPARENT_AROUND},
    {"assets/box.bmp", 480, 280, Look::TRANSPARENT_AROUND},  // 120 x 70 at 0.25
    {"assets/factory_background.bmp", 800, 600, Look::OPAQUE},
    {"assets/basement.bmp", 800, 600, Look::OPAQUE},
    {"assets/scientologist.bmp", 216, 400, Look::TRANSPARENT_AROUND},
    {"assets/knive.bmp", 400, 400, Look::TRANSPARENT_AROUND},  // 100 x 100 at 0.25
    {"assets/table.bmp", 800, 600, Look::OPAQUE},
    {"assets/baggie.bmp", 320, 400, Look::TRANSPARENT_AROUND},   // 80 x 100 at 0.25
    {"assets/heroine.bmp", 360, 240, Look::TRANSPARENT_AROUND},  // 90 x 60 at 0.25
    {"assets/cop1.bmp", 217, 210, Look::TRANSPARENT_AROUND},
    {"assets/cop2.bmp", 314, 600, Look::TRANSPARENT_AROUND},  // 110 x 210 at 0.35
    {"assets/cop3.bmp", 314, 600, Look::TRANSPARENT_AROUND},
    {"assets/cop4.bmp", 314, 600, Look::TRANSPARENT_AROUND},
    {"assets/gunviewmodel.bmp", 450, 450, Look::TRANSPARENT_AROUND},
    {"assets/icon.bmp", 128, 128, Look::TRANSPARENT_AROUND},  // the window's icon
};

struct MarkCase {
    const char* name;
    const char* file;
    SDL_Rect rect;
};

// The click rectangles that only the background shows: the scene hotspots without a character
// picture and the map's six destinations.
const MarkCase MARK_CASES[] = {
    {"WorkStation", "assets/factory.bmp", {767, 452, 217, 210}},
    {"HomeDoor", "assets/bar.bmp", {530, 331, 134, 246}},
    {"AbandonedHouseDoor", "assets/abandonedhouse.bmp", {291, 360, 74, 171}},
    {"SlotMachines", "assets/casino.bmp", {67, 226, 1096, 425}},
    {"KultDoor", "assets/scientologyhq.bmp", {515, 291, 187, 281}},
    {"MapKult", "assets/veryrealisticmap.bmp", {21, 130, 29, 23}},
    {"MapWork", "assets/veryrealisticmap.bmp", {134, 618, 5, 31}},
    {"MapCasino", "assets/veryrealisticmap.bmp", {984, 204, 20, 13}},
    {"MapAbandonedHouse", "assets/veryrealisticmap.bmp", {469, 418, 22, 19}},
    {"MapHome", "assets/veryrealisticmap.bmp", {842, 599, 26, 12}},
    {"MapAlley", "assets/veryrealisticmap.bmp", {1138, 673, 24, 17}},
};

// How far out the ring around a rectangle reaches, and how far apart (as a distance in RGB)
// the mean colours of the inside and of the ring must be to count as clearly different.
constexpr int RING_PIXELS = 3;
constexpr double MIN_MARK_CONTRAST = 80.0;

std::string GamePath(const char* file) { return std::string(GAME_DIR) + "/" + file; }

// The picture as SDL_LoadBMP gives it, converted to plain RGBA bytes for reading.
struct Picture {
    SDL_Surface* loaded = nullptr;
    SDL_Surface* rgba = nullptr;

    explicit Picture(const char* file) {
        loaded = SDL_LoadBMP(GamePath(file).c_str());
        if (loaded != nullptr) rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    }
    ~Picture() {
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Ok() const { return rgba != nullptr; }
    bool HasAlpha() const { return loaded->format->Amask != 0; }
    SDL_Color At(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }
};

struct Mean {
    double r = 0, g = 0, b = 0;
    int count = 0;
    void Add(SDL_Color c) {
        r += c.r;
        g += c.g;
        b += c.b;
        ++count;
    }
    double DistanceTo(const Mean& o) const {
        const double dr = r / count - o.r / o.count;
        const double dg = g / count - o.g / o.count;
        const double db = b / count - o.b / o.count;
        return std::sqrt(dr * dr + dg * dg + db * db);
    }
};

bool Inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.file;
    name = name.substr(name.find('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string out;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
    return out;
}

std::string MarkName(const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; }

// ---------------------------------------------------------------------------------------------
// Every picture of the catalogue
// ---------------------------------------------------------------------------------------------

class EachPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(EachPicture, LoadsAtItsDesignedSize) {
    const PictureCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::exists(GamePath(c.file))) << GamePath(c.file);
    Picture picture(c.file);
    ASSERT_TRUE(picture.Ok()) << SDL_GetError();
    EXPECT_EQ(picture.loaded->w, c.width);
    EXPECT_EQ(picture.loaded->h, c.height);
}

TEST_P(EachPicture, SurroundingsMatchHowItIsDrawn) {
    const PictureCase& c = GetParam();
    Picture picture(c.file);
    ASSERT_TRUE(picture.Ok()) << SDL_GetError();
    const int w = picture.rgba->w;
    const int h = picture.rgba->h;
    const SDL_Color corners[] = {picture.At(0, 0), picture.At(w - 1, 0), picture.At(0, h - 1),
                                 picture.At(w - 1, h - 1)};
    if (c.look == Look::TRANSPARENT_AROUND) {
        ASSERT_TRUE(picture.HasAlpha()) << "a sprite needs its alpha channel";
        // The knife's tip is its lower right corner, so that one corner is drawn on.
        const bool knife = std::string(c.file) == "assets/knive.bmp";
        for (int i = 0; i < 4; ++i) {
            if (knife && i == 3) continue;
            EXPECT_EQ(corners[i].a, 0) << "corner " << i;
        }
    } else {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i].a, 255) << "corner " << i;
    }
}

// An empty or one-colour file would pass the checks above; a drawing has both a good share of
// visible pixels and a real range of light and dark.
TEST_P(EachPicture, ShowsADrawing) {
    const PictureCase& c = GetParam();
    Picture picture(c.file);
    ASSERT_TRUE(picture.Ok()) << SDL_GetError();
    int visible = 0;
    int darkest = 255 * 3;
    int lightest = 0;
    for (int y = 0; y < picture.rgba->h; ++y) {
        for (int x = 0; x < picture.rgba->w; ++x) {
            const SDL_Color p = picture.At(x, y);
            if (p.a < 128) continue;
            ++visible;
            const int light = p.r + p.g + p.b;
            darkest = std::min(darkest, light);
            lightest = std::max(lightest, light);
        }
    }
    const int total = picture.rgba->w * picture.rgba->h;
    EXPECT_GT(visible, total / 5);
    EXPECT_GT(lightest - darkest, 300);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EachPicture, ::testing::ValuesIn(PICTURE_CASES), CaseName<PictureCase>);

// Every texture of the catalogue and the window's icon.
TEST(Pictures, CasesCoverTheWholeCatalogue) {
    ASSERT_EQ(std::size(PICTURE_CASES), static_cast<size_t>(TEXTURE_COUNT) + 1);
    std::vector<std::string> files{WINDOW_ICON_FILE};
    for (const TextureEntry& entry : TEXTURES) files.push_back(entry.file);
    for (const std::string& file : files) {
        bool found = false;
        for (const PictureCase& c : PICTURE_CASES) found = found || file == c.file;
        EXPECT_TRUE(found) << file;
    }
}

// The knife follows the pointer by its lower right corner: the blade's tip must be there.
TEST(Pictures, KnifeTipIsAtTheLowerRightCorner) {
    Picture picture("assets/knive.bmp");
    ASSERT_TRUE(picture.Ok()) << SDL_GetError();
    const int w = picture.rgba->w;
    const int h = picture.rgba->h;
    int drawn = 0;
    for (int y = h - 8; y < h; ++y)
        for (int x = w - 8; x < w; ++x) drawn += picture.At(x, y).a > 128 ? 1 : 0;
    EXPECT_GT(drawn, 0) << "nothing drawn in the lower right corner";
    // ... and the rest of the lower edge and of the right edge is clear of it.
    EXPECT_EQ(picture.At(w / 2, h - 1).a, 0);
    EXPECT_EQ(picture.At(w - 1, h / 2).a, 0);
}

// ---------------------------------------------------------------------------------------------
// The click rectangles the backgrounds have to show
// ---------------------------------------------------------------------------------------------

class EachMarkedPlace : public ::testing::TestWithParam<MarkCase> {};

TEST_P(EachMarkedPlace, InsideClearlyDiffersFromTheRingAroundIt) {
    const MarkCase& c = GetParam();
    Picture picture(c.file);
    ASSERT_TRUE(picture.Ok()) << SDL_GetError();
    const SDL_Rect& r = c.rect;
    const SDL_Rect outer{r.x - RING_PIXELS, r.y - RING_PIXELS, r.w + 2 * RING_PIXELS, r.h + 2 * RING_PIXELS};
    Mean inside;
    Mean ring;
    for (int y = outer.y; y < outer.y + outer.h; ++y) {
        for (int x = outer.x; x < outer.x + outer.w; ++x) {
            if (x < 0 || y < 0 || x >= picture.rgba->w || y >= picture.rgba->h) continue;
            (Inside(r, x, y) ? inside : ring).Add(picture.At(x, y));
        }
    }
    ASSERT_EQ(inside.count, r.w * r.h);
    ASSERT_GT(ring.count, 0);
    EXPECT_GT(inside.DistanceTo(ring), MIN_MARK_CONTRAST);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, EachMarkedPlace, ::testing::ValuesIn(MARK_CASES), MarkName);

// ---------------------------------------------------------------------------------------------
// Through the platform, as the game loads them at start-up
// ---------------------------------------------------------------------------------------------

TEST(Pictures, GameLoadsEveryTextureAtItsDesignedSize) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(GAME_DIR);
    InitWindow(1280, 800, " ");
    LoadAllTextures();
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        const Texture2D& texture = *TEXTURES[i].handle;
        for (const PictureCase& c : PICTURE_CASES) {
            if (std::string(c.file) != TEXTURES[i].file) continue;
            EXPECT_NE(texture.id, 0u) << c.file;
            EXPECT_EQ(texture.width, c.width) << c.file;
            EXPECT_EQ(texture.height, c.height) << c.file;
        }
    }
    UnloadAllTextures();
    CloseWindow();
    std::filesystem::current_path(before);
}

}  // namespace
