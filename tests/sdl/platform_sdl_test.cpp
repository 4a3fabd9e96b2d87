// The SDL layer itself, on a real window under the X server in $DISPLAY: what a frame draws
// reaches the F12 screenshot, input events become the frame's input, missing files leave empty
// handles, and sounds report playing for as long as they last.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;

// A window of the game's size in a fresh working folder of the test's own.
class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        char pattern[] = "/tmp/indebt-sdl-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::current_path(folder);
        InitWindow(WIDTH, HEIGHT, " ");
        SetTargetFPS(24);
    }

    void TearDown() override {
        CloseAudioDevice();
        CloseWindow();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // Queues an event as if it came from the window, for the next EndDrawing to collect.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static void PushKey(SDL_Scancode code, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = code;
        Push(event);
    }

    static void PushWindowEvent(Uint8 windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        Push(event);
    }

    static void PushButton(bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }

    // One empty frame: collects what was queued as the input of the next.
    static void EmptyFrame() {
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    }

    fs::path previous;
    fs::path folder;
};

struct Pixel {
    int r, g, b;
};

Pixel PixelAt(SDL_Surface* image, int x, int y) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
    const Pixel pixel{p[0], p[1], p[2]};
    SDL_FreeSurface(rgb);
    return pixel;
}

// A 4 x 4 picture in one colour, saved as a 32-bit BMP that keeps its alpha.
void WriteBmp(const char* file, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
    SDL_SaveBMP(surface, file);
    SDL_FreeSurface(surface);
}

// seconds of 16-bit mono silence at 22050 Hz as a WAV file.
void WriteWav(const char* file, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// What each kind of drawing leaves on screen, read back from the F12 screenshot: blending,
// textures with alpha and tint, the scissor rectangle, the camera and the font.
TEST_F(SdlPlatformTest, DrawingReachesTheScreenshot) {
    WriteBmp("half.bmp", 0, 255, 0, 128);
    WriteBmp("solid.bmp", 255, 255, 255, 255);
    const Texture2D half = LoadTexture("half.bmp");
    const Texture2D solid = LoadTexture("solid.bmp");
    ASSERT_NE(half.id, 0u);
    ASSERT_EQ(half.width, 4);
    ASSERT_EQ(half.height, 4);

    const Color background{0, 0, 200, 255};
    auto draw = [&] {
        BeginDrawing();
        ClearBackground(background);
        DrawRectangle(100, 100, 50, 50, Color{255, 0, 0, 128});
        DrawTexturePro(half, Rectangle{0, 0, 4, 4}, Rectangle{300, 100, 40, 40}, Vector2{0, 0}, 0.0f, WHITE);
        DrawTexturePro(solid, Rectangle{0, 0, 4, 4}, Rectangle{420, 120, 40, 40}, Vector2{20, 20}, 0.0f,
                       Color{255, 0, 0, 255});
        BeginScissorMode(500, 100, 10, 10);
        DrawRectangle(500, 100, 100, 100, WHITE);
        EndScissorMode();
        BeginMode2D(Camera2D{{640.0f, 400.0f}, {0.0f, 0.0f}, 0.0f, 1.0f});
        DrawRectangle(-10, -10, 20, 20, YELLOW);
        EndMode2D();
        DrawCircle(800, 100, 20.0f, WHITE);
        DrawText("I", 900, 100, 20, WHITE);
        DrawTexturePro(solid, Rectangle{0, 0, 4, 4}, Rectangle{1000, 100, 40, 40}, Vector2{0, 0}, 0.0f,
                       Color{255, 255, 255, 128});
        DrawText("I", 1100, 100, 20, Color{255, 255, 255, 128});
        DrawText("IIII", 1150, 100, 20, Color{0, 255, 255, 255});
        EndDrawing();
    };
    draw();
    PushKey(SDL_SCANCODE_F12);
    EmptyFrame();  // collects F12
    ASSERT_TRUE(IsKeyPressed(KEY_F12));
    draw();  // the frame in which F12 is down is the one saved

    SDL_Surface* shot = IMG_Load("screenshot000.png");
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, WIDTH);
    EXPECT_EQ(shot->h, HEIGHT);
    struct Probe {
        const char* what;
        int x, y;
        Pixel expected;
    };
    const Probe probes[] = {
        {"background", 10, 10, {0, 0, 200}},
        {"half-transparent red over blue", 125, 125, {128, 0, 100}},
        {"half-transparent texture over blue", 320, 120, {0, 128, 100}},
        {"tinted texture, placed by its origin", 402, 102, {255, 0, 0}},
        {"left of the origin-placed texture", 398, 102, {0, 0, 200}},
        {"inside the scissor rectangle", 505, 105, {255, 255, 255}},
        {"outside the scissor rectangle", 515, 115, {0, 0, 200}},
        {"world origin at the window centre", 640, 400, {253, 249, 0}},
        {"world rectangle's top left", 630, 390, {253, 249, 0}},
        {"left of the world rectangle", 628, 400, {0, 0, 200}},
        {"circle centre", 800, 100, {255, 255, 255}},
        {"outside the circle, in its box", 783, 83, {0, 0, 200}},
        {"middle of the letter I, size 20", 900 + 3, 100 + 8, {255, 255, 255}},
        {"above the letter I (empty top row)", 900 + 3, 100, {0, 0, 200}},
        {"texture tinted half-transparent white over blue", 1020, 120, {128, 128, 228}},
        {"letter tinted half-transparent white over blue", 1100 + 3, 100 + 8, {128, 128, 228}},
    };
    for (const Probe& probe : probes) {
        const Pixel p = PixelAt(shot, probe.x, probe.y);
        EXPECT_NEAR(p.r, probe.expected.r, 3) << probe.what;
        EXPECT_NEAR(p.g, probe.expected.g, 3) << probe.what;
        EXPECT_NEAR(p.b, probe.expected.b, 3) << probe.what;
    }
    // Every letter of a text takes its tint, not the first alone.
    int letters = 0;
    bool inLetter = false;
    for (int x = 1150; x < 1230; ++x) {
        const Pixel p = PixelAt(shot, x, 100 + 8);
        const bool ink = !(p.r == 0 && p.g == 0 && p.b == 200);
        if (ink) {
            EXPECT_TRUE(p.r == 0 && p.g == 255 && p.b == 255) << "cyan text at x " << x;
        }
        if (ink && !inLetter) ++letters;
        inLetter = ink;
    }
    EXPECT_EQ(letters, 4);
    SDL_FreeSurface(shot);

    // Numbering goes on within the run.
    PushKey(SDL_SCANCODE_F12);
    EmptyFrame();
    EmptyFrame();
    EXPECT_TRUE(fs::exists("screenshot001.png"));
}

