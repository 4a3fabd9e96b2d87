// The platform as players run it, on SDL2, SDL2_mixer and SDL2_image: one fixed window drawn
// through an SDL renderer, frames paced by sleeping, input collected from SDL's events once per
// frame, BMP pictures, WAV and MP3 sounds, looping music, F12 screenshots and the message box
// asked before the window exists. Everything is file-local state behind plain functions.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform_internal.h"

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

static constexpr int MOUSE_BUTTONS = 3;
static constexpr int FONT_FIRST_CHAR = 32;
static constexpr int FONT_LAST_CHAR = 126;
static constexpr int FONT_CELL_WIDTH = 8;  // one atlas cell per glyph, as wide as a glyph row
static constexpr int AUDIO_FREQUENCY = 44100;
static constexpr int AUDIO_CHANNELS = 2;  // stereo
static constexpr int AUDIO_CHUNK_SIZE = 2048;
static constexpr int MIXER_CHANNELS_AT_START = 16;

struct MouseButtonState {
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool releaseNextPoll = false;  // a click that came and went within one poll
};

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* fontAtlas = nullptr;
static unsigned int configFlags = 0;
static int screenWidth = 0;
static int screenHeight = 0;

static Clock::time_point startTime;
static Clock::time_point frameStart;
static Clock::time_point nextDeadline;
static Clock::duration framePeriod = Clock::duration::zero();
static float frameTime = 0.0f;

static bool quitRequested = false;
static int exitKey = KEY_ESCAPE;
static std::vector<int> keysPressed;  // since the last poll
static MouseButtonState mouseButtons[MOUSE_BUTTONS];
static Vector2 mousePosition = {0.0f, 0.0f};

static int screenshotCounter = 0;

static bool inMode2D = false;
static Camera2D camera2D = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

static std::vector<SDL_Texture*> textures;  // id - 1 -> texture; freed slots hold nullptr

struct LoadedSound {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    float pitch = 1.0f;
};

static bool audioOpen = false;
static std::vector<LoadedSound> sounds;       // id - 1
static std::vector<Mix_Music*> musicStreams;  // id - 1
static int mixerChannels = 0;
static int nextMixerChannel = 0;
static unsigned int currentMusic = 0;  // the stream Mix_PlayMusic last started

// ---------------------------------------------------------------------------------------------
// Window and frame pacing
// ---------------------------------------------------------------------------------------------

void SetConfigFlags(unsigned int flags) { configFlags |= flags; }

// The built-in font as one white texture, a cell per glyph; text tints it.
static void BuildFontAtlas() {
    const int glyphs = FONT_LAST_CHAR - FONT_FIRST_CHAR + 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, glyphs * FONT_CELL_WIDTH, FONT_BASE_SIZE, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, 0);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const int stride = surface->pitch / 4;
    const Uint32 ink = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
    for (int c = FONT_FIRST_CHAR; c <= FONT_LAST_CHAR; ++c) {
        const FontGlyph& glyph = GetFontGlyph(static_cast<unsigned char>(c));
        for (int row = 0; row < FONT_BASE_SIZE; ++row) {
            for (int col = 0; col < FONT_CELL_WIDTH; ++col) {
                if (glyph.rows[row] & (1u << col))
                    pixels[row * stride + (c - FONT_FIRST_CHAR) * FONT_CELL_WIDTH + col] = ink;
            }
        }
    }
    fontAtlas = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (fontAtlas != nullptr) {
        SDL_SetTextureBlendMode(fontAtlas, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fontAtlas, SDL_ScaleModeNearest);
    }
}

#ifdef INDEBT_FRAME_LOG
// The benchmark build only: when the first frame was shown (wall clock, so a script can compare
// it with the moment it started the program) and every frame's length, written to
// frame_log.txt in the working folder when the window closes.
static long long firstPresentUnixNs = 0;
static std::vector<float> frameLog;

static void NotePresent() {
    if (firstPresentUnixNs != 0) return;
    firstPresentUnixNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
}

static void WriteFrameLog() {
    FILE* out = std::fopen("frame_log.txt", "w");
    if (out == nullptr) return;
    std::fprintf(out, "first_present_unix_ns %lld\n", firstPresentUnixNs);
    for (float seconds : frameLog) std::fprintf(out, "%.3f\n", seconds * 1000.0f);
    std::fclose(out);
}
#endif

