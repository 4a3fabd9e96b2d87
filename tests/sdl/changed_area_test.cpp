// Drawing only the changed area leaves the same picture as drawing every frame whole: random
// sequences of frames (sprites that move, turn, change their tint and alpha, overlap, clipped
// strips that scroll as the slot reels do, text, shapes, sprites coming and going) are rendered
// both ways with the real renderer on the X server in $DISPLAY, and the pixels compared.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_internal.h"

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;
constexpr int SEQUENCES = 8;
constexpr int FRAMES_PER_SEQUENCE = 24;

enum class Kind { PICTURE, RECTANGLE, CIRCLE, TEXT };

// One thing on screen and how it is drawn.
struct Sprite {
    Kind kind = Kind::PICTURE;
    int picture = 0;
    Rectangle source{0, 0, 0, 0};
    Rectangle dest{0, 0, 0, 0};
    Vector2 origin{0, 0};
    float angle = 0.0f;
    Color tint = WHITE;
    std::string text;
    float fontSize = 10.0f;
    bool clipped = false;
    PixelRect clip{0, 0, 0, 0};
    bool throughCamera = false;
};

struct Scene {
    Color background = BLACK;
    Camera2D camera{{0, 0}, {0, 0}, 0.0f, 1.0f};
    std::vector<Sprite> sprites;
};

// A picture that shows every pixel's place: a gradient, with alpha that varies when asked.
void WriteGradientBmp(const std::string& file, int width, int height, bool withAlpha) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<Uint8>(x * 255 / width);
            const auto g = static_cast<Uint8>(y * 255 / height);
            const auto b = static_cast<Uint8>(((x / 4 + y / 4) % 2) * 200 + 40);
            const auto a = static_cast<Uint8>(withAlpha ? (x + y) * 255 / (width + height) : 255);
            pixels[y * surface->pitch / 4 + x] = SDL_MapRGBA(surface->format, r, g, b, a);
        }
    }
    if (withAlpha) {
        SDL_SaveBMP(surface, file.c_str());
    } else {
        SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        SDL_SaveBMP(opaque, file.c_str());
        SDL_FreeSurface(opaque);
    }
    SDL_FreeSurface(surface);
}

class ChangedAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        char pattern[] = "/tmp/indebt-changed-area-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::current_path(folder);
        InitWindow(WIDTH, HEIGHT, " ");
        ASSERT_TRUE(IsWindowReady());
        WriteGradientBmp("wide.bmp", 96, 64, false);
        WriteGradientBmp("ghost.bmp", 48, 48, true);
        WriteGradientBmp("reel.bmp", 40, 240, false);
        for (const char* file : {"wide.bmp", "ghost.bmp", "reel.bmp"}) pictures.push_back(LoadTexture(file));
        SdlUploadPictures(true);
        whole = NewTarget();
        changed = NewTarget();
    }

    void TearDown() override {
        if (whole != nullptr) SDL_DestroyTexture(whole);
        if (changed != nullptr) SDL_DestroyTexture(changed);
        CloseWindow();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    static SDL_Texture* NewTarget() {
        SDL_Texture* target =
            SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, WIDTH, HEIGHT);
        EXPECT_NE(target, nullptr) << SDL_GetError();
        return target;
    }

    static std::vector<Uint32> Pixels(SDL_Texture* target) {
        std::vector<Uint32> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
        SDL_SetRenderTarget(sdlRenderer, target);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), WIDTH * 4), 0)
            << SDL_GetError();
        SDL_SetRenderTarget(sdlRenderer, nullptr);
        return pixels;
    }

    void Record(const Scene& scene, FrameRecord& frame) const {
        ClearFrameRecord(frame);
        RecordClear(frame, scene.background);
        for (const Sprite& sprite : scene.sprites) {
            const Camera2D* camera = sprite.throughCamera ? &scene.camera : nullptr;
            if (sprite.clipped)
                RecordClip(frame, sprite.clip.x, sprite.clip.y, sprite.clip.width, sprite.clip.height);
            switch (sprite.kind) {
                case Kind::PICTURE:
                    RecordTexture(frame, pictures[sprite.picture].id, sprite.source, sprite.dest,
                                  sprite.origin, sprite.angle, sprite.tint, camera);
                    break;
                case Kind::RECTANGLE:
                    RecordRectangle(frame, sprite.dest, sprite.tint, camera);
                    break;
                case Kind::CIRCLE:
                    RecordCircle(frame, Vector2{sprite.dest.x, sprite.dest.y}, sprite.dest.width, sprite.tint,
                                 camera);
                    break;
                case Kind::TEXT:
                    RecordText(frame, sprite.text.c_str(), Vector2{sprite.dest.x, sprite.dest.y},
                               sprite.origin, sprite.angle, sprite.fontSize, 2.0f, sprite.tint, camera);
                    break;
            }
            if (sprite.clipped) RecordUnclip(frame);
        }
    }

    // The frame drawn whole and the frame drawn by its changed area hold the same pixels.
    void ExpectSamePictures() const {
        const std::vector<Uint32> expected = Pixels(whole);
        const std::vector<Uint32> got = Pixels(changed);
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] != got[i] && differing++ == 0) first = i;
        }
        ASSERT_EQ(differing, 0u) << "first at " << first % WIDTH << "," << first / WIDTH << ": whole 0x"
                                 << std::hex << expected[first] << ", by changed area 0x" << got[first];
    }

    // Draws next both ways, whole into one picture and by its changed area from shown into the
    // other; true when it went by its changed area.
    bool DrawBothWays(const FrameRecord& shown, const FrameRecord& next, bool first) const {
        static std::vector<PixelRect> area;
        SDL_SetRenderTarget(sdlRenderer, whole);
        SdlRenderFrame(next);
        SDL_SetRenderTarget(sdlRenderer, changed);
        const bool byArea = !first && FindChangedArea(shown, next, WIDTH, HEIGHT, area);
        if (byArea) {
            SdlRenderFrameArea(next, area);
        } else {
            SdlRenderFrame(next);
        }
        return byArea;
    }

    std::vector<Texture2D> pictures;
    SDL_Texture* whole = nullptr;
    SDL_Texture* changed = nullptr;
    fs::path previous;
    fs::path folder;
};

