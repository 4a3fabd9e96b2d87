// State and helpers the SDL layer's files share: the window and sdlRenderer, the loaded textures,
// the input of the coming frame and the camera. Only the sdl_*.cpp files include this.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform_internal.h"

// Window, renderer and the picture's size (sdl_window.cpp).
extern SDL_Window* sdlWindow;
extern SDL_Renderer* sdlRenderer;
extern int sdlScreenWidth;
extern int sdlScreenHeight;

// Input of the coming frame (sdl_input.cpp).
extern bool sdlQuitRequested;

// Collects every event since the last poll; called once per frame by EndDrawing.
void SdlPollInput();
// Forgets every key and button, for a program that closed its window.
void SdlResetInput();
// Takes the pointer where it is now, for a window just opened.
void SdlReadMousePosition();

// Drawing (sdl_draw.cpp).
// Builds the font's texture; called once the renderer exists.
void SdlBuildFontAtlas();
// Frees every texture and the font, before the renderer goes.
void SdlReleaseTextures();
// Leaves camera mode, for a program that closed its window.
void SdlResetDrawing();