void InitWindow(int width, int height, const char* title) {
    // A touch counts as the left mouse button; SIGINT and SIGTERM arrive as SDL_QUIT.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    startTime = Clock::now();
    frameStart = startTime;
    nextDeadline = startTime;
    SetRandomSeed(static_cast<unsigned int>(std::chrono::system_clock::now().time_since_epoch().count()));

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "error: cannot start the video system: %s\n", SDL_GetError());
        quitRequested = true;
        return;
    }
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        std::fprintf(stderr, "error: cannot open the window: %s\n", SDL_GetError());
        quitRequested = true;
        return;
    }
    const Uint32 vsync = (configFlags & FLAG_VSYNC_HINT) ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (renderer == nullptr) {
        std::fprintf(stderr, "error: cannot draw into the window: %s\n", SDL_GetError());
        quitRequested = true;
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    screenWidth = width;
    screenHeight = height;
    BuildFontAtlas();

    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    mousePosition = {static_cast<float>(x), static_cast<float>(y)};
}

void CloseWindow() {
#ifdef INDEBT_FRAME_LOG
    WriteFrameLog();
#endif
    for (SDL_Texture*& texture : textures) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    textures.clear();
    if (fontAtlas != nullptr) SDL_DestroyTexture(fontAtlas);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    fontAtlas = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();

    // Back to a program that has not opened a window yet.
    configFlags = 0;
    screenWidth = screenHeight = 0;
    framePeriod = Clock::duration::zero();
    frameTime = 0.0f;
    quitRequested = false;
    exitKey = KEY_ESCAPE;
    keysPressed.clear();
    for (MouseButtonState& button : mouseButtons) button = MouseButtonState{};
    inMode2D = false;
}

bool WindowShouldClose() {
    if (quitRequested) return true;
    return exitKey != KEY_NULL && IsKeyPressed(exitKey);
}

void SetExitKey(int key) { exitKey = key; }

void SetTargetFPS(int fps) {
    framePeriod = (fps > 0)
                      ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                      : Clock::duration::zero();
    nextDeadline = Clock::now();
}

int GetScreenWidth() { return screenWidth; }
int GetScreenHeight() { return screenHeight; }
double GetTime() { return std::chrono::duration<double>(Clock::now() - startTime).count(); }
float GetFrameTime() { return frameTime; }

// Sleeps until the next frame is due. Each deadline follows the last one by a whole period, so
// short oversleeps do not add up; a frame more than a period late starts the count afresh
// instead of rushing to catch up.
static void WaitForNextFrame() {
    if (framePeriod == Clock::duration::zero()) return;
    nextDeadline += framePeriod;
    const Clock::time_point now = Clock::now();
    if (now > nextDeadline + framePeriod) {
        nextDeadline = now;
        return;
    }
    std::this_thread::sleep_until(nextDeadline);
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

static int KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return KEY_F1 + (code - SDL_SCANCODE_F1);
    switch (code) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_SPACE:
            return KEY_SPACE;
        case SDL_SCANCODE_ESCAPE:
            return KEY_ESCAPE;
        case SDL_SCANCODE_RETURN:
            return KEY_ENTER;
        case SDL_SCANCODE_TAB:
            return 258;
        case SDL_SCANCODE_BACKSPACE:
            return 259;
        case SDL_SCANCODE_RIGHT:
            return 262;
        case SDL_SCANCODE_LEFT:
            return 263;
        case SDL_SCANCODE_DOWN:
            return 264;
        case SDL_SCANCODE_UP:
            return 265;
        default:
            return KEY_NULL;
    }
}

static int ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MOUSE_BUTTON_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_BUTTON_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_BUTTON_MIDDLE;
        default:
            return -1;
    }
}

