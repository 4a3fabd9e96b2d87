// The test double of the platform layer: input scripted per frame, a clock the test moves,
// texture sizes and missing files the test chooses, sounds that "play" for a set time, and a
// record of what each frame drew, played and stopped. It exists to test the game, nothing more.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace fake {

enum class DrawKind { CLEAR, TEXTURE, RECTANGLE, CIRCLE, TEXT };

struct Draw {
    DrawKind kind;
    std::string name;  // texture file, or the text drawn
    Rectangle dest;    // texture: destination; rectangle: itself; circle: centre and radius in
                       // x, y, width; text: position in x, y and the font size in height
    Color color;       // tint or colour
    float spacing;     // text only
    Vector2 origin;    // texture only
    bool world;        // drawn between BeginMode2D and EndMode2D
    bool clipped;      // drawn inside a scissor rectangle
    Rectangle clip;
};

enum class AudioKind { PLAY_SOUND, PLAY_MUSIC, STOP_MUSIC, SET_VOLUME, SET_PITCH };

struct AudioEvent {
    AudioKind kind;
    std::string name;  // file of the sound or music stream
    float value;       // volume or pitch
};

// Back to a program that has never started: no window, no assets, no input, clock 0, the
// random generator seeded with 0, every record empty.
void Reset();

// Input that the next BeginDrawing makes current (as if polled by the previous EndDrawing).
void SetMouse(float x, float y);
void SetMouseButton(bool down);            // left button held from the next frame on
void Click(float x, float y);              // a press and release quicker than a frame, as SDL reports it
void TapKey(int key, bool shift = false);  // pressed in the next frame only
// Keys and a gamepad, as the SDL layer takes them: arrows step and, held, glide the pointer; Tab
// (with shift: back) jumps it to the next clickable thing the last frame marked; the click key
// is the left button. Gamepad buttons are the PadButton numbers of platform_internal.h.
void HoldKey(int key, bool down);
void TapPadButton(int button);  // pressed and released within the frame
void HoldPadButton(int button, bool down);
void SetStick(float x, float y);  // the left stick's tilt, -1 to 1, right and down positive
void RequestClose();              // the window's close button
void RequestEnd();                // SIGTERM: a logout or a shutdown
// The display goes away, or the session ends: runs what the game gave SetLastSave (false
// when it gave nothing). The fake's process goes on.
bool EndSession();
// How often, since the last call, a run of frames went on so long that the fake closed the
// window to end it (a loop waiting for input that never answers it).
int HungWaits();

// Clock: each EndDrawing moves GetTime on by the frame time, unless the game paused its time.
void SetFrameTime(float seconds);
void SetTime(double seconds);

// Assets: sizes of pictures by file name (the default is 100 x 100), files that fail to load,
// and how long each sound plays (the default is 1 s).
void SetTextureSize(const std::string& file, int width, int height);
void SetMissing(const std::string& file);
void SetAllMissing(bool missing);  // as if the assets folder were absent
void SetSoundDuration(const std::string& file, double seconds);
// A file still on its way, as in a page that fetches it after the start (false: it has arrived).
void SetArriving(const std::string& file, bool arriving);
// A file on its way that the page has asked for several times without getting it.
void SetFailing(const std::string& file, bool failing);

// The answer the warning box gives (MESSAGE_BOX_YES by default, MESSAGE_BOX_FAILED for a box
// that cannot be shown); how often it was shown and what it said.
void SetMessageBoxAnswer(int answer);
int MessageBoxCount();
std::string MessageBoxCaption();  // of the last box shown
std::string MessageBoxText();

// The languages the system is set to, as SystemLanguages gives them (none by default).
void SetSystemLanguages(const std::string& languages);

// A machine with no screen: InitWindow opens nothing.
void SetNoScreen();
// The game running in a web page (false, the desktop, by default).
void SetInPage(bool inPage);

// The window out of the player's reach (no focus, minimised, a hidden tab) or back: nothing is
// heard meanwhile, and sounds and music keep their time.
void SetWindowHeard(bool heard);
float HeardLevel();  // what reaches the speakers: the master volume, or 0 out of reach

// Speech: whether the machine has a speech service (it has, by default), and what was said, in
// order, until ClearSpoken.
void SetSpeechAvailable(bool available);
const std::vector<std::string>& Spoken();
// The speech language each of Spoken() was said in ("" where none was set before it).
const std::vector<std::string>& SpokenLanguages();
void ClearSpoken();

// Records. Draws hold the current (or last finished) frame only; audio and loads accumulate
// until ClearAudio.
const std::vector<Draw>& Draws();
const std::vector<AudioEvent>& Audio();
void ClearAudio();
std::vector<std::string> LoadedFiles();    // in load order
std::vector<std::string> UnloadedFiles();  // in release order
bool WindowOpen();
int WindowOpenings();  // how many InitWindow calls opened a window
bool AudioDeviceOpen();
unsigned int ConfigFlags();
int ExitKey();
double MusicPosition(Music music);  // seconds played since the last rewind
bool SoundPlaying(const std::string& file);
float SoundVolume(const std::string& file);

// Helpers for assertions on the current frame.
bool Drew(DrawKind kind, const std::string& name);
int DrawIndex(DrawKind kind, const std::string& name);  // first index, or -1

}  // namespace fake
