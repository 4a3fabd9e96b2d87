// The world: hotspots and the drawing conventions, the intro call and the map, the six places,
// the main menu, the status display and the credits.
#pragma once

#include "platform/platform.h"

// Hotspot results.
inline constexpr int HOTSPOT_IDLE = 0;
inline constexpr int HOTSPOT_HOVER = 1;
inline constexpr int HOTSPOT_CLICKED = 2;

// Tests rect against p, where p (0, 0) stands for the mouse position in screen pixels.
int HotspotState(Rectangle rect, Vector2 p);
void DrawHoverLabel(const char* text);                      // screen space, at the pointer
void DrawSceneLabel(const char* text, Vector2 worldMouse);  // world space, at the pointer

// The whole texture stretched over dest, untinted. Every picture of the game is drawn this way.
void DrawTextureWhole(Texture2D texture, Rectangle dest);
// The game's text style: default font, size 24, spacing 0.5 (intro text, status, credits).
void DrawGameText(const char* text, Vector2 position, Color tint);
// The whole window in screen space.
Rectangle WholeWindow();

// The location scene of the current place, in world space (the intro's sound sequence at INTRO).
void UpdateDrawLocationScene();
// Menu, credits, or in the world the intro screen and map followed by the status display.
void UpdateDrawOverlay();
// The intro screen, the map icon and the map.
void UpdateDrawWorldOverlay();
void DrawStatusDisplay();
