// The generated sounds and music as the game gets them: every file of the catalogue is in the
// game folder, loads through the platform layer and decodes with SDL_mixer, lasts as long as
// the game's timing needs (the spin, the plastic, the knife and the cry gate the mini-games),
// peaks below full scale, and the two music tracks sit under the effects and loop cleanly.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_internal.h"
#include "shell/assets.h"
#include "world/world_screens.h"

namespace {

enum class Kind { EFFECT, MUSIC };

struct SoundCase {
    const char* file;
    Kind kind;
    double minSeconds;
    double maxSeconds;
};

// How long each file may last. The slot machine accepts the next spin when spin.mp3 ends, a
// baggie is filled once per plastic.wav, and a stab waits for both knive.wav and male_pain.wav.
const SoundCase SOUND_CASES[] = {
    {"assets/ring.mp3", Kind::EFFECT, 3.0, 5.0},
    {"assets/wifdialoguepeak.mp3", Kind::EFFECT, 10.0, 25.0},
    {"assets/gunshot.wav", Kind::EFFECT, 0.2, 1.5},
    {"assets/spin.mp3", Kind::EFFECT, 1.5, 2.5},
    {"assets/plastic.wav", Kind::EFFECT, 0.3, 0.7},
    {"assets/female_pain.mp3", Kind::EFFECT, 0.2, 1.5},
    {"assets/male_pain.wav", Kind::EFFECT, 0.2, 1.5},
    {"assets/knive.wav", Kind::EFFECT, 0.3, 0.5},
    {"assets/select.wav", Kind::EFFECT, 0.05, 1.5},
    {"assets/menutheme.mp3", Kind::MUSIC, 30.0, 90.0},
    {"assets/ambience.wav", Kind::MUSIC, 20.0, 60.0},
};

// Peak levels in dBFS: effects near full level but never clipped; music well under them.
constexpr double EFFECT_PEAK_MIN_DB = -6.0;
constexpr double MUSIC_PEAK_MAX_DB = -10.0;
constexpr double CLIP_PEAK_DB = -0.3;
constexpr double SILENT_RMS_DB = -50.0;

std::string GamePath(const char* file) { return std::string(GAME_DIR) + "/" + file; }

// One file decoded to the mixer's format, reduced to what the checks need.
struct Decoded {
    int frames = 0;
    int channels = 0;
    double seconds = 0.0;
    double peakDb = -200.0;
    double rmsDb = -200.0;
    std::vector<int16_t> samples;  // interleaved
};

double ToDb(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -200.0; }

Decoded Decode(const char* file) {
    Decoded d;
    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) return d;
    Mix_Chunk* chunk = Mix_LoadWAV(GamePath(file).c_str());
    if (chunk == nullptr) return d;
    // The tests open the mixer in signed 16-bit, so every sample is two bytes.
    const int bytesPerFrame = channels * static_cast<int>(sizeof(int16_t));
    d.channels = channels;
    d.frames = static_cast<int>(chunk->alen) / bytesPerFrame;
    d.seconds = static_cast<double>(d.frames) / freq;
    d.samples.resize(static_cast<size_t>(d.frames) * channels);
    std::memcpy(d.samples.data(), chunk->abuf, d.samples.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);

    double peak = 0.0;
    double sumSquares = 0.0;
    for (int16_t s : d.samples) {
        const double v = s / 32768.0;
        peak = std::max(peak, std::fabs(v));
        sumSquares += v * v;
    }
    d.peakDb = ToDb(peak);
    if (!d.samples.empty()) d.rmsDb = ToDb(std::sqrt(sumSquares / d.samples.size()));
    return d;
}

class SoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No sound card on a build machine: mix into nothing, at the real pace.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InitAudioDevice();
        int freq = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&freq, &format, &channels) != 0 && format != AUDIO_S16SYS) {
            // The platform picked another format: reopen in the one the checks read.
            Mix_CloseAudio();
            Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
        }
    }
    static void TearDownTestSuite() { CloseAudioDevice(); }
};

