// The SDL layer's sound, on SDL2_mixer: WAV and MP3 sounds, each on a mixer channel of its
// own, and one looping music stream at a time.
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>

#include "sdl_internal.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

static constexpr int AUDIO_FREQUENCY = 44100;
static constexpr int AUDIO_CHANNELS = 2;  // stereo
static constexpr int AUDIO_CHUNK_SIZE = 2048;
static constexpr int MIXER_CHANNELS_AT_START = 16;

struct LoadedSound {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    float pitch = 1.0f;
};

static bool audioOpen = false;
static std::vector<LoadedSound> sounds;       // id - 1
static std::vector<Mix_Music*> musicStreams;  // id - 1
static int mixerChannels = 0;
static int nextMixerChannel = 0;
static unsigned int currentMusic = 0;  // the stream Mix_PlayMusic last started

// What is heard: the master volume, unless the window is out of the player's reach.
static float masterVolume = 1.0f;
static bool windowFocused = true;  // until the window system says otherwise
static bool windowMinimised = false;
static bool windowHidden = false;

// ---------------------------------------------------------------------------------------------
// Audio
// ---------------------------------------------------------------------------------------------

// The mixer's master volume scales the sound channels only, so the music gets the same
// level of its own. Neither stops or slows anything: a sound heard at 0 still takes its time.
static void ApplyLevel() {
    if (!audioOpen) return;
    const bool heard = windowFocused && !windowMinimised && !windowHidden;
    const int level = heard ? static_cast<int>(std::lround(masterVolume * MIX_MAX_VOLUME)) : 0;
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
    Mix_MasterVolume(level);
#else
    // Without a master volume, each channel's own volume would be overwritten by this one; only
    // the male cry sets its own, and it is heard louder on such a mixer.
    Mix_Volume(-1, level);
#endif
    Mix_VolumeMusic(level);
}

static bool OpenMixer() {
    return Mix_OpenAudio(AUDIO_FREQUENCY, MIX_DEFAULT_FORMAT, AUDIO_CHANNELS, AUDIO_CHUNK_SIZE) == 0;
}

// Without a sound card the silent driver stands in: sounds still take their real time there,
// so whatever waits for a sound to end keeps its pace.
void InitAudioDevice() {
    if (audioOpen) return;
    Mix_Init(MIX_INIT_MP3);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer()) {
        audioOpen = true;
    } else {
        SDL_AudioQuit();
        audioOpen = SDL_AudioInit("dummy") == 0 && OpenMixer();
        if (!audioOpen) std::fprintf(stderr, "warning: cannot open any audio output: %s\n", SDL_GetError());
    }
    if (!audioOpen) return;
    mixerChannels = Mix_AllocateChannels(MIXER_CHANNELS_AT_START);
    nextMixerChannel = 0;
    currentMusic = 0;
    ApplyLevel();
}

void SetMasterVolume(float volume) {
    masterVolume = Clamp(volume, 0.0f, 1.0f);
    ApplyLevel();
}

float GetMasterVolume() { return masterVolume; }

void SdlHearWindowEvent(Uint8 windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            windowFocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            windowFocused = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            windowMinimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            windowMinimised = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            windowHidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            windowHidden = false;
            break;
        default:
            return;
    }
    ApplyLevel();
}

void CloseAudioDevice() {
    if (!audioOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (LoadedSound& sound : sounds) {
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    }
    for (Mix_Music*& music : musicStreams) {
        if (music != nullptr) Mix_FreeMusic(music);
    }
    sounds.clear();
    musicStreams.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
    currentMusic = 0;
}

static LoadedSound* SoundOf(unsigned int id) {
    if (id < 1 || id > sounds.size() || sounds[id - 1].chunk == nullptr) return nullptr;
    return &sounds[id - 1];
}

// Each sound owns a mixer channel, so asking whether a sound plays asks about that sound only.
Sound LoadSound(const char* fileName) {
    if (!audioOpen) {
        std::fprintf(stderr, "warning: cannot load %s: no audio device\n", fileName);
        return Sound{0};
    }
    SdlUploadPictures(false);  // the pictures decoded meanwhile, so their decoding goes on
    Mix_Chunk* chunk = Mix_LoadWAV(SdlAssetPath(fileName).c_str());
    if (chunk == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, Mix_GetError());
        return Sound{0};
    }
    if (nextMixerChannel >= mixerChannels) mixerChannels = Mix_AllocateChannels(mixerChannels * 2);
    sounds.push_back(LoadedSound{chunk, nextMixerChannel++, 1.0f});
    return Sound{static_cast<unsigned int>(sounds.size())};
}

void UnloadSound(Sound sound) {
    LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr) return;
    Mix_HaltChannel(loaded->channel);
    Mix_FreeChunk(loaded->chunk);
    loaded->chunk = nullptr;
}

void PlaySound(Sound sound) {
    LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr) return;
    Mix_PlayChannel(loaded->channel, loaded->chunk, 0);
}

bool IsSoundPlaying(Sound sound) {
    const LoadedSound* loaded = SoundOf(sound.id);
    return loaded != nullptr && Mix_Playing(loaded->channel) != 0 &&
           Mix_GetChunk(loaded->channel) == loaded->chunk;
}

void SetSoundVolume(Sound sound, float volume) {
    const LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr) return;
    Mix_Volume(loaded->channel, static_cast<int>(std::lround(Clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// Kept but not applied: the game only ever asks for the natural pitch (1) or for 0, which is
// ignored, so every sound plays at its natural pitch.
void SetSoundPitch(Sound sound, float pitch) {
    LoadedSound* loaded = SoundOf(sound.id);
    if (loaded == nullptr || !(pitch > 0.0f)) return;
    loaded->pitch = pitch;
}

static Mix_Music* MusicOf(unsigned int id) {
    return (id >= 1 && id <= musicStreams.size()) ? musicStreams[id - 1] : nullptr;
}

Music LoadMusicStream(const char* fileName) {
    if (!audioOpen) {
        std::fprintf(stderr, "warning: cannot load %s: no audio device\n", fileName);
        return Music{0};
    }
    Mix_Music* music = Mix_LoadMUS(SdlAssetPath(fileName).c_str());
    if (music == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, Mix_GetError());
        return Music{0};
    }
    musicStreams.push_back(music);
    return Music{static_cast<unsigned int>(musicStreams.size())};
}

void UnloadMusicStream(Music music) {
    Mix_Music* stream = MusicOf(music.id);
    if (stream == nullptr) return;
    if (currentMusic == music.id) {
        Mix_HaltMusic();
        currentMusic = 0;
    }
    Mix_FreeMusic(stream);
    musicStreams[music.id - 1] = nullptr;
}

// One stream plays at a time; starting one replaces the other, always from the beginning.
void PlayMusicStream(Music music) {
    Mix_Music* stream = MusicOf(music.id);
    if (stream == nullptr) return;
    if (Mix_PlayMusic(stream, -1) == 0) currentMusic = music.id;
}

void StopMusicStream(Music music) {
    if (MusicOf(music.id) == nullptr || currentMusic != music.id) return;
    Mix_HaltMusic();
    currentMusic = 0;
}

// SDL_mixer decodes on its own thread; nothing to feed.
void UpdateMusicStream(Music) {}

bool IsMusicStreamPlaying(Music music) {
    return MusicOf(music.id) != nullptr && currentMusic == music.id && Mix_PlayingMusic() != 0;
}
