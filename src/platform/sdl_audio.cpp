// The SDL layer's sound, on SDL2_mixer: WAV and MP3 sounds, each on a mixer channel of its
// own, and one looping music stream at a time.
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "sdl_internal.h"
#ifdef __EMSCRIPTEN__
#include "platform_web.h"
#endif

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

static constexpr int AUDIO_FREQUENCY = 44100;
static constexpr int AUDIO_CHANNELS = 2;  // stereo
static constexpr int AUDIO_CHUNK_SIZE = 2048;
static constexpr int MIXER_CHANNELS_AT_START = 16;

struct LoadedSound {
    Mix_Chunk* chunk = nullptr;  // nullptr while decoding, or when it failed or was unloaded
    int channel = -1;
    float pitch = 1.0f;
    bool decoded = false;  // the decoder is done with it
    bool wanted = true;    // loaded and not unloaded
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
static bool windowShownOnce = false;  // the first frame is on screen: sounds may decode

static void StopDecodingSounds();
static void StartSoundDecoder();
#ifdef __EMSCRIPTEN__
static void ForgetArrivingFiles();
#endif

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
            windowShownOnce = true;
            StartSoundDecoder();
            break;
        default:
            return;
    }
    ApplyLevel();
}

void CloseAudioDevice() {
    if (!audioOpen) return;
    StopDecodingSounds();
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
#ifdef __EMSCRIPTEN__
    ForgetArrivingFiles();
#endif
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
    currentMusic = 0;
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

// Sounds are decoded whole on a helper thread, in the order they were asked for, once the
// window has shown its first frame: before that the pictures are decoding, and on two cores a
// third busy thread would only slow them down. A sound has its id and its mixer channel from
// the start. Playing a sound the helper has not begun decodes it there and then; playing the
// one it is on waits for it. The helper ends when it runs out of work and starts again with
// the next sound asked for.
struct SoundJob {
    unsigned int id;
    std::string file;  // as the game named it, for the warning
    std::string path;
};

struct DecodedSound {
    unsigned int id;
    Mix_Chunk* chunk;  // nullptr: the decoding failed, and said so
};

// Never destroyed: a program may end while the decoder still runs (sdl_draw.cpp says why).
static std::mutex& soundMutex = *new std::mutex;
static std::condition_variable& soundDecoded = *new std::condition_variable;
static std::deque<SoundJob> soundJobs;
static std::deque<DecodedSound> decodedSounds;
static bool soundDecoderRunning = false;
static int soundsPending = 0;  // asked for and not yet taken from the decoder; main thread only

static Mix_Chunk* DecodeSound(const SoundJob& job) {
    Mix_Chunk* chunk = Mix_LoadWAV(job.path.c_str());
    if (chunk == nullptr)
        std::fprintf(stderr, "warning: cannot load %s: %s\n", job.file.c_str(), Mix_GetError());
    return chunk;
}

static void DecodeSounds() {
    std::unique_lock<std::mutex> lock(soundMutex);
    while (!soundJobs.empty()) {
        const SoundJob job = std::move(soundJobs.front());
        soundJobs.pop_front();
        lock.unlock();

        Mix_Chunk* chunk = DecodeSound(job);

        lock.lock();
        decodedSounds.push_back(DecodedSound{job.id, chunk});
        soundDecoded.notify_all();
    }
    soundDecoderRunning = false;
    soundDecoded.notify_all();
}

static void StartSoundDecoder() {
    std::lock_guard<std::mutex> lock(soundMutex);
    if (soundDecoderRunning || soundJobs.empty()) return;
    soundDecoderRunning = true;
    std::thread(DecodeSounds).detach();
}

// Takes what the decoder has finished; with a sound's id, first makes sure that one is done.
static void TakeDecodedSounds(unsigned int waitFor = 0) {
    if (soundsPending == 0) return;
    std::unique_lock<std::mutex> lock(soundMutex);
    if (waitFor != 0) {
        const auto queued = std::find_if(soundJobs.begin(), soundJobs.end(),
                                         [waitFor](const SoundJob& job) { return job.id == waitFor; });
        if (queued != soundJobs.end()) {
            const SoundJob job = std::move(*queued);
            soundJobs.erase(queued);
            lock.unlock();
            Mix_Chunk* chunk = DecodeSound(job);
            lock.lock();
            decodedSounds.push_back(DecodedSound{job.id, chunk});
        } else {
            soundDecoded.wait(lock, [waitFor] {
                return std::any_of(decodedSounds.begin(), decodedSounds.end(),
                                   [waitFor](const DecodedSound& decoded) { return decoded.id == waitFor; });
            });
        }
    }
    for (const DecodedSound& decoded : decodedSounds) {
        LoadedSound& sound = sounds[decoded.id - 1];
        sound.decoded = true;
        if (sound.wanted) {
            sound.chunk = decoded.chunk;
        } else if (decoded.chunk != nullptr) {
            Mix_FreeChunk(decoded.chunk);
        }
        --soundsPending;
    }
    decodedSounds.clear();
}

// Drops the sounds not yet decoded and waits for the one in hand, before the mixer closes.
static void StopDecodingSounds() {
    std::unique_lock<std::mutex> lock(soundMutex);
    soundJobs.clear();
    soundDecoded.wait(lock, [] { return !soundDecoderRunning; });
    for (const DecodedSound& decoded : decodedSounds) {
        if (decoded.chunk != nullptr) Mix_FreeChunk(decoded.chunk);
    }
    decodedSounds.clear();
    soundsPending = 0;
}

#ifdef __EMSCRIPTEN__
// A page fetches most sounds after the game has started. Each of those has its id and mixer
// channel at once, and is silent and never playing until its file is in; it is decoded the
// first time it is used after that, so start-up decodes none.
static std::vector<SoundJob> arrivingSounds;

static void TakeArrivedSound(unsigned int id) {
    const auto job = std::find_if(arrivingSounds.begin(), arrivingSounds.end(),
                                  [id](const SoundJob& arriving) { return arriving.id == id; });
    if (job == arrivingSounds.end() || WebAssetState(job->path.c_str()) != WebAsset::IN) return;
    LoadedSound& sound = sounds[id - 1];
    sound.chunk = DecodeSound(*job);
    sound.decoded = true;
    arrivingSounds.erase(job);
}
#endif

// A sound that is there and decoded; a sound still decoding only when the caller waits for it.
static LoadedSound* SoundOf(unsigned int id, bool waitForDecoding = false) {
    if (id < 1 || id > sounds.size()) return nullptr;
#ifdef __EMSCRIPTEN__
    TakeArrivedSound(id);
#endif
    LoadedSound& sound = sounds[id - 1];
    if (!sound.decoded) TakeDecodedSounds(waitForDecoding && sound.wanted ? id : 0);
    return sound.chunk != nullptr ? &sound : nullptr;
}

// Each sound owns a mixer channel, so asking whether a sound plays asks about that sound only.
// A missing file is told at once and gives no sound; one that is there but cannot be decoded
// says so when the decoder gets to it, and stays silent.
Sound LoadSound(const char* fileName) {
    if (!audioOpen) {
        std::fprintf(stderr, "warning: cannot load %s: no audio device\n", fileName);
        return Sound{0};
    }
    SdlUploadPictures(false);  // the pictures decoded meanwhile, so their decoding goes on
    TakeDecodedSounds();
    SoundJob job{0, fileName, SdlAssetPath(fileName)};
#ifdef __EMSCRIPTEN__
    if (WebAssetState(job.path.c_str()) != WebAsset::UNLISTED) {
        if (nextMixerChannel >= mixerChannels) mixerChannels = Mix_AllocateChannels(mixerChannels * 2);
        sounds.push_back(LoadedSound{nullptr, nextMixerChannel++, 1.0f, false, true});
        job.id = static_cast<unsigned int>(sounds.size());
        arrivingSounds.push_back(std::move(job));
        return Sound{static_cast<unsigned int>(sounds.size())};
    }
#endif
    SDL_RWops* file = SDL_RWFromFile(job.path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, SDL_GetError());
        return Sound{0};
    }
    SDL_RWclose(file);
#ifdef __EMSCRIPTEN__
    // A page has no threads: the sound is decoded at once.
    Mix_Chunk* chunk = DecodeSound(job);
    if (chunk == nullptr) return Sound{0};
#endif
    if (nextMixerChannel >= mixerChannels) mixerChannels = Mix_AllocateChannels(mixerChannels * 2);
    sounds.push_back(LoadedSound{nullptr, nextMixerChannel++, 1.0f, false, true});
    job.id = static_cast<unsigned int>(sounds.size());
#ifdef __EMSCRIPTEN__
    sounds.back().chunk = chunk;
    sounds.back().decoded = true;
    return Sound{job.id};
#endif
    ++soundsPending;
    {
        std::lock_guard<std::mutex> lock(soundMutex);
        soundJobs.push_back(std::move(job));
    }
    if (windowShownOnce) StartSoundDecoder();
    return Sound{static_cast<unsigned int>(sounds.size())};
}