TEST_F(SdlPlatformTest, MissingFilesGiveEmptyHandlesAndOneWarning) {
    InitAudioDevice();
    testing::internal::CaptureStderr();
    const Texture2D texture = LoadTexture("assets/nothing.bmp");
    const Sound sound = LoadSound("assets/nothing.wav");
    const Music music = LoadMusicStream("assets/nothing.mp3");
    const std::string warnings = testing::internal::GetCapturedStderr();

    EXPECT_EQ(texture.id, 0u);
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(sound.id, 0u);
    EXPECT_EQ(music.id, 0u);
    EXPECT_EQ(warnings.find("warning: cannot load assets/nothing.bmp: "), 0u) << warnings;
    EXPECT_NE(warnings.find("warning: cannot load assets/nothing.wav: "), std::string::npos) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 3) << warnings;

    // Empty handles do nothing and never play.
    BeginDrawing();
    DrawTexturePro(texture, Rectangle{0, 0, 4, 4}, Rectangle{0, 0, 40, 40}, Vector2{0, 0}, 0.0f, WHITE);
    EndDrawing();
    PlaySound(sound);
    PlayMusicStream(music);
    EXPECT_FALSE(IsSoundPlaying(sound));
    EXPECT_FALSE(IsMusicStreamPlaying(music));
    UnloadTexture(texture);
    UnloadSound(sound);
    UnloadMusicStream(music);

    // A file that is there but is no picture is just as empty.
    std::ofstream("broken.bmp") << "not a picture";
    EXPECT_EQ(LoadTexture("broken.bmp").id, 0u);
}

