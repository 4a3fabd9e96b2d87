// The SDL layer's drawing: rectangles, discs, pictures and the built-in font through the SDL
// sdlRenderer, the 2D camera and the clip, and the loading of BMP pictures into textures.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "sdl_internal.h"
#ifdef __EMSCRIPTEN__
#include "platform_web.h"
#endif

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

static constexpr int FONT_CELL_WIDTH = 8;  // one atlas cell per glyph, as wide as a glyph row

static SDL_Texture* fontAtlas = nullptr;
static SDL_Texture* scratch = nullptr;      // a scaled copy made whole before it is drawn clipped
static std::vector<SDL_Texture*> textures;  // id - 1 -> texture; freed slots hold nullptr
static std::vector<bool> textureWanted;     // id - 1: loaded and not unloaded

static bool inMode2D = false;
static Camera2D camera2D = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

// ---------------------------------------------------------------------------------------------
// Font
// ---------------------------------------------------------------------------------------------

// The built-in font as one white texture, a cell per glyph; text tints it.
void SdlBuildFontAtlas() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, FONT_GLYPH_COUNT * FONT_CELL_WIDTH,
                                                          FONT_BASE_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, 0);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const int stride = surface->pitch / 4;
    const Uint32 ink = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
    for (int cell = 0; cell < FONT_GLYPH_COUNT; ++cell) {
        const FontGlyph& glyph = FontGlyphAt(cell);
        for (int row = 0; row < FONT_BASE_SIZE; ++row) {
            for (int col = 0; col < FONT_CELL_WIDTH; ++col) {
                if (glyph.rows[row] & (1u << col)) pixels[row * stride + cell * FONT_CELL_WIDTH + col] = ink;
            }
        }
    }
    fontAtlas = SDL_CreateTextureFromSurface(sdlRenderer, surface);
    SDL_FreeSurface(surface);
    if (fontAtlas != nullptr) {
        SDL_SetTextureBlendMode(fontAtlas, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fontAtlas, SDL_ScaleModeNearest);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing: each call is written into the frame's record; EndDrawing renders the record only
// when it differs from the frame on screen
// ---------------------------------------------------------------------------------------------

static const Camera2D* Camera() { return inMode2D ? &camera2D : nullptr; }

static SDL_Texture* TextureOf(unsigned int id) {
    return (id >= 1 && id <= textures.size()) ? textures[id - 1] : nullptr;
}

void ClearBackground(Color color) {
    if (sdlRenderer != nullptr) RecordClear(sdlFrame, color);
}

void BeginMode2D(Camera2D camera) {
    inMode2D = true;
    camera2D = camera;
}

void EndMode2D() { inMode2D = false; }

void MarkClickable(Rectangle rect) { AddClickable(inMode2D ? RectToScreen(rect, camera2D) : rect); }

void BeginScissorMode(int x, int y, int width, int height) {
    if (sdlRenderer != nullptr) RecordClip(sdlFrame, x, y, width, height);
}

void EndScissorMode() {
    if (sdlRenderer != nullptr) RecordUnclip(sdlFrame);
}

static bool TextureWanted(unsigned int id) {
    return id >= 1 && id <= textureWanted.size() && textureWanted[id - 1];
}

// A picture still being decoded is drawn all the same: it is uploaded before the frame renders.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                    Color tint) {
    if (sdlRenderer == nullptr || !TextureWanted(texture.id)) return;
    RecordTexture(sdlFrame, texture.id, source, dest, origin, rotation, tint, Camera());
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    DrawRectangleRec(Rectangle{static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
                               static_cast<float>(height)},
                     color);
}

void DrawRectangleRec(Rectangle rec, Color color) {
    if (sdlRenderer != nullptr) RecordRectangle(sdlFrame, rec, color, Camera());
}

void DrawCircle(int centerX, int centerY, float radius, Color color) {
    if (sdlRenderer == nullptr) return;
    RecordCircle(sdlFrame, Vector2{static_cast<float>(centerX), static_cast<float>(centerY)}, radius, color,
                 Camera());
}