void UnloadSound(Sound sound) {
    if (sound.id < 1 || sound.id > sounds.size()) return;
    LoadedSound& loaded = sounds[sound.id - 1];
    loaded.wanted = false;
#ifdef __EMSCRIPTEN__
    std::erase_if(arrivingSounds, [&sound](const SoundJob& job) { return job.id == sound.id; });
    loaded.decoded = true;
#endif
    if (!loaded.decoded) {
        // Not begun: never decoded. In the helper's hands: freed once it is done.
        std::lock_guard<std::mutex> lock(soundMutex);
        const auto queued = std::find_if(soundJobs.begin(), soundJobs.end(),
                                         [&sound](const SoundJob& job) { return job.id == sound.id; });
        if (queued != soundJobs.end()) {
            soundJobs.erase(queued);
            loaded.decoded = true;
            --soundsPending;
        }
        return;
    }
    if (loaded.chunk == nullptr) return;
    Mix_HaltChannel(loaded.channel);
    Mix_FreeChunk(loaded.chunk);
    loaded.chunk = nullptr;
}

void PlaySound(Sound sound) {
    LoadedSound* loaded = SoundOf(sound.id, true);
    if (loaded == nullptr) return;
    Mix_PlayChannel(loaded->channel, loaded->chunk, 0);
}