// Collects every event since the last poll into the input of the coming frame. A press whose
// release arrives in the same poll is held back: the frame sees it pressed and down, the next
// frame sees it released, so even the quickest click reaches the game.
static void PollInput() {
    keysPressed.clear();
    for (MouseButtonState& button : mouseButtons) {
        button.pressed = false;
        button.released = false;
        if (button.releaseNextPoll) {
            button.releaseNextPoll = false;
            button.down = false;
            button.released = true;
        }
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quitRequested = true;
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat) {
                    const int key = KeyFromScancode(event.key.keysym.scancode);
                    if (key != KEY_NULL) keysPressed.push_back(key);
                }
                break;
            case SDL_MOUSEMOTION:
                mousePosition = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
                break;
            case SDL_MOUSEBUTTONDOWN: {
                const int index = ButtonFromSdl(event.button.button);
                mousePosition = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                if (index < 0) break;
                MouseButtonState& button = mouseButtons[index];
                if (!button.down) button.pressed = true;
                button.down = true;
                button.releaseNextPoll = false;
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                const int index = ButtonFromSdl(event.button.button);
                mousePosition = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                if (index < 0) break;
                MouseButtonState& button = mouseButtons[index];
                if (!button.down) break;
                if (button.pressed) {
                    button.releaseNextPoll = true;
                } else {
                    button.down = false;
                    button.released = true;
                }
                break;
            }
            default:
                break;
        }
    }
}

bool IsKeyPressed(int key) {
    for (int pressed : keysPressed) {
        if (pressed == key) return true;
    }
    return false;
}

static const MouseButtonState* MouseButton(int button) {
    return (button >= 0 && button < MOUSE_BUTTONS) ? &mouseButtons[button] : nullptr;
}

bool IsMouseButtonPressed(int button) {
    return MouseButton(button) != nullptr && MouseButton(button)->pressed;
}
bool IsMouseButtonDown(int button) { return MouseButton(button) != nullptr && MouseButton(button)->down; }
bool IsMouseButtonReleased(int button) {
    return MouseButton(button) != nullptr && MouseButton(button)->released;
}
Vector2 GetMousePosition() { return mousePosition; }

// ---------------------------------------------------------------------------------------------
// Frames and screenshots
// ---------------------------------------------------------------------------------------------

void BeginDrawing() {
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, nullptr);
}

// The picture as it is about to be shown, to "screenshotNNN.png" in the working directory.
static void SaveScreenshot() {
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (shot == nullptr) return;
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "screenshot%03d.png", screenshotCounter);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
        IMG_SavePNG(shot, fileName) == 0) {
        std::printf("info: screenshot saved to %s\n", fileName);
        std::fflush(stdout);
        ++screenshotCounter;
    } else {
        std::fprintf(stderr, "warning: cannot save %s: %s\n", fileName, SDL_GetError());
    }
    SDL_FreeSurface(shot);
}

void EndDrawing() {
    if (renderer != nullptr) {
        if (IsKeyPressed(KEY_F12)) SaveScreenshot();
        SDL_RenderPresent(renderer);
#ifdef INDEBT_FRAME_LOG
        NotePresent();
#endif
    }
    WaitForNextFrame();
    PollInput();
    const Clock::time_point now = Clock::now();
    frameTime = std::chrono::duration<float>(now - frameStart).count();
    frameStart = now;
#ifdef INDEBT_FRAME_LOG
    frameLog.push_back(frameTime);
#endif
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void ClearBackground(Color color) {
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer);
}

void BeginMode2D(Camera2D camera) {
    inMode2D = true;
    camera2D = camera;
}

void EndMode2D() { inMode2D = false; }

// Screen position and scale of a point drawn now (through the camera in 2D mode).
static Vector2 ToScreen(Vector2 position) {
    return inMode2D ? GetWorldToScreen2D(position, camera2D) : position;
}
static float ToScreenScale() { return inMode2D ? camera2D.zoom : 1.0f; }

void BeginScissorMode(int x, int y, int width, int height) {
    if (renderer == nullptr) return;
    const SDL_Rect clip{x, y, width < 0 ? 0 : width, height < 0 ? 0 : height};
    SDL_RenderSetClipRect(renderer, &clip);
}

void EndScissorMode() {
    if (renderer != nullptr) SDL_RenderSetClipRect(renderer, nullptr);
}