void DrawTextPro(Font, const char* text, Vector2 position, Vector2 origin, float rotation, float fontSize,
                 float spacing, Color tint) {
    if (sdlRenderer == nullptr || fontAtlas == nullptr) return;
    RecordText(sdlFrame, text, position, origin, rotation, fontSize, spacing, tint, Camera());
}

// ---------------------------------------------------------------------------------------------
// Rendering a recorded frame
// ---------------------------------------------------------------------------------------------

static void SetDrawColor(const FrameCommand& command) {
    SDL_SetRenderDrawColor(sdlRenderer, command.r, command.g, command.b, command.a);
}

// A filled disc as one horizontal span per pixel row, so no pixel is blended twice.
static void RenderCircle(const FrameCommand& command, std::vector<SDL_FRect>& spans) {
    const float r = command.width;
    spans.clear();
    for (float y = std::floor(command.y - r); y < command.y + r; y += 1.0f) {
        const float dy = y + 0.5f - command.y;  // the middle of the pixel row
        if (std::fabs(dy) > r) continue;
        const float half = std::sqrt(r * r - dy * dy);
        spans.push_back(SDL_FRect{command.x - half, y, 2.0f * half, 1.0f});
    }
    SetDrawColor(command);
    SDL_RenderFillRectsF(sdlRenderer, spans.data(), static_cast<int>(spans.size()));
}

// In software a scaled copy is made in two steps: scaled whole into the scratch texture, then
// copied from there at its own size, clipped. SDL's software scaler samples a copy that the
// clip cuts from the cut's own corner, so the same copy would come out a pixel shifted when a
// changed area cut it and whole when nothing did, and a seam would show at the area's edge.
// Only the part within the picture is made, so a copy far larger than the picture costs no more.
static void CopyScaledInSoftware(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                                 const SDL_Rect* clip) {
    const PixelRect target{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                           static_cast<int>(dst.h)};
    const PixelRect visible = IntersectRects(target, PixelRect{0, 0, sdlScreenWidth, sdlScreenHeight});
    if (target.width <= 0 || target.height <= 0 || visible.width <= 0 || visible.height <= 0) return;
    int scratchWidth = 0;
    int scratchHeight = 0;
    if (scratch != nullptr) SDL_QueryTexture(scratch, nullptr, nullptr, &scratchWidth, &scratchHeight);
    if (scratchWidth < visible.width || scratchHeight < visible.height) {
        if (scratch != nullptr) SDL_DestroyTexture(scratch);
        scratch =
            SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              std::max(scratchWidth, visible.width), std::max(scratchHeight, visible.height));
        if (scratch == nullptr) return;
    }
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    Uint8 a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &mode);

    // The copy's own pixels, scaled, alpha and all.
    SDL_Texture* drawingInto = SDL_GetRenderTarget(sdlRenderer);
    SDL_SetRenderTarget(sdlRenderer, scratch);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const SDL_Rect into{target.x - visible.x, target.y - visible.y, target.width, target.height};
    SDL_RenderCopy(sdlRenderer, texture, &src, &into);
    SDL_SetTextureColorMod(texture, r, g, b);  // as it was: the next glyph of a text takes it too
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetTextureBlendMode(texture, mode);

    // Then onto the target with the copy's tint and blending, clipped as the frame has it.
    SDL_SetRenderTarget(sdlRenderer, drawingInto);
    SDL_RenderSetClipRect(sdlRenderer, clip);
    SDL_SetTextureColorMod(scratch, r, g, b);
    SDL_SetTextureAlphaMod(scratch, a);
    SDL_SetTextureBlendMode(scratch, mode);
    const SDL_Rect part{0, 0, visible.width, visible.height};
    const SDL_Rect at{visible.x, visible.y, visible.width, visible.height};
    SDL_RenderCopy(sdlRenderer, scratch, &part, &at);
}

// A copy at a size of its own with neither turn nor flip: the one SDL's software renderer
// scales and clips in one step.
static bool ScaledPlainCopy(const SDL_Rect& src, const SDL_FRect& dst, double angle, int flip) {
    return sdlDrawsInSoftware && angle == 0.0 && flip == SDL_FLIP_NONE &&
           (src.w != static_cast<int>(dst.w) || src.h != static_cast<int>(dst.h));
}