// A window of another size shows the same picture scaled: F12 still saves the picture at its
// own size, and the pointer lands where the picture shows it, on a bar outside the picture.
TEST_F(SdlPlatformTest, AResizedWindowKeepsThePictureItsScreenshotAndThePointer) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 400);  // wider than the picture's shape: bars left and right
    for (int i = 0; i < 5; ++i) EmptyFrame();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 400);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = 400;  // the middle of the window and of the picture (640 x 400 at x 80)
    motion.motion.y = 200;
    Push(motion);
    EmptyFrame();
    EXPECT_FLOAT_EQ(GetMousePosition().x, 640.0f);
    EXPECT_FLOAT_EQ(GetMousePosition().y, 400.0f);
    motion.motion.x = 40;  // on the left bar
    Push(motion);
    EmptyFrame();
    EXPECT_LT(GetMousePosition().x, 0.0f);

    PushKey(SDL_SCANCODE_F12);
    EmptyFrame();
    BeginDrawing();
    ClearBackground(Color{0, 0, 200, 255});
    DrawRectangle(1270, 790, 10, 10, WHITE);  // the picture's last pixels, kept at full size
    EndDrawing();
    SDL_Surface* shot = IMG_Load("screenshot000.png");
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, WIDTH);
    EXPECT_EQ(shot->h, HEIGHT);
    const Pixel corner = PixelAt(shot, 1279, 799);
    const Pixel inside = PixelAt(shot, 1268, 788);
    EXPECT_EQ(corner.r + corner.g + corner.b, 3 * 255);
    EXPECT_EQ(inside.b, 200);
    SDL_FreeSurface(shot);
}

// The output of a shell command, its last newline left off.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// This program's window as the X server shows it, grabbed from outside as a player's eyes
// would see it (F12 would render a frame of its own), or nullptr when no window of it shows.
SDL_Surface* GrabWindow(const char* file) {
    const std::string id =
        Output("timeout 10 xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " | head -n 1");
    if (id.empty()) return nullptr;
    if (std::system(("timeout 20 import -window " + id + " " + file).c_str()) != 0) return nullptr;
    return IMG_Load(file);
}

// The window shows what the frames draw by itself: a first frame that draws nothing still opens
// it, and a window resized while the frames stay the same shows them again at its new size,
// between bars.
TEST_F(SdlPlatformTest, TheWindowShowsItsFramesWithoutAScreenshot) {
    BeginDrawing();
    EndDrawing();
    SDL_Surface* first = GrabWindow("first.png");
    ASSERT_NE(first, nullptr) << "a first frame that draws nothing left the window hidden";
    SDL_FreeSurface(first);

    auto halves = [] {  // red on the left, blue on the right
        BeginDrawing();
        ClearBackground(Color{0, 0, 255, 255});
        DrawRectangle(0, 0, WIDTH / 2, HEIGHT, Color{255, 0, 0, 255});
        EndDrawing();
    };
    for (int i = 0; i < 3; ++i) halves();
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 400);  // the picture 640 x 400 at x 80
    for (int i = 0; i < 5; ++i) halves();
    SDL_Delay(100);  // the last present on its way to the X server
    SDL_Surface* grab = GrabWindow("resized.png");
    ASSERT_NE(grab, nullptr);
    ASSERT_EQ(grab->w, 800);
    struct Probe {
        const char* what;
        int x;
        Pixel expected;
    } const probes[] = {
        {"the left bar", 40, {0, 0, 0}},
        {"the picture's left half", 200, {255, 0, 0}},
        {"the picture's right half", 600, {0, 0, 255}},
        {"the right bar", 760, {0, 0, 0}},
    };
    for (const Probe& probe : probes) {
        const Pixel p = PixelAt(grab, probe.x, 200);
        EXPECT_NEAR(p.r, probe.expected.r, 3) << probe.what;
        EXPECT_NEAR(p.g, probe.expected.g, 3) << probe.what;
        EXPECT_NEAR(p.b, probe.expected.b, 3) << probe.what;
    }
    SDL_FreeSurface(grab);
}