static SDL_Texture* TextureOf(unsigned int id) {
    return (id >= 1 && id <= textures.size()) ? textures[id - 1] : nullptr;
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                    Color tint) {
    SDL_Texture* sdlTexture = TextureOf(texture.id);
    if (renderer == nullptr || sdlTexture == nullptr) return;

    // A negative source size mirrors the picture along that axis.
    int flip = SDL_FLIP_NONE;
    if (source.width < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        source.width = -source.width;
    }
    if (source.height < 0) {
        flip |= SDL_FLIP_VERTICAL;
        source.height = -source.height;
    }
    const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
                       static_cast<int>(source.height)};
    const float scale = ToScreenScale();
    const Vector2 at = ToScreen(Vector2{dest.x, dest.y});
    const SDL_FRect dst{at.x - origin.x * scale, at.y - origin.y * scale, dest.width * scale,
                        dest.height * scale};
    const SDL_FPoint centre{origin.x * scale, origin.y * scale};
    const double angle = rotation + (inMode2D ? camera2D.rotation : 0.0f);

    SDL_SetTextureColorMod(sdlTexture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sdlTexture, tint.a);
    SDL_RenderCopyExF(renderer, sdlTexture, &src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    DrawRectangleRec(Rectangle{static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
                               static_cast<float>(height)},
                     color);
}

void DrawRectangleRec(Rectangle rec, Color color) {
    if (renderer == nullptr) return;
    const float scale = ToScreenScale();
    const Vector2 at = ToScreen(Vector2{rec.x, rec.y});
    const SDL_FRect rect{at.x, at.y, rec.width * scale, rec.height * scale};
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &rect);
}

// A filled disc as one horizontal span per pixel row, so no pixel is blended twice.
void DrawCircle(int centerX, int centerY, float radius, Color color) {
    if (renderer == nullptr || radius <= 0.0f) return;
    const Vector2 centre = ToScreen(Vector2{static_cast<float>(centerX), static_cast<float>(centerY)});
    const float r = radius * ToScreenScale();
    std::vector<SDL_FRect> spans;
    for (float y = std::floor(centre.y - r); y < centre.y + r; y += 1.0f) {
        const float dy = y + 0.5f - centre.y;  // the middle of the pixel row
        if (std::fabs(dy) > r) continue;
        const float half = std::sqrt(r * r - dy * dy);
        spans.push_back(SDL_FRect{centre.x - half, y, 2.0f * half, 1.0f});
    }
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectsF(renderer, spans.data(), static_cast<int>(spans.size()));
}

// Glyphs from the font atlas, scaled by size / 10 with nearest-neighbour sampling. The text is
// laid out from its top left, moved by -origin and turned about position by rotation.
void DrawTextPro(Font, const char* text, Vector2 position, Vector2 origin, float rotation, float fontSize,
                 float spacing, Color tint) {
    if (renderer == nullptr || fontAtlas == nullptr || text == nullptr) return;
    const float zoom = ToScreenScale();
    const Vector2 at = ToScreen(position);
    const float size = fontSize * zoom;
    const float scale = size / FONT_BASE_SIZE;
    const float gap = spacing * zoom;
    const float lineHeight = size + FONT_LINE_GAP * size / FONT_BASE_SIZE;
    const double angle = rotation + (inMode2D ? camera2D.rotation : 0.0f);
    const float radians = static_cast<float>(angle) * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);

    SDL_SetTextureColorMod(fontAtlas, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(fontAtlas, tint.a);
    float x = 0.0f;
    float y = 0.0f;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            x = 0.0f;
            y += lineHeight;
            continue;
        }
        unsigned char ch = static_cast<unsigned char>(*p);
        if (ch < FONT_FIRST_CHAR || ch > FONT_LAST_CHAR) ch = '?';
        const FontGlyph& glyph = GetFontGlyph(ch);
        if (ch != ' ') {
            const float localX = x - origin.x * zoom;
            const float localY = y - origin.y * zoom;
            const SDL_Rect src{(ch - FONT_FIRST_CHAR) * FONT_CELL_WIDTH, 0, glyph.width, FONT_BASE_SIZE};
            const SDL_FRect dst{at.x + localX * c - localY * s, at.y + localX * s + localY * c,
                                glyph.width * scale, FONT_BASE_SIZE * scale};
            const SDL_FPoint corner{0.0f, 0.0f};
            if (angle == 0.0) {
                SDL_RenderCopyF(renderer, fontAtlas, &src, &dst);
            } else {
                SDL_RenderCopyExF(renderer, fontAtlas, &src, &dst, angle, &corner, SDL_FLIP_NONE);
            }
        }
        x += glyph.width * scale + gap;
    }
}

// ---------------------------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------------------------