// SDL_mixer counts a paused channel as playing, so a held sound still reports playing.
void SdlPauseSounds(bool paused) {
    if (!audioOpen) return;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

// A sound still decoding has not been played, so it is not playing.
bool IsSoundPlaying(Sound sound) {
    const LoadedSound* loaded = SoundOf(sound.id);
    return loaded != nullptr && Mix_Playing(loaded->channel) != 0 &&
           Mix_GetChunk(loaded->channel) == loaded->chunk;
}

bool IsAssetReady(Sound sound) {
#ifdef __EMSCRIPTEN__
    if (sound.id >= 1 && sound.id <= sounds.size()) TakeArrivedSound(sound.id);
    return std::none_of(arrivingSounds.begin(), arrivingSounds.end(),
                        [&sound](const SoundJob& job) { return job.id == sound.id; });
#else
    (void)sound;
    return true;
#endif
}

// The part of a path after its last folder.
static const char* FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

const char* MissingAssetFile(Sound sound) {
#ifdef __EMSCRIPTEN__
    for (const SoundJob& job : arrivingSounds)
        if (job.id == sound.id && WebAssetState(job.path.c_str()) == WebAsset::FAILING)
            return FileNameOf(job.path);
#else
    (void)sound;
    (void)FileNameOf;
#endif
    return nullptr;
}

// The volume belongs to the sound's channel, so one still decoding gets it all the same.
void SetSoundVolume(Sound sound, float volume) {
    if (sound.id < 1 || sound.id > sounds.size() || !sounds[sound.id - 1].wanted) return;
    Mix_Volume(sounds[sound.id - 1].channel,
               static_cast<int>(std::lround(Clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// Kept but not applied: the game only ever asks for the natural pitch (1) or for 0, which is
// ignored, so every sound plays at its natural pitch.
void SetSoundPitch(Sound sound, float pitch) {
    if (sound.id < 1 || sound.id > sounds.size() || !(pitch > 0.0f)) return;
    sounds[sound.id - 1].pitch = pitch;
}

// ---------------------------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------------------------

#ifdef __EMSCRIPTEN__
// Music a page fetches after the start, as sounds are: silent and never playing until its
// file is in, opened the first time it is used after that.
struct ArrivingMusic {
    unsigned int id;
    std::string file;
    std::string path;
};
static std::vector<ArrivingMusic> arrivingMusic;

static void TakeArrivedMusic(unsigned int id) {
    const auto music = std::find_if(arrivingMusic.begin(), arrivingMusic.end(),
                                    [id](const ArrivingMusic& arriving) { return arriving.id == id; });
    if (music == arrivingMusic.end() || WebAssetState(music->path.c_str()) != WebAsset::IN) return;
    musicStreams[id - 1] = Mix_LoadMUS(music->path.c_str());
    if (musicStreams[id - 1] == nullptr)
        std::fprintf(stderr, "warning: cannot load %s: %s\n", music->file.c_str(), Mix_GetError());
    arrivingMusic.erase(music);
}
#endif

static Mix_Music* MusicOf(unsigned int id) {
    if (id < 1 || id > musicStreams.size()) return nullptr;
#ifdef __EMSCRIPTEN__
    TakeArrivedMusic(id);
#endif
    return musicStreams[id - 1];
}

Music LoadMusicStream(const char* fileName) {
    if (!audioOpen) {
        std::fprintf(stderr, "warning: cannot load %s: no audio device\n", fileName);
        return Music{0};
    }
    const std::string path = SdlAssetPath(fileName);
#ifdef __EMSCRIPTEN__
    if (WebAssetState(path.c_str()) != WebAsset::UNLISTED) {
        musicStreams.push_back(nullptr);
        const auto id = static_cast<unsigned int>(musicStreams.size());
        arrivingMusic.push_back(ArrivingMusic{id, fileName, path});
        return Music{id};
    }
#endif
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, Mix_GetError());
        return Music{0};
    }
    musicStreams.push_back(music);
    return Music{static_cast<unsigned int>(musicStreams.size())};
}

#ifdef __EMSCRIPTEN__
static void ForgetArrivingFiles() {
    arrivingSounds.clear();
    arrivingMusic.clear();
}
#endif

bool IsAssetReady(Music music) {
#ifdef __EMSCRIPTEN__
    if (music.id >= 1 && music.id <= musicStreams.size()) TakeArrivedMusic(music.id);
    return std::none_of(arrivingMusic.begin(), arrivingMusic.end(),
                        [&music](const ArrivingMusic& arriving) { return arriving.id == music.id; });
#else
    (void)music;
    return true;
#endif
}

const char* MissingAssetFile(Music music) {
#ifdef __EMSCRIPTEN__
    for (const ArrivingMusic& arriving : arrivingMusic)
        if (arriving.id == music.id && WebAssetState(arriving.path.c_str()) == WebAsset::FAILING)
            return FileNameOf(arriving.path);
#else
    (void)music;
#endif
    return nullptr;
}

void UnloadMusicStream(Music music) {
#ifdef __EMSCRIPTEN__
    std::erase_if(arrivingMusic, [&music](const ArrivingMusic& arriving) { return arriving.id == music.id; });
#endif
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