static void RenderTexture(const FrameCommand& command, const SDL_Rect* clip) {
    SDL_Texture* texture = TextureOf(command.texture);
    if (texture == nullptr) return;
    const SDL_Rect src{static_cast<int>(command.sourceX), static_cast<int>(command.sourceY),
                       static_cast<int>(command.sourceWidth), static_cast<int>(command.sourceHeight)};
    const SDL_FRect dst{command.x, command.y, command.width, command.height};
    const SDL_FPoint centre{command.centreX, command.centreY};
    int flip = SDL_FLIP_NONE;
    if (command.flip & FLIP_HORIZONTAL) flip |= SDL_FLIP_HORIZONTAL;
    if (command.flip & FLIP_VERTICAL) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(texture, command.r, command.g, command.b);
    SDL_SetTextureAlphaMod(texture, command.a);
    if (ScaledPlainCopy(src, dst, command.angle, flip)) {
        CopyScaledInSoftware(texture, src, dst, clip);
        return;
    }
    SDL_RenderCopyExF(sdlRenderer, texture, &src, &dst, command.angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

// Glyphs from the font atlas, scaled by size / 10 with nearest-neighbour sampling. The text is
// laid out from its top left, moved by -origin and turned about its position by the angle.
static void RenderText(const FrameRecord& frame, const FrameCommand& command, const SDL_Rect* clip) {
    if (fontAtlas == nullptr) return;
    const float size = command.width;
    const float scale = size / FONT_BASE_SIZE;
    const float gap = command.height;
    const float lineHeight = size + FONT_LINE_GAP * size / FONT_BASE_SIZE;
    const double angle = command.angle;
    const float radians = command.angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);

    SDL_SetTextureColorMod(fontAtlas, command.r, command.g, command.b);
    SDL_SetTextureAlphaMod(fontAtlas, command.a);
    float x = 0.0f;
    float y = 0.0f;
    const std::string_view text = CommandText(frame, command);
    for (size_t at = 0; at < text.size();) {
        const char32_t ch = NextTextChar(text, at);
        if (ch == '\n') {
            x = 0.0f;
            y += lineHeight;
            continue;
        }
        const FontGlyph& glyph = GetFontGlyph(ch);
        if (ch != ' ') {
            const float localX = x - command.sourceX;
            const float localY = y - command.sourceY;
            const SDL_Rect src{FontGlyphIndex(ch) * FONT_CELL_WIDTH, 0, glyph.width, FONT_BASE_SIZE};
            const SDL_FRect dst{command.x + localX * c - localY * s, command.y + localX * s + localY * c,
                                glyph.width * scale, FONT_BASE_SIZE * scale};
            const SDL_FPoint corner{0.0f, 0.0f};
            if (ScaledPlainCopy(src, dst, angle, SDL_FLIP_NONE)) {
                CopyScaledInSoftware(fontAtlas, src, dst, clip);
            } else if (angle == 0.0) {
                SDL_RenderCopyF(sdlRenderer, fontAtlas, &src, &dst);
            } else {
                SDL_RenderCopyExF(sdlRenderer, fontAtlas, &src, &dst, angle, &corner, SDL_FLIP_NONE);
            }
        }
        x += glyph.width * scale + gap;
    }
}

static SDL_Rect ToSdl(const PixelRect& rect) { return SDL_Rect{rect.x, rect.y, rect.width, rect.height}; }

// The frame's commands, all of them or only within area (then each is left out that cannot
// reach it, and a clear fills the area alone, as a clip does not hold a clear back).
static void RenderCommands(const FrameRecord& frame, const PixelRect* area) {
    static std::vector<SDL_FRect> spans;
    const PixelRect picture{0, 0, sdlScreenWidth, sdlScreenHeight};
    const PixelRect whole = area != nullptr ? *area : picture;
    PixelRect clip = picture;
    PixelRect drawable = whole;  // the clip in force within the area
    SDL_Rect sdlClip{0, 0, 0, 0};
    const SDL_Rect* clipInForce = nullptr;  // as SDL takes it: nullptr for none
    const auto setClip = [&](const PixelRect& rect) {
        clip = rect;
        drawable = IntersectRects(whole, rect);
        sdlClip = ToSdl(drawable);
        clipInForce = (area == nullptr && rect.width == picture.width && rect.height == picture.height &&
                       rect.x == 0 && rect.y == 0)
                          ? nullptr
                          : &sdlClip;
        SDL_RenderSetClipRect(sdlRenderer, clipInForce);
    };
    setClip(picture);
    for (const FrameCommand& command : frame.commands) {
        if (command.op == FrameOp::CLIP) {
            setClip(IntersectRects(
                picture, PixelRect{static_cast<int>(command.x), static_cast<int>(command.y),
                                   static_cast<int>(command.width), static_cast<int>(command.height)}));
            continue;
        }
        if (command.op == FrameOp::UNCLIP) {
            setClip(picture);
            continue;
        }
        if (command.op != FrameOp::CLEAR &&
            (drawable.width <= 0 || drawable.height <= 0 ||
             (area != nullptr && IntersectRects(drawable, CommandBounds(frame, command, clip)).width <= 0)))
            continue;
        switch (command.op) {
            case FrameOp::CLEAR:
                SetDrawColor(command);
                if (area == nullptr) {
                    SDL_RenderClear(sdlRenderer);
                } else {
                    const SDL_Rect rect = ToSdl(*area);
                    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_NONE);
                    SDL_RenderSetClipRect(sdlRenderer, &rect);
                    SDL_RenderFillRect(sdlRenderer, &rect);
                    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
                    SDL_RenderSetClipRect(sdlRenderer, clipInForce);
                }
                break;
            case FrameOp::RECTANGLE: {
                const SDL_FRect rect{command.x, command.y, command.width, command.height};
                SetDrawColor(command);
                SDL_RenderFillRectF(sdlRenderer, &rect);
                break;
            }
            case FrameOp::CIRCLE:
                RenderCircle(command, spans);
                break;
            case FrameOp::TEXTURE:
                RenderTexture(command, clipInForce);
                break;
            case FrameOp::TEXT:
                RenderText(frame, command, clipInForce);
                break;
            case FrameOp::CLIP:
            case FrameOp::UNCLIP:
                break;
        }
    }
    SDL_RenderSetClipRect(sdlRenderer, nullptr);
}

