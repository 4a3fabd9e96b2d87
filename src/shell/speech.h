// Speech, for a player who cannot see the screen or cannot read it well: the screen's name on
// arriving, what the pointer arrives on, each new log line and a mini-game's goal and result,
// said aloud by the platform's own speech service. V turns it on and off; off by default.
#pragma once

#include <string>

#include "platform/platform.h"

extern bool speechOn;  // kept in the settings file beside the sound settings

// Speech on or off, said in the log and aloud, and kept. V runs it, and so can a menu's row.
void ToggleSpeech();
// V; run with the hotkeys, and by the first-run question in the game's window.
void HandleSpeechKey();

// Said at the end of this frame, after whatever was said before it in the frame.
void SayText(const std::string& text);
// The screen on top this frame (each frame, the last call wins): said when it is new.
void SayScreen(const std::string& text);
// The money and debt are on show this frame, in the lines the function gives at the frame's
// end: said with a new screen, and line by line as they change.
void SayStatus(std::string (*lines)());
// The label of what the pointer is on this frame: said as the pointer arrives on it. A frame
// of a click, which shows no label, does not count as leaving it.
void SayPointerOn(const char* label);
// GuiButton, its text said as the pointer arrives on it.
bool SpokenButton(Rectangle bounds, const char* text);

// The end of a frame: what it has to say, as one utterance that cuts off the one before.
void SpeakFrame();

// Back to a program that has said nothing yet (for tests that run many games in one process).
void ResetSpeech();