// Pictures decode while the game loads on: one unloaded before any frame never shows, the
// others are all there in the first frame, and closing with decodes under way is clean.
TEST_F(SdlPlatformTest, PicturesAskedForAreAllInTheFirstFrameUnlessUnloaded) {
    WriteBmp("red.bmp", 255, 0, 0, 255);
    WriteBmp("green.bmp", 0, 255, 0, 255);
    const Texture2D red = LoadTexture("red.bmp");
    const Texture2D green = LoadTexture("green.bmp");
    UnloadTexture(green);
    PushKey(SDL_SCANCODE_F12);
    EmptyFrame();
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexturePro(red, Rectangle{0, 0, 4, 4}, Rectangle{0, 0, 40, 40}, Vector2{0, 0}, 0.0f, WHITE);
    DrawTexturePro(green, Rectangle{0, 0, 4, 4}, Rectangle{100, 0, 40, 40}, Vector2{0, 0}, 0.0f, WHITE);
    EndDrawing();
    SDL_Surface* shot = IMG_Load("screenshot000.png");
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(PixelAt(shot, 20, 20).r, 255);
    EXPECT_EQ(PixelAt(shot, 120, 20).g, 0);
    SDL_FreeSurface(shot);

    for (int i = 0; i < 8; ++i) LoadTexture("red.bmp");  // still decoding when the window closes
}

// A click quicker than a frame: pressed and down in the next frame, released in the one after.
// A slow click: pressed, then held, then released, one frame each.
TEST_F(SdlPlatformTest, MouseButtonEdgesFollowTheEvents) {
    // The window's own first events (the pointer entering it) come first.
    for (int i = 0; i < 5; ++i) EmptyFrame();
    PushButton(true, 200, 150);
    PushButton(false, 200, 150);
    EmptyFrame();
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(GetMousePosition().x, 200.0f);
    EXPECT_EQ(GetMousePosition().y, 150.0f);
    EmptyFrame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
    EmptyFrame();
    EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));

    PushButton(true, 10, 20);
    EmptyFrame();
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EmptyFrame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    PushButton(false, 10, 20);
    EmptyFrame();
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
}

TEST_F(SdlPlatformTest, KeysCountOnceAndTheExitKeyCloses) {
    PushKey(SDL_SCANCODE_F2);
    PushKey(SDL_SCANCODE_F2, true);  // the key held down: repeats are no new press
    EmptyFrame();
    EXPECT_TRUE(IsKeyPressed(KEY_F2));
    EXPECT_FALSE(IsKeyPressed(KEY_F3));
    EmptyFrame();
    EXPECT_FALSE(IsKeyPressed(KEY_F2));

    PushKey(SDL_SCANCODE_F2, true);
    EmptyFrame();
    EXPECT_FALSE(IsKeyPressed(KEY_F2));

    struct KeyCase {
        SDL_Scancode code;
        int key;
    };
    for (const KeyCase& test :
         {KeyCase{SDL_SCANCODE_SPACE, KEY_SPACE}, KeyCase{SDL_SCANCODE_RETURN, KEY_ENTER},
          KeyCase{SDL_SCANCODE_F1, KEY_F1}, KeyCase{SDL_SCANCODE_F11, KEY_F11},
          KeyCase{SDL_SCANCODE_F12, KEY_F12}, KeyCase{SDL_SCANCODE_M, KEY_M},
          KeyCase{SDL_SCANCODE_MINUS, KEY_MINUS}, KeyCase{SDL_SCANCODE_EQUALS, KEY_EQUAL},
          KeyCase{SDL_SCANCODE_KP_MINUS, KEY_KP_SUBTRACT}, KeyCase{SDL_SCANCODE_KP_PLUS, KEY_KP_ADD}}) {
        PushKey(test.code);
        EmptyFrame();
        EXPECT_TRUE(IsKeyPressed(test.key)) << test.key;
    }

    // Esc closes by default, nothing once the exit key is KEY_NULL.
    PushKey(SDL_SCANCODE_ESCAPE);
    EmptyFrame();
    EXPECT_TRUE(WindowShouldClose());
    SetExitKey(KEY_NULL);
    PushKey(SDL_SCANCODE_ESCAPE);
    EmptyFrame();
    EXPECT_FALSE(WindowShouldClose());
}

// The close button (SDL_QUIT) and SIGINT are a close the game may put off: one set aside, the
// next counts anew. SIGTERM is the system's request to end, which nothing sets aside.
TEST_F(SdlPlatformTest, CloseRequestEndsTheLoop) {
    SetExitKey(KEY_NULL);
    EmptyFrame();
    EXPECT_FALSE(WindowShouldClose());
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "the close button" : "SIGINT");
        if (byButton) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else {
            raise(SIGINT);
        }
        EmptyFrame();
        EXPECT_TRUE(WindowShouldClose());
        EXPECT_FALSE(EndRequested());
        KeepWindowOpen();
        EXPECT_FALSE(WindowShouldClose());
        EmptyFrame();
        EXPECT_FALSE(WindowShouldClose());
    }
    raise(SIGTERM);
    EmptyFrame();
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_TRUE(EndRequested());
    KeepWindowOpen();
    EmptyFrame();
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_TRUE(EndRequested());
}