void SdlRenderFrame(const FrameRecord& frame) { RenderCommands(frame, nullptr); }

void SdlRenderFrameArea(const FrameRecord& frame, const std::vector<PixelRect>& area) {
    for (const PixelRect& rect : area) RenderCommands(frame, &rect);
}

// ---------------------------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------------------------

// Pictures are decoded on a helper thread, in the order they were asked for, while the game
// goes on loading; the main thread, which alone may use the renderer, uploads each decoded
// picture at its next call here and at the latest before the next frame is rendered. At most
// DECODED_WAITING decoded pictures wait for their upload, so decoding ahead costs little memory.
static constexpr size_t DECODED_WAITING = 2;
static constexpr int BMP_HEADER_BYTES = 26;

struct PictureJob {
    unsigned int id;
    std::string file;
};

struct DecodedPicture {
    unsigned int id;
    std::string file;
    SDL_Surface* surface;  // nullptr: the decoding failed, error says why
    bool alpha;
    std::string error;
};

// The thread and what it waits on are never destroyed: a program that ends without closing its
// window (its display gone) must not wait at exit for a thread that will never wake.
static std::thread& pictureDecoder = *new std::thread;
static std::mutex& pictureMutex = *new std::mutex;
static std::condition_variable& pictureChanged = *new std::condition_variable;
static std::deque<PictureJob> pictureJobs;
static std::deque<DecodedPicture> decodedPictures;
static bool stopDecoding = false;
static int picturesPending = 0;  // asked for and not yet uploaded; main thread only

static DecodedPicture DecodePicture(PictureJob job) {
    DecodedPicture decoded{job.id, std::move(job.file), nullptr, false, ""};
    SDL_Surface* surface = SDL_LoadBMP(decoded.file.c_str());
    if (surface != nullptr) {
        // In the renderer's own pixel format, so the upload is a plain copy.
        decoded.alpha = surface->format->Amask != 0;
        decoded.surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
    }
    if (decoded.surface == nullptr) decoded.error = SDL_GetError();
    return decoded;
}

