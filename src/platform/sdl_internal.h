// State and helpers the SDL layer's files share: the window and sdlRenderer, the loaded textures,
// the input of the coming frame and the camera. Only the sdl_*.cpp files include this.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frame_record.h"
#include "platform_internal.h"

// Window, renderer and the picture's size (sdl_window.cpp).
extern SDL_Window* sdlWindow;
extern SDL_Renderer* sdlRenderer;
extern int sdlScreenWidth;
extern int sdlScreenHeight;

// Leaves out the video drivers that show no window, unless SDL_VIDEODRIVER names its own;
// called before each start of SDL's video.
void SdlChooseVideoDrivers();
// Starts SDL's video with the given subsystems, asking a named display again for a while when
// it does not answer at once. False when there is no display to be had.
bool SdlInitVideo(Uint32 subsystems);

// The picture the game draws, kept from frame to frame, and shown in the window
// (sdl_picture.cpp). On the desktop the renderer draws in software into a picture in memory,
// and only what a frame changed is copied into the window.
extern bool sdlDrawsInSoftware;
// Makes sdlRenderer, drawing into the picture; false when there is none to be had.
bool SdlCreatePicture(int width, int height, bool vsync);
// Makes the picture the renderer's target for the coming frame. False when it cannot be kept
// (each frame is then drawn whole); drawWhole is set when the picture holds nothing yet.
bool SdlBeginPicture(bool& drawWhole);
// Shows the picture in the window, scaled to fit: only the window pixels the changed
// rectangles of the picture reach, or all of it when changed is nullptr. The first frame also
// shows the window.
void SdlShowPicture(const std::vector<PixelRect>* changed, bool firstFrame);
// The window's size in pixels.
void SdlWindowPixelSize(int& width, int& height);
// Frees the picture and the renderer.
void SdlReleasePicture();

// Asks for the next frame to be rendered whatever it holds: the window was exposed, resized,
// restored or switched to or from fullscreen.
void SdlRedrawNextFrame();

// A pointer at a point of the window to the picture's coordinates.
Vector2 SdlWindowPointToPicture(int x, int y);

// A file of the assets, named relative to the game's folder, as the program opens it
// (sdl_folders.cpp).
std::string SdlAssetPath(const char* fileName);
// No folder for the player's files could be had: nothing is written (sdl_folders.cpp).
extern bool sdlPlayerFolderMissing;

// Input of the coming frame (sdl_input.cpp).
extern bool sdlQuitRequested;

// The program's end asked by the system (sdl_session.cpp). SIGTERM and SIGINT caught by the game
// itself, not turned into SDL_QUIT by SDL; call before SDL is started.
void SdlCatchEndingSignals();
// Forgets both, for a program that closed its window.
void SdlForgetEndingSignals();
// Whether a SIGINT came since the last call: it closes as the window's close button does.
bool SdlTakeInterrupt();
// On Windows, the end of the session saves the game before the process is ended.
void SdlWatchSessionEnd();

// Collects every event since the last poll; called once per frame by EndDrawing.
void SdlPollInput();
// Forgets every key and button, for a program that closed its window.
void SdlResetInput();
// Takes the pointer where it is now, for a window just opened.
void SdlReadMousePosition();

// Sound (sdl_audio.cpp). The window losing or regaining the focus, minimised or restored,
// hidden or shown: out of the player's sight or keyboard, nothing is heard.
void SdlHearWindowEvent(Uint8 windowEvent);
// Every sound channel held where it is (true) or going on (false); music is left playing.
void SdlPauseSounds(bool paused);

// Drawing (sdl_draw.cpp).
// The frame being drawn, recorded by every drawing call since BeginDrawing (sdl_window.cpp).
extern FrameRecord sdlFrame;
// Uploads the pictures decoded so far; with waitForAll, every picture asked for so far.
void SdlUploadPictures(bool waitForAll);
// Renders a recorded frame into the renderer's current target.
void SdlRenderFrame(const FrameRecord& frame);
// Renders a recorded frame into the renderer's current target within the area's rectangles
// alone, leaving every pixel outside them as it was.
void SdlRenderFrameArea(const FrameRecord& frame, const std::vector<PixelRect>& area);
// Builds the font's texture; called once the renderer exists.
void SdlBuildFontAtlas();
// Frees every texture and the font, before the renderer goes.
void SdlReleaseTextures();
// Leaves camera mode, for a program that closed its window.
void SdlResetDrawing();
