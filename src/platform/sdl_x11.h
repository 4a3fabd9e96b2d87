// What the SDL layer asks of X itself, apart from the rest of it as Xlib's names clash with the
// platform's. Elsewhere than on X these do nothing.
//
// An X window shows nothing drawn into it before it is mapped, and a frame presented after the
// map reaches it a moment later: long enough, on a busy machine, to see a black window. So the
// first frame, as the window will show it, becomes the window's background before the map, and
// the X server paints it as part of the map itself.
//
// Fullscreen on X is the window manager's to grant. An X server without one (a kiosk, a bare
// Xvfb) leaves the window as it was while SDL takes it for the whole screen.
#pragma once

#include <SDL.h>

// The window's pixels as they are about to be shown (the first frame) become its background;
// called just before the window is shown.
void SdlSetFirstPictureAsBackground(SDL_Window* window, const SDL_Surface* windowPixels);
// Takes the background away again once the window shows its frames: it would only flash an old
// picture where the window grows.
void SdlDropFirstPictureBackground(SDL_Window* window);
// True unless the window is an X window and no running window manager says it makes windows
// fullscreen (an EWMH manager naming _NET_WM_STATE_FULLSCREEN among what it supports).
bool SdlWindowManagerDoesFullscreen(SDL_Window* window);
// From now on a display that goes away under the game (its X server ended: a logout, a remote
// session that dropped) saves the game and ends the process at once (SdlSaveAndEnd).
void SdlCatchLostDisplay(SDL_Window* window);

// The exit code of a game whose display went away.
inline constexpr int EXIT_DISPLAY_GONE = 1;
// Runs the game's last save (SetLastSave) and ends the process at once, with no static
// destructor and no wait for any thread (sdl_window.cpp).
[[noreturn]] void SdlSaveAndEnd(int exitCode);
