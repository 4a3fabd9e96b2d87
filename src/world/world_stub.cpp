// The world.
#include "world.h"

int HotspotState(Rectangle, Vector2) { return HOTSPOT_IDLE; }
void DrawHoverLabel(const char*) {}
void DrawSceneLabel(const char*, Vector2) {}
void UpdateDrawLocationScene() {}
void UpdateDrawOverlay() {}
void UpdateDrawWorldOverlay() {}
void DrawStatusDisplay() {}