// Without a sound card the layer falls back to silent output on which sounds still take their
// time, each on its own channel; one music stream plays at a time.
TEST_F(SdlPlatformTest, SoundsPlayForTheirLengthAndMusicStopsOnlyItself) {
    InitAudioDevice();
    WriteWav("short.wav", 0.5);
    WriteWav("other.wav", 0.5);
    const Sound shortSound = LoadSound("short.wav");
    const Sound other = LoadSound("other.wav");
    ASSERT_NE(shortSound.id, 0u) << "no audio output, not even the silent one";
    EXPECT_FALSE(IsSoundPlaying(shortSound));

    const auto start = std::chrono::steady_clock::now();
    PlaySound(shortSound);
    EXPECT_TRUE(IsSoundPlaying(shortSound));
    EXPECT_FALSE(IsSoundPlaying(other));
    std::this_thread::sleep_until(start + std::chrono::milliseconds(300));
    EXPECT_TRUE(IsSoundPlaying(shortSound)) << "a 0.5 s sound ended before 0.3 s";
    std::this_thread::sleep_until(start + std::chrono::milliseconds(1000));
    EXPECT_FALSE(IsSoundPlaying(shortSound)) << "a 0.5 s sound still plays after 1 s";

    SetSoundVolume(shortSound, 0.5f);
    SetSoundPitch(shortSound, 0.0f);
    PlaySound(shortSound);
    EXPECT_TRUE(IsSoundPlaying(shortSound));
    UnloadSound(shortSound);
    EXPECT_FALSE(IsSoundPlaying(shortSound));

    const Music first = LoadMusicStream("short.wav");
    const Music second = LoadMusicStream("other.wav");
    ASSERT_NE(first.id, 0u);
    PlayMusicStream(first);
    EXPECT_TRUE(IsMusicStreamPlaying(first));
    EXPECT_FALSE(IsMusicStreamPlaying(second));
    StopMusicStream(second);
    EXPECT_TRUE(IsMusicStreamPlaying(first));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(IsMusicStreamPlaying(first)) << "music loops";
    PlayMusicStream(second);
    EXPECT_FALSE(IsMusicStreamPlaying(first));
    EXPECT_TRUE(IsMusicStreamPlaying(second));
    StopMusicStream(second);
    EXPECT_FALSE(IsMusicStreamPlaying(second));
    UnloadMusicStream(first);
    UnloadMusicStream(second);
}