class EachSound : public SoundsTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EachSound, ExistsLoadsAndLastsItsTime) {
    const SoundCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::exists(GamePath(c.file))) << GamePath(c.file);

    // Through the platform, as the game loads it at start-up.
    if (c.kind == Kind::EFFECT) {
        Sound sound = LoadSound(GamePath(c.file).c_str());
        EXPECT_NE(sound.id, 0u);
        UnloadSound(sound);
    } else {
        Music music = LoadMusicStream(GamePath(c.file).c_str());
        EXPECT_NE(music.id, 0u);
        UnloadMusicStream(music);
    }

    const Decoded d = Decode(c.file);
    ASSERT_GT(d.frames, 0) << Mix_GetError();
    EXPECT_GE(d.seconds, c.minSeconds);
    EXPECT_LE(d.seconds, c.maxSeconds);
}

TEST_P(EachSound, IsLoudEnoughAndNeverClips) {
    const SoundCase& c = GetParam();
    const Decoded d = Decode(c.file);
    ASSERT_GT(d.frames, 0) << Mix_GetError();
    EXPECT_LT(d.peakDb, CLIP_PEAK_DB);
    EXPECT_GT(d.rmsDb, SILENT_RMS_DB);
    if (c.kind == Kind::EFFECT) {
        EXPECT_GT(d.peakDb, EFFECT_PEAK_MIN_DB);
    } else {
        EXPECT_LT(d.peakDb, MUSIC_PEAK_MAX_DB);
    }
}

std::string CaseName(const ::testing::TestParamInfo<SoundCase>& info) {
    std::string name = std::filesystem::path(info.param.file).filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EachSound, ::testing::ValuesIn(SOUND_CASES), CaseName);

// The table above and the game's own catalogue name the same files, so no sound the game
// loads goes unchecked.
TEST_F(SoundsTest, CasesCoverTheWholeCatalogue) {
    std::vector<std::string> checked;
    for (const SoundCase& c : SOUND_CASES) checked.push_back(c.file);
    for (const SoundEntry& e : SOUNDS) {
        EXPECT_NE(std::find(checked.begin(), checked.end(), e.file), checked.end()) << e.file;
    }
    for (const MusicEntry& e : MUSIC) {
        EXPECT_NE(std::find(checked.begin(), checked.end(), e.file), checked.end()) << e.file;
    }
    EXPECT_EQ(std::size(SOUND_CASES), static_cast<size_t>(SOUND_COUNT + MUSIC_COUNT));
}

// A WAV file's samples at its own rate, as SDL reads them (mu-law comes out as 16-bit); any
// other file, or a WAV SDL cannot read, as the mixer decodes it.
Decoded DecodeAtOwnRate(const char* file) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(GamePath(file).c_str(), &spec, &buffer, &bytes) == nullptr) return Decode(file);
    if (spec.format != AUDIO_S16SYS) {
        SDL_FreeWAV(buffer);
        return Decode(file);
    }
    Decoded d;
    d.channels = spec.channels;
    d.frames = static_cast<int>(bytes / (sizeof(int16_t) * spec.channels));
    d.seconds = static_cast<double>(d.frames) / spec.freq;
    d.samples.resize(static_cast<size_t>(d.frames) * spec.channels);
    std::memcpy(d.samples.data(), buffer, d.samples.size() * sizeof(int16_t));
    SDL_FreeWAV(buffer);
    return d;
}

// Music loops forever: the step from its last frame back to its first must be no bigger than
// the steps the music takes anyway, or every loop would click. Taken at the file's own rate:
// the mixer streams music through one resampler that runs on across the join, where
// resampling the file alone (as a sound is loaded) would bend its first and last samples.
TEST_F(SoundsTest, MusicLoopsWithoutAClick) {
    for (const MusicEntry& e : MUSIC) {
        SCOPED_TRACE(e.file);
        const Decoded d = DecodeAtOwnRate(e.file);
        ASSERT_GT(d.frames, 2) << Mix_GetError();
        for (int ch = 0; ch < d.channels; ++ch) {
            std::vector<int> steps;
            steps.reserve(d.frames);
            for (int i = 1; i < d.frames; ++i) {
                steps.push_back(
                    std::abs(d.samples[i * d.channels + ch] - d.samples[(i - 1) * d.channels + ch]));
            }
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            const int usualStep = steps[steps.size() * 99 / 100];
            const int seamStep = std::abs(d.samples[ch] - d.samples[(d.frames - 1) * d.channels + ch]);
            EXPECT_LE(seamStep, std::max(usualStep, 64)) << "channel " << ch;
        }
    }
}

