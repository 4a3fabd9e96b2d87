// The program's spine: start-up, one frame, shutdown. main runs them; the tests run the very
// same functions against the fake platform.
#pragma once

#include "platform/platform.h"

inline constexpr int SCREEN_WIDTH = 1280;
inline constexpr int SCREEN_HEIGHT = 800;
inline constexpr int TARGET_FPS = 24;

// World (0, 0) is the centre of the window; a world position is the screen position minus
// (640, 400).
extern Camera2D worldCamera;

// Loads the save, asks the first-run question when due, opens the window and the audio
// device, loads every asset and gives the platform the save to make should the program have to
// end outside its frames. False when the question was declined or no window can be
// opened: then nothing is left open and nothing was saved.
bool StartUp();

// True while neither the window was closed nor "Quit" chosen nor the system asked the program
// to end. A close saves; one whose save fails with progress to lose is put off once, and the log
// says so. The system's request saves and ends at once; a save that fails leaves one line on the
// standard error.
bool GameShouldRun();

// One whole frame, input to pacing.
void RunFrame();

// Saves what is not saved yet, then releases every asset, the audio device and the window.
void ShutDown();
