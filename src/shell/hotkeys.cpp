// The hotkeys.
#include "hotkeys.h"

void HandleHotkeys() {}
