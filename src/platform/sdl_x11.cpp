// The first picture of an X window: see sdl_x11.h.
#include "sdl_x11.h"

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <type_traits>
#include <vector>

// Xlib is the one SDL has already loaded; its few functions are looked up there, so the game
// links nothing more.
struct XlibCalls {
    decltype(&XGetWindowAttributes) getWindowAttributes;
    decltype(&XCreateImage) createImage;
    decltype(&XCreatePixmap) createPixmap;
    decltype(&XCreateGC) createGC;
    decltype(&XPutImage) putImage;
    decltype(&XSetWindowBackgroundPixmap) setWindowBackgroundPixmap;
    decltype(&XFreeGC) freeGC;
    decltype(&XFreePixmap) freePixmap;
    decltype(&XFlush) flush;
};

static bool FindXlib(XlibCalls& x) {
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return false;
    const auto find = [](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(SDL_LoadFunction(xlib, name));
        return call != nullptr;
    };
    return find(x.getWindowAttributes, "XGetWindowAttributes") && find(x.createImage, "XCreateImage") &&
           find(x.createPixmap, "XCreatePixmap") && find(x.createGC, "XCreateGC") &&
           find(x.putImage, "XPutImage") && find(x.setWindowBackgroundPixmap, "XSetWindowBackgroundPixmap") &&
           find(x.freeGC, "XFreeGC") && find(x.freePixmap, "XFreePixmap") && find(x.flush, "XFlush");
}

// The window's X display and id, when it is an X window.
static bool XWindowOf(SDL_Window* sdlWindow, Display*& display, Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
}

void SdlSetFirstPictureAsBackground(SDL_Window* sdlWindow, const SDL_Surface* windowPixels) {
    XlibCalls x{};
    Display* display = nullptr;
    Window window = 0;
    if (!XWindowOf(sdlWindow, display, window) || !FindXlib(x)) return;
    XWindowAttributes attributes{};
    if (x.getWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr) return;
    const Visual* visual = attributes.visual;
    if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0x00ff00 || visual->blue_mask != 0x0000ff)
        return;
    const SDL_PixelFormat* format = windowPixels->format;
    if (format->BytesPerPixel != 4 || format->Rmask != 0xff0000 || format->Gmask != 0x00ff00 ||
        format->Bmask != 0x0000ff || windowPixels->w <= 0 || windowPixels->h <= 0)
        return;
    const int width = windowPixels->w;
    const int height = windowPixels->h;
    std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        SDL_memcpy(
            &pixels[static_cast<size_t>(y) * width],
            static_cast<const Uint8*>(windowPixels->pixels) + static_cast<ptrdiff_t>(y) * windowPixels->pitch,
            static_cast<size_t>(width) * 4);
    }
    XImage* image = x.createImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                  ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) return;
    const Pixmap pixmap =
        x.createPixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                       static_cast<unsigned>(attributes.depth));
    GC gc = x.createGC(display, pixmap, 0, nullptr);
    x.putImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
               static_cast<unsigned>(height));
    x.setWindowBackgroundPixmap(display, window, pixmap);  // the window holds the pixmap now
    x.freeGC(display, gc);
    x.freePixmap(display, pixmap);
    image->data = nullptr;  // the pixels are ours
    XDestroyImage(image);
    x.flush(display);
}

void SdlDropFirstPictureBackground(SDL_Window* sdlWindow) {
    XlibCalls x{};
    Display* display = nullptr;
    Window window = 0;
    if (!XWindowOf(sdlWindow, display, window) || !FindXlib(x)) return;
    x.setWindowBackgroundPixmap(display, window, None);
    x.flush(display);
}
#else
void SdlSetFirstPictureAsBackground(SDL_Window*, const SDL_Surface*) {}
void SdlDropFirstPictureBackground(SDL_Window*) {}
#endif