// Effects are heard over the music: the loudest music is quieter on average than the quietest
// effect. The wife's call is left out: speech with pauses has a low average by nature.
TEST_F(SoundsTest, MusicSitsUnderTheEffects) {
    double quietestEffectRms = 0.0;
    double loudestMusicRms = -200.0;
    for (const SoundCase& c : SOUND_CASES) {
        const Decoded d = Decode(c.file);
        ASSERT_GT(d.frames, 0) << c.file;
        if (c.kind == Kind::MUSIC) {
            loudestMusicRms = std::max(loudestMusicRms, d.rmsDb);
        } else if (std::strcmp(c.file, "assets/wifdialoguepeak.mp3") != 0) {
            quietestEffectRms = std::min(quietestEffectRms, d.rmsDb);
        }
    }
    EXPECT_LT(loudestMusicRms, quietestEffectRms);
}

// The RMS level, in dB, of the sound from one second of it to another, all channels together.
double LevelDb(const Decoded& d, double from, double to) {
    const int rate = static_cast<int>(d.frames / d.seconds + 0.5);
    const int first = std::clamp(static_cast<int>(from * rate), 0, d.frames);
    const int last = std::clamp(static_cast<int>(to * rate), first, d.frames);
    double sumSquares = 0.0;
    for (int i = first * d.channels; i < last * d.channels; ++i) {
        const double v = d.samples[i] / 32768.0;
        sumSquares += v * v;
    }
    const int count = (last - first) * d.channels;
    return count > 0 ? ToDb(std::sqrt(sumSquares / count)) : -200.0;
}

// The call's captions are her lines, in order, and each comes up as she starts it: the line
// noise just before is far quieter than her voice just after.
TEST_F(SoundsTest, TheCallsCaptionsAreHerLinesAsSheSaysThem) {
    std::ifstream source(SOUND_SOURCE_DIR "/wife.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(source, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line.substr(line.find("| ") + 2));
    ASSERT_EQ(lines.size(), CALL_CAPTIONS.size());

    const Decoded d = Decode("assets/wifdialoguepeak.mp3");
    ASSERT_GT(d.frames, 0) << Mix_GetError();
    constexpr double GAP_SECONDS = 0.1;         // listened to before and after each start
    constexpr double VOICE_OVER_GAP_DB = 10.0;  // 30 dB or more for most lines
    for (size_t i = 0; i < lines.size(); ++i) {
        const CallCaption& caption = CALL_CAPTIONS[i];
        SCOPED_TRACE(caption.text);
        EXPECT_EQ(lines[i], caption.text);
        const double before = LevelDb(d, caption.startSeconds - GAP_SECONDS, caption.startSeconds);
        const double after = LevelDb(d, caption.startSeconds, caption.startSeconds + 4 * GAP_SECONDS);
        EXPECT_GT(after - before, VOICE_OVER_GAP_DB)
            << "before " << before << " dB, after " << after << " dB";
    }
    EXPECT_LT(CALL_CAPTIONS.back().startSeconds, d.seconds);
}

// Sounds decode on a helper thread once the window has shown its first frame, and on the
// spot when played before. Either way a sound played the moment it is loaded, while the sounds
// before it are still decoding, is heard whole: the first (the longest, likely in the helper's
// hands) and the last (likely still waiting its turn).
class SoundDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InitAudioDevice();
    }
    void TearDown() override { CloseAudioDevice(); }

    // The bytes of the sound on the one channel playing now, or 0 when not exactly one plays.
    static Uint32 PlayingBytes() {
        const Mix_Chunk* playing = nullptr;
        int count = 0;
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
            if (Mix_Playing(channel) == 0) continue;
            playing = Mix_GetChunk(channel);
            ++count;
        }
        return count == 1 && playing != nullptr ? playing->alen : 0;
    }

    static Uint32 WholeBytes(const char* file) {
        return static_cast<Uint32>(Decode(file).samples.size() * sizeof(int16_t));
    }
};

