// The world.
#include "world.h"

// Empty bodies still satisfy the linker; calling them draws nothing and changes no state.
void UpdateDrawLocationScene() {}
void UpdateDrawOverlay() {}
void UpdateDrawWorldOverlay() {}
void DrawStatusDisplay() {}