// The game's time standing still: the clock stops, a sound holds where it is and still reports
// playing, music plays on; going on, the clock and the sound go on from where they stood. The
// game's menu counts on this to hold the call and the mini-games' cooldowns.
TEST_F(SdlPlatformTest, PausedGameTimeHoldsTheClockAndTheSoundsNotTheMusic) {
    InitAudioDevice();
    WriteWav("half.wav", 0.5);
    WriteWav("tune.wav", 0.5);
    const Sound sound = LoadSound("half.wav");
    const Music music = LoadMusicStream("tune.wav");
    ASSERT_NE(sound.id, 0u);
    PlayMusicStream(music);
    PlaySound(sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    PauseGameTime(true);
    const double held = GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(GetTime(), held);
    EXPECT_TRUE(IsSoundPlaying(sound)) << "a held sound reports playing past its length";
    EXPECT_TRUE(IsMusicStreamPlaying(music));
    EXPECT_EQ(Mix_PausedMusic(), 0) << "the music plays on";

    PauseGameTime(false);
    EXPECT_NEAR(GetTime(), held, 0.05);
    EXPECT_TRUE(IsSoundPlaying(sound));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsSoundPlaying(sound)) << "the sound goes on with what it had left";
    EXPECT_GT(GetTime(), held + 0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(IsSoundPlaying(sound));
    UnloadSound(sound);
    UnloadMusicStream(music);
}

// The master volume reaches the mixer for sounds and music alike, and lasts across a new
// audio device. A window without the focus, minimised or hidden is silent whatever the volume,
// its sounds still taking their time, and the volume comes back with the window.
TEST_F(SdlPlatformTest, MasterVolumeAndAWindowOutOfReach) {
    EmptyFrame();  // the window shows, and the window system's own events come and go
    EmptyFrame();
    InitAudioDevice();
    WriteWav("short.wav", 0.5);
    const Sound sound = LoadSound("short.wav");
    ASSERT_NE(sound.id, 0u) << "no audio output, not even the silent one";
    SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.5f);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    struct Case {
        const char* name;
        Uint8 away;
        Uint8 back;
    };
    for (const Case& test : {Case{"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                             Case{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                             Case{"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        SCOPED_TRACE(test.name);
        PushWindowEvent(test.away);
        EmptyFrame();
        EXPECT_EQ(Mix_MasterVolume(-1), 0);
        EXPECT_EQ(Mix_VolumeMusic(-1), 0);
        SetMasterVolume(0.7f);  // a change while away waits for the window
        EXPECT_EQ(Mix_MasterVolume(-1), 0);
        const auto start = std::chrono::steady_clock::now();
        PlaySound(sound);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(300));
        EXPECT_TRUE(IsSoundPlaying(sound)) << "a silent 0.5 s sound ended before 0.3 s";
        PushWindowEvent(test.back);
        EmptyFrame();
        EXPECT_EQ(Mix_MasterVolume(-1), 90);  // 0.7 of 128
        EXPECT_EQ(Mix_VolumeMusic(-1), 90);
        SetMasterVolume(0.5f);
    }

    CloseAudioDevice();
    InitAudioDevice();
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    SetMasterVolume(1.0f);
}

// How many windows with this caption the X server shows.
int WindowsNamed(const char* caption) {
    const std::string count = std::string("xwininfo -root -tree | grep -c '\"") + caption + "\"'";
    FILE* out = popen(count.c_str(), "r");
    int windows = 0;
    if (out != nullptr) {
        if (std::fscanf(out, "%d", &windows) != 1) windows = 0;
        pclose(out);
    }
    return windows;
}

// The question before any window: Return answers Yes. The box is found on the X server by its
// caption and answered from another thread, as a player would.
TEST(SdlWarningBoxTest, ReturnAnswersYes) {
    const char* caption = "indebt test question";
    std::atomic<bool> answered{false};
    std::thread player([&] {
        const std::string find =
            std::string("xwininfo -root -tree | grep '\"") + caption + "\"' | awk '{print $1}'";
        std::string box;
        for (int i = 0; i < 100 && !answered; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            FILE* out = popen(find.c_str(), "r");
            char id[64] = "";
            const bool found = out != nullptr && std::fgets(id, sizeof id, out) != nullptr;
            if (out != nullptr) pclose(out);
            if (!found) continue;
            box = strtok(id, "\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::string press = "xdotool windowfocus " + box + " key Return";
            if (std::system(press.c_str()) != 0) continue;
            // Return was pressed: the box must go within 5 s, or it never will.
            for (int wait = 0; wait < 50 && !answered; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            break;
        }
        // The box blocks the test's own thread; nothing else can end it. The process that shows
        // it is taken off the X server too, so that it does not outlive the test.
        if (!answered) {
            std::fprintf(stderr,
                         "FAIL: the question box was not found, or Return did not answer it, within 15 s\n");
            if (!box.empty()) std::system(("xdotool windowkill " + box).c_str());
            std::_Exit(1);
        }
    });
    const int answer = ShowYesNoWarningBox(caption, "line one\nline two");
    answered = true;
    player.join();
    EXPECT_EQ(answer, MESSAGE_BOX_YES);

    // The window still opens after the box.
    InitWindow(WIDTH, HEIGHT, " ");
    EXPECT_EQ(GetScreenWidth(), WIDTH);
    CloseWindow();
}

// Ended while the question waits, the program ends at once and takes its box along.
TEST(SdlWarningBoxTest, EndingTheProgramRemovesTheBox) {
    const char* caption = "indebt test question to end";
    const pid_t asker = fork();
    ASSERT_GE(asker, 0);
    if (asker == 0) {
        ShowYesNoWarningBox(caption, "nobody answers");
        _exit(0);
    }
    for (int i = 0; i < 100 && WindowsNamed(caption) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(WindowsNamed(caption), 1) << "the box never showed";
    kill(asker, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(asker, &status, 0), asker);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    for (int i = 0; i < 20 && WindowsNamed(caption) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(WindowsNamed(caption), 0) << "the box outlived its program";
}

}  // namespace