struct Random {
    std::mt19937 engine;
    float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
    int Upto(int count) { return std::uniform_int_distribution<int>(0, count - 1)(engine); }
    bool Chance(float p) { return Between(0.0f, 1.0f) < p; }
    Uint8 Byte() { return static_cast<Uint8>(Upto(256)); }
    Color AnyColour(bool seeThrough) {
        return Color{Byte(), Byte(), Byte(), seeThrough && Chance(0.5f) ? Byte() : Uint8{255}};
    }
};

Sprite NewSprite(Random& random) {
    static const char* const TEXTS[] = {"ROUND 3", "CASH 500", "Hit!\nagain", "?~{}", "pay the debt", "x"};
    Sprite sprite;
    sprite.kind = static_cast<Kind>(random.Upto(4));
    sprite.dest = Rectangle{random.Between(-40, WIDTH), random.Between(-40, HEIGHT), random.Between(8, 220),
                            random.Between(8, 160)};
    sprite.tint = random.AnyColour(true);
    if (random.Chance(0.3f)) sprite.angle = random.Between(-180, 180);
    switch (sprite.kind) {
        case Kind::PICTURE:
            sprite.picture = random.Upto(3);
            sprite.source = sprite.picture == 2 ? Rectangle{0, random.Between(0, 160), 40, 80}
                                                : Rectangle{0, 0, random.Chance(0.2f) ? -48.0f : 48.0f, 48};
            sprite.origin =
                random.Chance(0.5f) ? Vector2{sprite.dest.width / 2, sprite.dest.height / 2} : Vector2{0, 0};
            if (random.Chance(0.5f)) sprite.tint = WHITE;
            break;
        case Kind::RECTANGLE:
            break;
        case Kind::CIRCLE:
            sprite.dest.width = random.Between(3, 80);
            break;
        case Kind::TEXT:
            sprite.text = TEXTS[random.Upto(6)];
            sprite.fontSize = static_cast<float>(10 * (1 + random.Upto(4)));
            sprite.origin =
                random.Chance(0.3f) ? Vector2{random.Between(0, 30), random.Between(0, 10)} : Vector2{0, 0};
            break;
    }
    if (random.Chance(0.3f)) {
        sprite.clipped = true;
        sprite.clip = PixelRect{static_cast<int>(sprite.dest.x) + random.Upto(40) - 20,
                                static_cast<int>(sprite.dest.y) + random.Upto(40) - 20, random.Upto(200),
                                random.Upto(150)};
    }
    sprite.throughCamera = random.Chance(0.2f);
    return sprite;
}