Texture2D LoadTexture(const char* fileName) {
    if (renderer == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: no window\n", fileName);
        return Texture2D{0, 0, 0};
    }
    // Opened apart from the decoding, so that a missing file is reported as such.
    SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
    SDL_Surface* surface = (file != nullptr) ? SDL_LoadBMP_RW(file, 1) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, SDL_GetError());
        return Texture2D{0, 0, 0};
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    const bool alpha = surface->format->Amask != 0;
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, SDL_GetError());
        return Texture2D{0, 0, 0};
    }
    SDL_SetTextureBlendMode(texture, alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    textures.push_back(texture);
    return Texture2D{static_cast<unsigned int>(textures.size()), width, height};
}

void UnloadTexture(Texture2D texture) {
    SDL_Texture* sdlTexture = TextureOf(texture.id);
    if (sdlTexture == nullptr) return;
    SDL_DestroyTexture(sdlTexture);
    textures[texture.id - 1] = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Audio
// ---------------------------------------------------------------------------------------------

static bool OpenMixer() {
    return Mix_OpenAudio(AUDIO_FREQUENCY, MIX_DEFAULT_FORMAT, AUDIO_CHANNELS, AUDIO_CHUNK_SIZE) == 0;
}

// Without a sound card the silent driver stands in: sounds still take their real time there,
// so whatever waits for a sound to end keeps its pace.
void InitAudioDevice() {
    if (audioOpen) return;
    Mix_Init(MIX_INIT_MP3);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer()) {
        audioOpen = true;
    } else {
        SDL_AudioQuit();
        audioOpen = SDL_AudioInit("dummy") == 0 && OpenMixer();
        if (!audioOpen) std::fprintf(stderr, "warning: cannot open any audio output: %s\n", SDL_GetError());
    }
    if (!audioOpen) return;
    mixerChannels = Mix_AllocateChannels(MIXER_CHANNELS_AT_START);
    nextMixerChannel = 0;
    currentMusic = 0;
}

void CloseAudioDevice() {
    if (!audioOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (LoadedSound& sound : sounds) {
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    }
    for (Mix_Music*& music : musicStreams) {
        if (music != nullptr) Mix_FreeMusic(music);
    }
    sounds.clear();
    musicStreams.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
    currentMusic = 0;
}

static LoadedSound* SoundOf(unsigned int id) {
    if (id < 1 || id > sounds.size() || sounds[id - 1].chunk == nullptr) return nullptr;
    return &sounds[id - 1];
}

// Each sound owns a mixer channel, so asking whether a sound plays asks about that sound only.
Sound LoadSound(const char* fileName) {
    if (!audioOpen) {
        std::fprintf(stderr, "warning: cannot load %s: no audio device\n", fileName);
        return Sound{0};
    }
    Mix_Chunk* chunk = Mix_LoadWAV(fileName);
    if (chunk == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, Mix_GetError());
        return Sound{0};
    }
    if (nextMixerChannel >= mixerChannels) mixerChannels = Mix_AllocateChannels(mixerChannels * 2);
    sounds.push_back(LoadedSound{chunk, nextMixerChannel++, 1.0f});
    return Sound{static_cast<unsigned int>(sounds.size())};
}

void UnloadSound(Sound sound) {
    LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr) return;
    Mix_HaltChannel(loaded->channel);
    Mix_FreeChunk(loaded->chunk);
    loaded->chunk = nullptr;
}

void PlaySound(Sound sound) {
    LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr) return;
    Mix_PlayChannel(loaded->channel, loaded->chunk, 0);
}

bool IsSoundPlaying(Sound sound) {
    const LoadedSound* loaded = SoundOf(sound.id);
    return loaded != nullptr && Mix_Playing(loaded->channel) != 0 &&
           Mix_GetChunk(loaded->channel) == loaded->chunk;
}