TEST_F(SoundDecoding, ASoundPlayedAsSoonAsItIsLoadedIsHeardWhole) {
    // The longest first, so the helper is busy with it while the others wait.
    std::vector<const char*> files = {"assets/wifdialoguepeak.mp3"};
    for (const SoundEntry& e : SOUNDS) {
        if (std::strcmp(e.file, files[0]) != 0) files.push_back(e.file);
    }
    for (const bool windowShown : {false, true}) {
        SCOPED_TRACE(windowShown ? "once the window has shown" : "before the window shows");
        if (windowShown) SdlHearWindowEvent(SDL_WINDOWEVENT_SHOWN);
        for (const char* played : {files.front(), files.back()}) {
            SCOPED_TRACE(played);
            testing::internal::CaptureStderr();
            std::vector<Sound> loaded;
            for (const char* file : files) loaded.push_back(LoadSound(GamePath(file).c_str()));
            // A moment for the helper to take up the first; the last is still waiting its turn.
            if (windowShown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const Sound sound = loaded[played == files.front() ? 0 : loaded.size() - 1];
            PlaySound(sound);
            EXPECT_TRUE(IsSoundPlaying(sound));
            EXPECT_EQ(PlayingBytes(), WholeBytes(played));
            for (const Sound& s : loaded) UnloadSound(s);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        }
    }
}

// A missing file is told at once and gives no sound. A file that is there but holds no sound
// is told by the time it is played, once, and stays silent, without taking the place of the
// sound loaded after it. Closing the device with sounds still decoding leaves nothing behind
// for the next device's sounds.
TEST_F(SoundDecoding, AFileThatIsNoSoundWarnsOnceAndStaysSilent) {
    const std::string broken = (std::filesystem::temp_directory_path() / "indebt-not-a-sound.wav").string();
    std::ofstream(broken) << "not a sound at all";
    const std::string missing =
        (std::filesystem::temp_directory_path() / "indebt-no-such-sound.wav").string();
    std::filesystem::remove(missing);
    const std::string good = GamePath("assets/select.wav");

    for (const bool windowShown : {false, true}) {
        SCOPED_TRACE(windowShown ? "once the window has shown" : "before the window shows");
        if (windowShown) SdlHearWindowEvent(SDL_WINDOWEVENT_SHOWN);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSound(missing.c_str()).id, 0u);
        const std::string atOnce = testing::internal::GetCapturedStderr();
        EXPECT_EQ(atOnce.find("warning: cannot load " + missing + ": "), 0u) << atOnce;
        EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), '\n'), 1) << atOnce;

        testing::internal::CaptureStderr();
        const Sound noSound = LoadSound(broken.c_str());
        const Sound sound = LoadSound(good.c_str());
        PlaySound(noSound);
        EXPECT_FALSE(IsSoundPlaying(noSound));
        EXPECT_EQ(PlayingBytes(), 0u);
        PlaySound(sound);
        EXPECT_TRUE(IsSoundPlaying(sound));
        EXPECT_EQ(PlayingBytes(), WholeBytes("assets/select.wav"));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told.find("warning: cannot load " + broken + ": "), 0u) << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;

        // Closed with a long sound decoding and another waiting: the next device's sounds are
        // their own, and nothing of the old ones turns up again.
        testing::internal::CaptureStderr();
        LoadSound(GamePath("assets/wifdialoguepeak.mp3").c_str());
        LoadSound(GamePath("assets/ring.mp3").c_str());
        CloseAudioDevice();
        InitAudioDevice();
        const char* const again[] = {"assets/select.wav", "assets/wifdialoguepeak.mp3", "assets/ring.mp3",
                                     "assets/gunshot.wav"};
        std::vector<Sound> reloaded;
        for (const char* file : again) reloaded.push_back(LoadSound(GamePath(file).c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // for anything left behind
        for (size_t i = 0; i < reloaded.size(); ++i) {
            PlaySound(reloaded[i]);
            EXPECT_EQ(PlayingBytes(), WholeBytes(again[i])) << again[i];
            UnloadSound(reloaded[i]);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    std::filesystem::remove(broken);
}

}  // namespace
