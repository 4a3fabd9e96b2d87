// Every file the game reads, in the order it is loaded. Nothing is looked up by name while
// the game runs: each table row binds a file to its global handle.
#include "assets.h"

// None of these holds a picture until StartUp has called LoadAllTextures, which writes each one
// through its pointer in TEXTURES. The first-run question runs before that, so nothing it draws
// can rely on them.
Texture2D texMenu, texPhone, texQz, texTitle, texFactory, texMap, texVeryRealisticMap;
Texture2D texScientologyHq, texAlley, texCasino, texAbandonedHouse;
Texture2D texStandingMale1, texStandingMale2, texStandingMale3, texStandingFemale1, texBar;
Texture2D texSlots1, texSlots2, texBox, texFactoryBackground, texBasement, texScientologist;
Texture2D texKnive, texTable, texBaggie, texHeroine, texCop1, texCop2, texCop3, texCop4;
Texture2D texGunViewModel;

// Filled by StartUp's loop over SOUNDS, after InitAudioDevice, and released by ShutDown before the
// audio device closes.
Sound sndRing, sndWifeDialogue, sndGunshot, sndSpin, sndPlastic, sndFemalePain, sndMalePain;
Sound sndKnive, sndSelect;

Music musMenuTheme, musAmbience;

// Kept out of TEXTURES because OpenGameWindow passes the path straight to SetWindowIcon, before
// any texture is loaded.
const char* const WINDOW_ICON_FILE = "assets/icon.bmp";

// Each row stores the address of a handle, not its value, so the table can be built before
// anything is loaded. A handle left out of the table would never be loaded or released.
const TextureEntry TEXTURES[TEXTURE_COUNT] = {
    {"assets/menu.bmp", &texMenu},
    {"assets/phone.bmp", &texPhone},
    {"assets/qz.bmp", &texQz},
    {"assets/title.bmp", &texTitle},
    {"assets/factory.bmp", &texFactory},
    {"assets/map.bmp", &texMap},
    {"assets/veryrealisticmap.bmp", &texVeryRealisticMap},
    {"assets/scientologyhq.bmp", &texScientologyHq},
    {"assets/alley.bmp", &texAlley},
    {"assets/casino.bmp", &texCasino},
    {"assets/abandonedhouse.bmp", &texAbandonedHouse},
    {"assets/standingmale1.bmp", &texStandingMale1},
    {"assets/standingmale2.bmp", &texStandingMale2},
    {"assets/standingmale3.bmp", &texStandingMale3},
    {"assets/standingfemale1.bmp", &texStandingFemale1},
    {"assets/bar.bmp", &texBar},
    {"assets/slots1.bmp", &texSlots1},
    {"assets/slots2.bmp", &texSlots2},
    {"assets/box.bmp", &texBox},
    {"assets/factory_background.bmp", &texFactoryBackground},
    {"assets/basement.bmp", &texBasement},
    {"assets/scientologist.bmp", &texScientologist},
    {"assets/knive.bmp", &texKnive},
    {"assets/table.bmp", &texTable},
    {"assets/baggie.bmp", &texBaggie},
    {"assets/heroine.bmp", &texHeroine},
    {"assets/cop1.bmp", &texCop1},
    {"assets/cop2.bmp", &texCop2},
    {"assets/cop3.bmp", &texCop3},
    {"assets/cop4.bmp", &texCop4},
    {"assets/gunviewmodel.bmp", &texGunViewModel},
};

// Rows run left to right, two to a line: the first puts assets/ring.mp3 into sndRing, the second
// fills sndWifeDialogue.
const SoundEntry SOUNDS[SOUND_COUNT] = {
    {"assets/ring.mp3", &sndRing},          {"assets/wifdialoguepeak.mp3", &sndWifeDialogue},
    {"assets/gunshot.wav", &sndGunshot},    {"assets/spin.mp3", &sndSpin},
    {"assets/plastic.wav", &sndPlastic},    {"assets/female_pain.mp3", &sndFemalePain},
    {"assets/male_pain.wav", &sndMalePain}, {"assets/knive.wav", &sndKnive},
    {"assets/select.wav", &sndSelect},
};

// UpdateMusic feeds both streams every frame and keeps one playing, so both must be loaded before
// the first frame.
const MusicEntry MUSIC[MUSIC_COUNT] = {
    {"assets/menutheme.mp3", &musMenuTheme},
    {"assets/ambience.wav", &musAmbience},
};

// Needs the window open, as StartUp ensures. It overwrites whatever the handles held, so a second
// call should follow UnloadAllTextures.
void LoadAllTextures() {
    for (const TextureEntry& entry : TEXTURES) *entry.handle = LoadTexture(entry.file);
}

// ShutDown calls this before CloseWindow, while the window the textures were loaded under still
// exists.
void UnloadAllTextures() {
    for (const TextureEntry& entry : TEXTURES) UnloadTexture(*entry.handle);
}
