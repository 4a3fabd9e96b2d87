// The SDL layer's drawing: rectangles, discs, pictures and the built-in font through the SDL
// sdlRenderer, the 2D camera and the clip, and the loading of BMP pictures into textures.
#include <cmath>
#include <cstdio>

#include "sdl_internal.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

static constexpr int FONT_FIRST_CHAR = 32;
static constexpr int FONT_LAST_CHAR = 126;
static constexpr int FONT_CELL_WIDTH = 8;  // one atlas cell per glyph, as wide as a glyph row

static SDL_Texture* fontAtlas = nullptr;
static std::vector<SDL_Texture*> textures;  // id - 1 -> texture; freed slots hold nullptr

static bool inMode2D = false;
static Camera2D camera2D = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

// ---------------------------------------------------------------------------------------------
// Font
// ---------------------------------------------------------------------------------------------

// The built-in font as one white texture, a cell per glyph; text tints it.
void SdlBuildFontAtlas() {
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
    fontAtlas = SDL_CreateTextureFromSurface(sdlRenderer, surface);
    SDL_FreeSurface(surface);
    if (fontAtlas != nullptr) {
        SDL_SetTextureBlendMode(fontAtlas, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fontAtlas, SDL_ScaleModeNearest);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void ClearBackground(Color color) {
    if (sdlRenderer == nullptr) return;
    SDL_SetRenderDrawColor(sdlRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdlRenderer);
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
    if (sdlRenderer == nullptr) return;
    const SDL_Rect clip{x, y, width < 0 ? 0 : width, height < 0 ? 0 : height};
    SDL_RenderSetClipRect(sdlRenderer, &clip);
}

void EndScissorMode() {
    if (sdlRenderer != nullptr) SDL_RenderSetClipRect(sdlRenderer, nullptr);
}

static SDL_Texture* TextureOf(unsigned int id) {
    return (id >= 1 && id <= textures.size()) ? textures[id - 1] : nullptr;
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                    Color tint) {
    SDL_Texture* sdlTexture = TextureOf(texture.id);
    if (sdlRenderer == nullptr || sdlTexture == nullptr) return;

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
    SDL_RenderCopyExF(sdlRenderer, sdlTexture, &src, &dst, angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    DrawRectangleRec(Rectangle{static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
                               static_cast<float>(height)},
                     color);
}

void DrawRectangleRec(Rectangle rec, Color color) {
    if (sdlRenderer == nullptr) return;
    const float scale = ToScreenScale();
    const Vector2 at = ToScreen(Vector2{rec.x, rec.y});
    const SDL_FRect rect{at.x, at.y, rec.width * scale, rec.height * scale};
    SDL_SetRenderDrawColor(sdlRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdlRenderer, &rect);
}

// A filled disc as one horizontal span per pixel row, so no pixel is blended twice.
void DrawCircle(int centerX, int centerY, float radius, Color color) {
    if (sdlRenderer == nullptr || radius <= 0.0f) return;
    const Vector2 centre = ToScreen(Vector2{static_cast<float>(centerX), static_cast<float>(centerY)});
    const float r = radius * ToScreenScale();
    std::vector<SDL_FRect> spans;
    for (float y = std::floor(centre.y - r); y < centre.y + r; y += 1.0f) {
        const float dy = y + 0.5f - centre.y;  // the middle of the pixel row
        if (std::fabs(dy) > r) continue;
        const float half = std::sqrt(r * r - dy * dy);
        spans.push_back(SDL_FRect{centre.x - half, y, 2.0f * half, 1.0f});
    }
    SDL_SetRenderDrawColor(sdlRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectsF(sdlRenderer, spans.data(), static_cast<int>(spans.size()));
}

// Glyphs from the font atlas, scaled by size / 10 with nearest-neighbour sampling. The text is
// laid out from its top left, moved by -origin and turned about position by rotation.
void DrawTextPro(Font, const char* text, Vector2 position, Vector2 origin, float rotation, float fontSize,
                 float spacing, Color tint) {
    if (sdlRenderer == nullptr || fontAtlas == nullptr || text == nullptr) return;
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
                SDL_RenderCopyF(sdlRenderer, fontAtlas, &src, &dst);
            } else {
                SDL_RenderCopyExF(sdlRenderer, fontAtlas, &src, &dst, angle, &corner, SDL_FLIP_NONE);
            }
        }
        x += glyph.width * scale + gap;
    }
}

// ---------------------------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------------------------

Texture2D LoadTexture(const char* fileName) {
    if (sdlRenderer == nullptr) {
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
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdlRenderer, surface);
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

void SdlReleaseTextures() {
    for (SDL_Texture*& texture : textures) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    textures.clear();
    if (fontAtlas != nullptr) SDL_DestroyTexture(fontAtlas);
    fontAtlas = nullptr;
}

void SdlResetDrawing() { inMode2D = false; }