void SetSoundVolume(Sound sound, float volume) {
    const LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr) return;
    Mix_Volume(loaded->channel, static_cast<int>(std::lround(Clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// Kept but not applied: the game only ever asks for the natural pitch (1) or for 0, which is
// ignored, so every sound plays at its natural pitch.
void SetSoundPitch(Sound sound, float pitch) {
    LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr || !(pitch > 0.0f)) return;
    loaded->pitch = pitch;
}

static Mix_Music* MusicOf(unsigned int id) {
    return (id >= 1 && id <= musicStreams.size()) ? musicStreams[id - 1] : nullptr;
}

Music LoadMusicStream(const char* fileName) {
    if (!audioOpen) {
        std::fprintf(stderr, "warning: cannot load %s: no audio device\n", fileName);
        return Music{0};
    }
    Mix_Music* music = Mix_LoadMUS(fileName);
    if (music == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, Mix_GetError());
        return Music{0};
    }
    musicStreams.push_back(music);
    return Music{static_cast<unsigned int>(musicStreams.size())};
}

void UnloadMusicStream(Music music) {
    Mix_Music* stream = MusicOf(music.id);
    if (stream == nullptr) return;
    if (currentMusic == music.id) {
        Mix_HaltMusic();
        currentMusic = 0;
    }
    Mix_FreeMusic(stream);
    musicStreams[music.id - 1] = nullptr;
}

// One stream plays at a time; starting one replaces the other, always from the beginning.
void PlayMusicStream(Music music) {
    Mix_Music* stream = MusicOf(music.id);
    if (stream == nullptr) return;
    if (Mix_PlayMusic(stream, -1) == 0) currentMusic = music.id;
}

void StopMusicStream(Music music) {
    if (MusicOf(music.id) == nullptr || currentMusic != music.id) return;
    Mix_HaltMusic();
    currentMusic = 0;
}

// SDL_mixer decodes on its own thread; nothing to feed.
void UpdateMusicStream(Music) {}

bool IsMusicStreamPlaying(Music music) {
    return MusicOf(music.id) != nullptr && currentMusic == music.id && Mix_PlayingMusic() != 0;
}

// ---------------------------------------------------------------------------------------------
// The question before the window
// ---------------------------------------------------------------------------------------------

#ifndef _WIN32
// SDL draws the box in a child process of ours. A program told to end while the question waits
// takes that child along, so no orphaned box stays on the screen.
static void EndWhileAsking(int signalNumber) {
    char path[48] = "/proc/self/task/";
    char digits[16];
    int length = 0;
    for (int pid = getpid(); pid > 0; pid /= 10) digits[length++] = static_cast<char>('0' + pid % 10);
    size_t at = std::strlen(path);
    while (length > 0) path[at++] = digits[--length];
    std::memcpy(path + at, "/children", 10);

    const int file = open(path, O_RDONLY);
    if (file >= 0) {
        char list[256];
        const ssize_t size = read(file, list, sizeof list - 1);
        close(file);
        int child = 0;
        for (ssize_t i = 0; i < size; ++i) {
            if (list[i] >= '0' && list[i] <= '9') {
                child = child * 10 + (list[i] - '0');
            } else if (child > 0) {
                kill(child, SIGKILL);
                child = 0;
            }
        }
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

static struct sigaction previousInterrupt {};
static struct sigaction previousTerminate {};

static void CatchEndingSignals() {
    struct sigaction ending {};
    ending.sa_handler = EndWhileAsking;
    sigaction(SIGINT, &ending, &previousInterrupt);
    sigaction(SIGTERM, &ending, &previousTerminate);
}

static void RestoreEndingSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}
#else
// Windows draws the box within the program itself and has no such signals to catch.
static void CatchEndingSignals() {}
static void RestoreEndingSignals() {}
#endif

// Return answers Yes, and there is no way out but a button: closing the box asks again. While
// it waits there is no frame loop to notice SDL_QUIT, so SIGINT and SIGTERM end the program
// there and then, as they would any other.
int ShowYesNoWarningBox(const char* caption, const char* text) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    if (started != 0) {
        std::fprintf(stderr, "warning: cannot show the question: %s\n", SDL_GetError());
        return MESSAGE_BOX_FAILED;
    }
    CatchEndingSignals();

    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MESSAGE_BOX_YES, "Yes"},
        {0, MESSAGE_BOX_NO, "No"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, caption, text, 2, buttons, nullptr};
    int answer = -1;
    while (answer == -1) {
        if (SDL_ShowMessageBox(&box, &answer) != 0) {
            std::fprintf(stderr, "warning: cannot show the question: %s\n", SDL_GetError());
            answer = MESSAGE_BOX_FAILED;
        }
    }

    RestoreEndingSignals();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}
