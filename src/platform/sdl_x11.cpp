// The first picture of an X window, and whether a window manager makes it fullscreen: see
// sdl_x11.h.
#include "sdl_x11.h"

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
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
    decltype(&XInternAtom) internAtom;
    decltype(&XGetWindowProperty) getWindowProperty;
    decltype(&XFree) free;
    decltype(&XSync) sync;
    decltype(&XSetErrorHandler) setErrorHandler;
    decltype(&XSetIOErrorHandler) setIOErrorHandler;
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
           find(x.freeGC, "XFreeGC") && find(x.freePixmap, "XFreePixmap") && find(x.flush, "XFlush") &&
           find(x.internAtom, "XInternAtom") && find(x.getWindowProperty, "XGetWindowProperty") &&
           find(x.free, "XFree") && find(x.sync, "XSync") && find(x.setErrorHandler, "XSetErrorHandler") &&
           find(x.setIOErrorHandler, "XSetIOErrorHandler");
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

// The 32-bit values of a window's property of the given type; empty when it has none.
static std::vector<unsigned long> WindowProperty(const XlibCalls& x, Display* display, Window window,
                                                 const char* name, Atom type) {
    std::vector<unsigned long> values;
    const Atom property = x.internAtom(display, name, True);
    if (property == None) return values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (x.getWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                            &left, &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);  // Xlib's longs
        values.assign(items, items + count);
    }
    if (data != nullptr) x.free(data);
    return values;
}

// An X error here is an answer (the window asked about is gone), not a reason to end the game,
// which is what Xlib's own handler would do.
static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A running EWMH window manager names its own check window on the root, and that window names
// itself again (a manager that has gone leaves the root's value pointing at nothing); the root
// then lists what it supports.
static bool ManagerDoesFullscreen(const XlibCalls& x, Display* display) {
    const Window root = DefaultRootWindow(display);
    const std::vector<unsigned long> check =
        WindowProperty(x, display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty()) return false;
    const std::vector<unsigned long> itself =
        WindowProperty(x, display, static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (itself.empty() || itself[0] != check[0]) return false;
    const Atom fullscreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (fullscreen == None) return false;
    for (unsigned long atom : WindowProperty(x, display, root, "_NET_SUPPORTED", XA_ATOM))
        if (atom == fullscreen) return true;
    return false;
}

bool SdlWindowManagerDoesFullscreen(SDL_Window* sdlWindow) {
    XlibCalls x{};
    Display* display = nullptr;
    Window window = 0;
    if (!XWindowOf(sdlWindow, display, window)) return true;  // not on X: the system's own
    if (!FindXlib(x)) return true;
    x.sync(display, False);
    const auto previous = x.setErrorHandler(IgnoreXError);
    const bool does = ManagerDoesFullscreen(x, display);
    x.sync(display, False);
    x.setErrorHandler(previous);
    return does;
}

// The connection to the X server is lost for good. Xlib's own handler would call exit(), which
// runs the static destructors while the game's threads still live; this one saves the game
// (no X call is needed for that) and ends the process there and then. Xlib ends the process
// itself should it ever return.
static int DisplayGone(Display*) {
    std::fprintf(stderr, "info: the display went away; the game ends\n");
    SdlSaveAndEnd(EXIT_DISPLAY_GONE);
    return 0;
}

void SdlCatchLostDisplay(SDL_Window* sdlWindow) {
    XlibCalls x{};
    Display* display = nullptr;
    Window window = 0;
    if (!XWindowOf(sdlWindow, display, window) || !FindXlib(x)) return;
    x.setIOErrorHandler(DisplayGone);
}
#else
void SdlCatchLostDisplay(SDL_Window*) {}
void SdlSetFirstPictureAsBackground(SDL_Window*, const SDL_Surface*) {}
void SdlDropFirstPictureBackground(SDL_Window*) {}
bool SdlWindowManagerDoesFullscreen(SDL_Window*) { return true; }
#endif