static void DecodePictures() {
    std::unique_lock<std::mutex> lock(pictureMutex);
    for (;;) {
        pictureChanged.wait(lock, [] {
            return stopDecoding || (!pictureJobs.empty() && decodedPictures.size() < DECODED_WAITING);
        });
        if (stopDecoding) return;
        PictureJob job = std::move(pictureJobs.front());
        pictureJobs.pop_front();
        lock.unlock();

        DecodedPicture decoded = DecodePicture(std::move(job));

        lock.lock();
        decodedPictures.push_back(std::move(decoded));
        pictureChanged.notify_all();
    }
}

static void UploadPicture(DecodedPicture& picture) {
    --picturesPending;
    if (picture.surface == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", picture.file.c_str(), picture.error.c_str());
        return;
    }
    if (textureWanted[picture.id - 1]) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdlRenderer, picture.surface);
        if (texture == nullptr) {
            std::fprintf(stderr, "warning: cannot load %s: %s\n", picture.file.c_str(), SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(texture, picture.alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            textures[picture.id - 1] = texture;
        }
    }
    SDL_FreeSurface(picture.surface);
}

#ifdef __EMSCRIPTEN__
// A page fetches most pictures after the game has started. Each of those has its id and its
// size (from the page's list) at once, and draws nothing until its file is in and it has been
// decoded: when the game asks about it, or else one such picture at each rendered frame. So
// start-up decodes nothing, and a page that gets many files at once (from the browser's cache)
// never stops for all of them in one frame.
static std::vector<PictureJob> arrivingPictures;

// Decodes the picture if its file is in (any such picture for id 0); true if it did.
static bool TakeArrivedPicture(unsigned int id) {
    for (auto job = arrivingPictures.begin(); job != arrivingPictures.end(); ++job) {
        if ((id != 0 && job->id != id) || WebAssetState(job->file.c_str()) != WebAsset::IN) continue;
        PictureJob arrived = std::move(*job);
        arrivingPictures.erase(job);
        ++picturesPending;
        DecodedPicture decoded = DecodePicture(std::move(arrived));
        UploadPicture(decoded);
        // The frame on screen may be the same commands as the next, drawn without this picture.
        SdlRedrawNextFrame();
        return true;
    }
    return false;
}
#endif

// Uploads what has been decoded; with waitForAll, everything asked for so far.
void SdlUploadPictures(bool waitForAll) {
#ifdef __EMSCRIPTEN__
    // A page decodes a picture that has arrived when a screen asks for it, or else one at each
    // frame drawn: never all at once, which would hold up the start.
    if (waitForAll) TakeArrivedPicture(0);
#endif
    while (picturesPending > 0) {
        std::unique_lock<std::mutex> lock(pictureMutex);
        if (waitForAll) pictureChanged.wait(lock, [] { return !decodedPictures.empty(); });
        if (decodedPictures.empty()) return;
        DecodedPicture picture = std::move(decodedPictures.front());
        decodedPictures.pop_front();
        pictureChanged.notify_all();
        lock.unlock();
        UploadPicture(picture);
    }
}

// The width and height from a BMP's header, or false when the file is no BMP.
static bool ReadBmpSize(SDL_RWops* file, int& width, int& height) {
    unsigned char header[BMP_HEADER_BYTES];
    if (SDL_RWread(file, header, 1, sizeof header) != sizeof header) return false;
    if (header[0] != 'B' || header[1] != 'M') return false;
    const auto word32 = [&](int at) {
        return static_cast<int32_t>(
            static_cast<uint32_t>(header[at]) | (static_cast<uint32_t>(header[at + 1]) << 8) |
            (static_cast<uint32_t>(header[at + 2]) << 16) | (static_cast<uint32_t>(header[at + 3]) << 24));
    };
    const auto word16 = [&](int at) { return static_cast<int16_t>(header[at] | (header[at + 1] << 8)); };
    if (word32(14) == 12) {  // the oldest header, with 16-bit sizes
        width = word16(18);
        height = word16(20);
    } else {
        width = word32(18);
        height = word32(22);
    }
    if (height < 0) height = -height;  // stored top down
    return width > 0 && height > 0;
}