// What a frame of a game changes: a few things move, turn, scroll, change colour or words;
// now and then something comes or goes, rarely everything changes at once.
void Change(Scene& scene, Random& random) {
    const int changes = 1 + random.Upto(3);
    for (int i = 0; i < changes && !scene.sprites.empty(); ++i) {
        Sprite& sprite =
            scene.sprites[static_cast<size_t>(random.Upto(static_cast<int>(scene.sprites.size())))];
        switch (random.Upto(7)) {
            case 0:
                sprite.dest.x += random.Between(-24, 24);
                sprite.dest.y += random.Between(-4, 30);
                break;
            case 1:
                sprite.angle += random.Between(-40, 40);
                break;
            case 2:
                sprite.tint = random.AnyColour(true);
                break;
            case 3:
                sprite.source.y = random.Between(0, 160);  // a reel turns under its window
                break;
            case 4:
                sprite.clip.y += random.Upto(21) - 10;
                sprite.clipped = !sprite.clipped || random.Chance(0.7f);
                break;
            case 5:
                sprite.text = std::to_string(random.Upto(100000));
                break;
            case 6:
                sprite.dest.width += random.Between(-6, 6);
                break;
        }
    }
    if (random.Chance(0.15f)) {
        scene.sprites.insert(scene.sprites.begin() + random.Upto(static_cast<int>(scene.sprites.size()) + 1),
                             NewSprite(random));
    }
    if (random.Chance(0.15f) && scene.sprites.size() > 2)
        scene.sprites.erase(scene.sprites.begin() + random.Upto(static_cast<int>(scene.sprites.size())));
    if (random.Chance(0.1f)) scene.camera.rotation = random.Between(-20, 20);
    if (random.Chance(0.05f)) scene.background = random.AnyColour(false);
}

// Every sequence starts whole; the frames after it go through the changed area, except the few
// that change too much. Each frame's two pictures must agree exactly: both ways draw the same
// commands with the same rasteriser, the changed area only holds the drawing back outside it.
TEST_F(ChangedAreaTest, RandomFramesDrawnByChangedAreaMatchFramesDrawnWhole) {
    int framesByArea = 0;
    for (int sequence = 0; sequence < SEQUENCES; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        Random random{std::mt19937(static_cast<unsigned>(1000 + sequence))};
        Scene scene;
        scene.background = random.AnyColour(false);
        scene.camera = Camera2D{{640, 400}, {620, 390}, 0.0f, 1.5f};
        for (int i = 0; i < 14; ++i) scene.sprites.push_back(NewSprite(random));
        FrameRecord shown;
        FrameRecord next;
        for (int frame = 0; frame < FRAMES_PER_SEQUENCE; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame > 0) Change(scene, random);
            Record(scene, next);

            if (DrawBothWays(shown, next, frame == 0)) ++framesByArea;
            std::swap(shown, next);

            ExpectSamePictures();
        }
    }
    // The comparison means something only when most frames did go by their changed area.
    EXPECT_GE(framesByArea, SEQUENCES * FRAMES_PER_SEQUENCE / 2);
}

// The work shift's kind of frame: small things move over a screen full of pictures and words
// drawn larger or smaller than their own size, so every changed area cuts through scaled
// copies. A scaler that samples a cut copy from the cut's corner shows a seam here.
TEST_F(ChangedAreaTest, SmallMoversOverScaledPicturesAndTextLeaveNoSeams) {
    Random random{std::mt19937(77u)};
    Scene scene;
    scene.background = Color{30, 40, 50, 255};
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 11; ++column) {
            Sprite sprite;
            const bool text = (row + column) % 3 == 0;
            sprite.kind = text ? Kind::TEXT : Kind::PICTURE;
            sprite.dest =
                Rectangle{column * 117.0f + random.Between(0, 9), row * 89.0f + random.Between(0, 9),
                          random.Between(30, 140), random.Between(25, 110)};
            sprite.tint = random.Chance(0.5f) ? WHITE : random.AnyColour(true);
            if (text) {
                sprite.text = "DEBT " + std::to_string(row * 11 + column);
                sprite.fontSize = static_cast<float>(15 + 5 * random.Upto(6));
            } else {
                sprite.picture = random.Upto(2);
                sprite.source = Rectangle{0, 0, 48, 48};
            }
            scene.sprites.push_back(sprite);
        }
    }
    const size_t movers = 4;
    for (size_t i = 0; i < movers; ++i) {
        Sprite mover;
        mover.kind = i % 2 == 0 ? Kind::RECTANGLE : Kind::PICTURE;
        mover.picture = 1;
        mover.source = Rectangle{0, 0, 48, 48};
        mover.dest = Rectangle{random.Between(0, WIDTH - 60), random.Between(0, 200), 37, 29};
        mover.tint = random.AnyColour(true);
        scene.sprites.push_back(mover);
    }
    FrameRecord shown;
    FrameRecord next;
    int framesByArea = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (size_t i = scene.sprites.size() - movers; i < scene.sprites.size(); ++i) {
            scene.sprites[i].dest.x += random.Between(-13, 13);
            scene.sprites[i].dest.y += random.Between(5, 23);
        }
        Record(scene, next);
        if (DrawBothWays(shown, next, frame == 0)) ++framesByArea;
        std::swap(shown, next);
        ExpectSamePictures();
    }
    EXPECT_GE(framesByArea, 35);
}

}  // namespace
