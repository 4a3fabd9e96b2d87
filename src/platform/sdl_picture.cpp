// The picture the game draws, kept from one frame to the next, and its way into the window.
//
// On the desktop the picture is a plain surface in memory that SDL's software renderer draws
// into; only the rectangles a frame changed are then scaled into the window's own pixels and
// handed to the window system. A frame where a box and a few falling things move costs those
// pixels, not the whole window's. In a page the picture is a texture of the GPU's renderer,
// copied whole into the canvas each frame: there the GPU does that copy, and a page's
// framebuffer would be pushed whole through JavaScript every frame instead.
#include <cstdio>
#include <vector>

#include "picture_scale.h"
#include "sdl_internal.h"
#include "sdl_x11.h"

bool sdlDrawsInSoftware = false;

#ifndef __EMSCRIPTEN__
// ---------------------------------------------------------------------------------------------
// The desktop: a picture in memory, copied into the window's pixels where it changed
// ---------------------------------------------------------------------------------------------

static SDL_Surface* picture = nullptr;
// The window's pixels as the picture was last copied into them: a new surface (the window
// was resized) or one of another size holds nothing yet.
static SDL_Surface* shownWindow = nullptr;
static int shownWidth = 0;
static int shownHeight = 0;
// For a window whose pixels are not 32-bit RGB: the scaled picture is made here and converted.
static SDL_Surface* staging = nullptr;
static bool toldNoWindowPixels = false;
static std::vector<SDL_Rect> updated;

bool SdlCreatePicture(int width, int height, bool) {  // no vsync for the window's own pixels
    // X and Windows hand SDL the window's pixels at once; left to itself SDL would go through
    // OpenGL to fill them, and push the whole window through it at every change. Elsewhere
    // (Wayland) OpenGL is the only way in.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (SDL_strcmp(driver, "x11") == 0 || SDL_strcmp(driver, "windows") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr) return false;
    sdlRenderer = SDL_CreateSoftwareRenderer(picture);
    sdlDrawsInSoftware = sdlRenderer != nullptr;
    return sdlRenderer != nullptr;
}

bool SdlBeginPicture(bool& drawWhole) {
    drawWhole = false;
    SDL_SetRenderTarget(sdlRenderer, nullptr);  // the picture itself
    return true;
}

void SdlWindowPixelSize(int& width, int& height) { SDL_GetWindowSizeInPixels(sdlWindow, &width, &height); }

static bool IsRgb32(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && format->Rmask == 0xff0000 && format->Gmask == 0x00ff00 &&
           format->Bmask == 0x0000ff;
}

// The picture scaled into the window's pixels within area (window coordinates).
static void CopyIntoWindow(SDL_Surface* window, const PixelRect& view, const PixelRect& area) {
    const PicturePixels from{static_cast<const uint32_t*>(picture->pixels), picture->w, picture->h,
                             picture->pitch / 4};
    if (IsRgb32(window)) {
        ScalePictureArea(
            from,
            WindowPixels{static_cast<uint32_t*>(window->pixels), window->w, window->h, window->pitch / 4},
            view, area);
        return;
    }
    if (staging == nullptr || staging->w != window->w || staging->h != window->h) {
        SDL_FreeSurface(staging);
        staging = SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (staging == nullptr) return;
        SDL_SetSurfaceBlendMode(staging, SDL_BLENDMODE_NONE);
    }
    ScalePictureArea(
        from,
        WindowPixels{static_cast<uint32_t*>(staging->pixels), staging->w, staging->h, staging->pitch / 4},
        view, area);
    SDL_Rect rect{area.x, area.y, area.width, area.height};
    SDL_BlitSurface(staging, &rect, window, &rect);
}

