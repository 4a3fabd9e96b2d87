// The catalogue of pictures, sounds and music: one global handle per file under assets/,
// loaded once at start-up and released once at shutdown.
#pragma once

#include "platform/platform.h"

// A new picture needs four changes that belong together: its declaration here, its definition and
// its TEXTURES row in assets.cpp, and a higher TEXTURE_COUNT.
extern Texture2D texMenu;
extern Texture2D texPhone;
extern Texture2D texQz;
extern Texture2D texTitle;
extern Texture2D texFactory;
extern Texture2D texMap;
extern Texture2D texVeryRealisticMap;
extern Texture2D texScientologyHq;
extern Texture2D texAlley;
extern Texture2D texCasino;
extern Texture2D texAbandonedHouse;
extern Texture2D texStandingMale1;
extern Texture2D texStandingMale2;
extern Texture2D texStandingMale3;
extern Texture2D texStandingFemale1;
extern Texture2D texBar;
extern Texture2D texSlots1;
extern Texture2D texSlots2;
extern Texture2D texBox;
extern Texture2D texFactoryBackground;
extern Texture2D texBasement;
extern Texture2D texScientologist;
extern Texture2D texKnive;
extern Texture2D texTable;
extern Texture2D texBaggie;
extern Texture2D texHeroine;
extern Texture2D texCop1;
extern Texture2D texCop2;
extern Texture2D texCop3;
extern Texture2D texCop4;
extern Texture2D texGunViewModel;

extern Sound sndRing;
extern Sound sndWifeDialogue;
extern Sound sndGunshot;
extern Sound sndSpin;
extern Sound sndPlastic;
extern Sound sndFemalePain;
extern Sound sndMalePain;
extern Sound sndKnive;
extern Sound sndSelect;

extern Music musMenuTheme;
extern Music musAmbience;

// Pairs a path with the global that receives the loaded texture; the entry points at that global
// and doesn't own it.
struct TextureEntry {
    const char* file;
    Texture2D* handle;
};
struct SoundEntry {
    const char* file;
    Sound* handle;
};
struct MusicEntry {
    const char* file;
    Music* handle;
};

// These must equal the number of rows in assets.cpp. With too many rows the table doesn't compile;
// with too few, the rest are filled with null pointers, which the loading loops would write
// through.
inline constexpr int TEXTURE_COUNT = 31;
inline constexpr int SOUND_COUNT = 9;
inline constexpr int MUSIC_COUNT = 2;

// In load order.
extern const TextureEntry TEXTURES[TEXTURE_COUNT];
// SOUNDS and MUSIC have no load function of their own: StartUp and ShutDown loop over them
// directly.
extern const SoundEntry SOUNDS[SOUND_COUNT];
extern const MusicEntry MUSIC[MUSIC_COUNT];

// The window's icon, drawn like the package's icons.
extern const char* const WINDOW_ICON_FILE;

// Call once the window is open, and pair it with UnloadAllTextures before the window closes.
void LoadAllTextures();
void UnloadAllTextures();