Texture2D LoadTexture(const char* fileName) {
    if (sdlRenderer == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: no window\n", fileName);
        return Texture2D{0, 0, 0};
    }
    SdlUploadPictures(false);
    const std::string path = SdlAssetPath(fileName);
#ifdef __EMSCRIPTEN__
    int arrivingWidth = 0;
    int arrivingHeight = 0;
    if (WebAssetState(path.c_str(), &arrivingWidth, &arrivingHeight) != WebAsset::UNLISTED) {
        textures.push_back(nullptr);
        textureWanted.push_back(true);
        const auto arrivingId = static_cast<unsigned int>(textures.size());
        arrivingPictures.push_back(PictureJob{arrivingId, path});
        return Texture2D{arrivingId, arrivingWidth, arrivingHeight};
    }
#endif
    // The size comes from the header at once; a missing file or one that is no BMP is told here.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    int width = 0;
    int height = 0;
    const bool isBmp = file != nullptr && ReadBmpSize(file, width, height);
    if (file == nullptr || !isBmp) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName,
                     file == nullptr ? SDL_GetError() : "not a BMP picture");
        if (file != nullptr) SDL_RWclose(file);
        return Texture2D{0, 0, 0};
    }
    SDL_RWclose(file);

    textures.push_back(nullptr);
    textureWanted.push_back(true);
    const auto id = static_cast<unsigned int>(textures.size());
    ++picturesPending;
#ifdef __EMSCRIPTEN__
    // A page has no threads: each picture is decoded and uploaded at once.
    DecodedPicture decoded = DecodePicture(PictureJob{id, path});
    UploadPicture(decoded);
    return Texture2D{id, width, height};
#endif
    {
        std::lock_guard<std::mutex> lock(pictureMutex);
        pictureJobs.push_back(PictureJob{id, path});
        if (!pictureDecoder.joinable()) {
            stopDecoding = false;
            pictureDecoder = std::thread(DecodePictures);
        }
    }
    pictureChanged.notify_all();
    return Texture2D{id, width, height};
}

bool IsAssetReady(Texture2D texture) {
#ifdef __EMSCRIPTEN__
    if (texture.id != 0) TakeArrivedPicture(texture.id);
    return std::none_of(arrivingPictures.begin(), arrivingPictures.end(),
                        [&texture](const PictureJob& job) { return job.id == texture.id; });
#else
    (void)texture;
    return true;
#endif
}

// The part of a path after its last folder.
static const char* FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

const char* MissingAssetFile(Texture2D texture) {
#ifdef __EMSCRIPTEN__
    for (const PictureJob& job : arrivingPictures)
        if (job.id == texture.id && WebAssetState(job.file.c_str()) == WebAsset::FAILING)
            return FileNameOf(job.file);
#else
    (void)texture;
    (void)FileNameOf;
#endif
    return nullptr;
}

void UnloadTexture(Texture2D texture) {
    if (texture.id < 1 || texture.id > textures.size()) return;
#ifdef __EMSCRIPTEN__
    std::erase_if(arrivingPictures, [&texture](const PictureJob& job) { return job.id == texture.id; });
#endif
    textureWanted[texture.id - 1] = false;
    SDL_Texture* sdlTexture = textures[texture.id - 1];
    if (sdlTexture != nullptr) SDL_DestroyTexture(sdlTexture);
    textures[texture.id - 1] = nullptr;
}

void SdlReleaseTextures() {
    if (pictureDecoder.joinable()) {
        {
            std::lock_guard<std::mutex> lock(pictureMutex);
            stopDecoding = true;
        }
        pictureChanged.notify_all();
        pictureDecoder.join();
    }
    for (DecodedPicture& picture : decodedPictures) SDL_FreeSurface(picture.surface);
    decodedPictures.clear();
    pictureJobs.clear();
#ifdef __EMSCRIPTEN__
    arrivingPictures.clear();
#endif
    picturesPending = 0;
    for (SDL_Texture*& texture : textures) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    textures.clear();
    textureWanted.clear();
    if (fontAtlas != nullptr) SDL_DestroyTexture(fontAtlas);
    fontAtlas = nullptr;
    if (scratch != nullptr) SDL_DestroyTexture(scratch);
    scratch = nullptr;
}

void SdlResetDrawing() { inMode2D = false; }