void SdlShowPicture(const std::vector<PixelRect>* changed, bool firstFrame) {
    SDL_RenderFlush(sdlRenderer);  // the drawing still queued reaches the picture
    SDL_Surface* window = SDL_GetWindowSurface(sdlWindow);
    if (window == nullptr) {
        if (!toldNoWindowPixels)
            std::fprintf(stderr, "warning: cannot draw into the window: %s\n", SDL_GetError());
        toldNoWindowPixels = true;
        return;
    }
    const bool fresh = window != shownWindow || window->w != shownWidth || window->h != shownHeight;
    const PixelRect view = FitPicture(picture->w, picture->h, window->w, window->h);
    if (SDL_MUSTLOCK(window)) SDL_LockSurface(window);
    updated.clear();
    if (changed == nullptr || fresh) {
        // Black bars where the window's shape differs from the picture's.
        if (view.x != 0 || view.y != 0 || view.width != window->w || view.height != window->h)
            SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        CopyIntoWindow(window, view, view);
    } else {
        for (const PixelRect& rect : *changed) {
            const PixelRect area = PictureRectInWindow(rect, picture->w, picture->h, view);
            if (area.width <= 0 || area.height <= 0) continue;
            CopyIntoWindow(window, view, area);
            updated.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
        }
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    shownWindow = window;
    shownWidth = window->w;
    shownHeight = window->h;

    if (firstFrame) {
        SdlSetFirstPictureAsBackground(sdlWindow, window);
        SDL_ShowWindow(sdlWindow);
    }
    if (changed == nullptr || fresh) {
        SDL_UpdateWindowSurface(sdlWindow);
    } else if (!updated.empty()) {
        SDL_UpdateWindowSurfaceRects(sdlWindow, updated.data(), static_cast<int>(updated.size()));
    }
    if (firstFrame) SdlDropFirstPictureBackground(sdlWindow);
}

void SdlReleasePicture() {
    if (sdlRenderer != nullptr) SDL_DestroyRenderer(sdlRenderer);
    sdlRenderer = nullptr;
    SDL_FreeSurface(picture);
    SDL_FreeSurface(staging);
    picture = nullptr;
    staging = nullptr;
    shownWindow = nullptr;
    shownWidth = shownHeight = 0;
    toldNoWindowPixels = false;
    sdlDrawsInSoftware = false;
}

#else
// ---------------------------------------------------------------------------------------------
// A page: the picture in a texture of the GPU's renderer, copied whole into the canvas
// ---------------------------------------------------------------------------------------------

static SDL_Texture* pictureTexture = nullptr;
static bool drawingToPicture = false;  // this frame renders into pictureTexture

bool SdlCreatePicture(int, int, bool vsync) {
    const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | flags);
    if (sdlRenderer == nullptr)
        sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE | flags);
    return sdlRenderer != nullptr;
}

// Without the texture (a renderer that cannot draw into one), each frame goes whole into the
// canvas.
bool SdlBeginPicture(bool& drawWhole) {
    drawWhole = false;
    if (pictureTexture == nullptr) {
        pictureTexture = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           sdlScreenWidth, sdlScreenHeight);
        if (pictureTexture == nullptr) {
            std::fprintf(stderr, "warning: cannot keep the picture in a texture: %s\n", SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(pictureTexture, SDL_BLENDMODE_NONE);
            drawWhole = true;  // a new texture holds nothing yet
        }
    }
    drawingToPicture = pictureTexture != nullptr;
    SDL_SetRenderTarget(sdlRenderer, drawingToPicture ? pictureTexture : nullptr);
    return drawingToPicture;
}

void SdlWindowPixelSize(int& width, int& height) { SDL_GetRendererOutputSize(sdlRenderer, &width, &height); }

// The picture's texture into the canvas, between black bars where its shape differs: whole
// multiples of its size keep sharp pixels, any other size is filtered smooth.
void SdlShowPicture(const std::vector<PixelRect>*, bool firstFrame) {
    if (drawingToPicture) {
        SDL_SetRenderTarget(sdlRenderer, nullptr);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(sdlRenderer, &width, &height);
        const PixelRect view = FitPicture(sdlScreenWidth, sdlScreenHeight, width, height);
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        if (view.x != 0 || view.y != 0 || view.width != width || view.height != height) {
            SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
            SDL_RenderClear(sdlRenderer);
        }
        SDL_SetTextureScaleMode(pictureTexture, ScalesSharp(sdlScreenWidth, sdlScreenHeight, view)
                                                    ? SDL_ScaleModeNearest
                                                    : SDL_ScaleModeLinear);
        const SDL_Rect dst{view.x, view.y, view.width, view.height};
        SDL_RenderCopy(sdlRenderer, pictureTexture, nullptr, &dst);
    }
    if (firstFrame) SDL_ShowWindow(sdlWindow);
    SDL_RenderPresent(sdlRenderer);
}

void SdlReleasePicture() {
    if (pictureTexture != nullptr) SDL_DestroyTexture(pictureTexture);
    pictureTexture = nullptr;
    drawingToPicture = false;
    if (sdlRenderer != nullptr) SDL_DestroyRenderer(sdlRenderer);
    sdlRenderer = nullptr;
}
#endif
