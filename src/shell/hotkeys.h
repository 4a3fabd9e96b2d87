// F2 quick save, F3 quick load, F11 the stored fullscreen setting, M, - and + the sound; each
// confirms itself in the notification log. Run once per frame by the main loop, after the music.
#pragma once

void HandleHotkeys();
