// Speech through the machine's own service, in the voice, rate and language the player chose
// there: speech-dispatcher on Linux, SAPI on Windows, the Web Speech API in a page. None of
// them may hold a frame up, and a machine without one plays on in silence.
#include <cstdio>

#include "platform.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// clang-format off
EM_JS(int, PageHasSpeech, (), {
    return (typeof speechSynthesis != 'undefined' && typeof SpeechSynthesisUtterance != 'undefined') ? 1 : 0;
});

// The browser queues what it is given: what is still queued or being said goes first.
EM_JS(void, PageSpeak, (const char* text), {
    speechSynthesis.cancel();
    speechSynthesis.speak(new SpeechSynthesisUtterance(UTF8ToString(text)));
});
// clang-format on

bool IsSpeechAvailable() { return PageHasSpeech() != 0; }

void Speak(const char* text) {
    if (IsSpeechAvailable()) PageSpeak(text);
}

#elif defined(_WIN32)
// clang-format off
#include <windows.h>  // before sapi.h, which needs its types
#include <sapi.h>
// clang-format on

#include <string>

// SAPI's own voice, made on first use. Speaking is asynchronous: SAPI queues the text on its
// own thread, and the purge flag drops whatever is still queued or being said.
static ISpVoice* voice = nullptr;
static bool voiceTried = false;
static bool speakFailureTold = false;

static ISpVoice* Voice() {
    if (voiceTried) return voice;
    voiceTried = true;
    // An apartment the thread already has (in whichever mode) does as well.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    void* made = nullptr;
    const HRESULT result = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, &made);
    if (FAILED(result)) {
        std::fprintf(stderr, "indebt: speech is unavailable (no SAPI voice, error 0x%08lx).\n",
                     static_cast<unsigned long>(result));
        return nullptr;
    }
    voice = static_cast<ISpVoice*>(made);
    std::fprintf(stderr, "indebt: speech through SAPI.\n");
    return voice;
}

bool IsSpeechAvailable() { return Voice() != nullptr; }

void Speak(const char* text) {
    ISpVoice* speaker = Voice();
    if (speaker == nullptr) return;
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    const HRESULT result =
        speaker->Speak(wide.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr);
    // A voice that cannot speak is told of once; the game plays on.
    if (FAILED(result) && !speakFailureTold) {
        speakFailureTold = true;
        std::fprintf(stderr, "indebt: SAPI could not speak (error 0x%08lx).\n",
                     static_cast<unsigned long>(result));
    }
}

#else
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// libspeechd is loaded when speech is first wanted, not linked: the game starts and plays on a
// machine without speech-dispatcher. Its calls are declared here as the library exports them.
static const char* const SPEECHD_LIBRARY = "libspeechd.so.2";
static const char* const CLIENT_NAME = "indebt";
static constexpr int SPD_MODE_SINGLE = 0;
static constexpr int SPD_TEXT = 3;  // the priority of ordinary text

struct SPDConnection;
using SpdOpen = SPDConnection* (*)(const char*, const char*, const char*, int);
using SpdSay = int (*)(SPDConnection*, int, const char*);
using SpdCancel = int (*)(SPDConnection*);

static SpdOpen spdOpen = nullptr;
static SpdSay spdSay = nullptr;
static SpdCancel spdCancel = nullptr;
static bool libraryTried = false;
static std::atomic<bool> serviceFailed{false};

// One slot between the game and the speaking thread: the newest text replaces one not yet
// taken. It is never destroyed, as the thread may still wait on it while the program ends.
struct Mailbox {
    std::mutex lock;
    std::condition_variable filled;
    std::string text;
    bool full = false;
};
static Mailbox* mailbox = nullptr;

static bool LoadSpeechLibrary() {
    if (libraryTried) return spdOpen != nullptr;
    libraryTried = true;
    void* library = dlopen(SPEECHD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
        spdOpen = reinterpret_cast<SpdOpen>(dlsym(library, "spd_open"));
        spdSay = reinterpret_cast<SpdSay>(dlsym(library, "spd_say"));
        spdCancel = reinterpret_cast<SpdCancel>(dlsym(library, "spd_cancel"));
    }
    if (spdOpen == nullptr || spdSay == nullptr || spdCancel == nullptr) {
        spdOpen = nullptr;
        std::fprintf(
            stderr, "indebt: speech is unavailable (%s cannot be loaded: is speech-dispatcher installed?).\n",
            SPEECHD_LIBRARY);
        return false;
    }
    return true;
}

// The speaking thread: connects (which may start the service and take its time), then says
// each text it is handed, cutting off the one before. It lives as long as the program.
static void SpeakOnThread() {
    SPDConnection* connection = spdOpen(CLIENT_NAME, "main", nullptr, SPD_MODE_SINGLE);
    if (connection == nullptr) {
        std::fprintf(stderr, "indebt: speech is unavailable (speech-dispatcher cannot be reached).\n");
        serviceFailed = true;
        return;
    }
    for (;;) {
        std::string text;
        {
            std::unique_lock<std::mutex> lock(mailbox->lock);
            mailbox->filled.wait(lock, [] { return mailbox->full; });
            text.swap(mailbox->text);
            mailbox->full = false;
        }
        spdCancel(connection);
        spdSay(connection, SPD_TEXT, text.c_str());
    }
}

bool IsSpeechAvailable() { return LoadSpeechLibrary() && !serviceFailed; }

void Speak(const char* text) {
    if (!IsSpeechAvailable()) return;
    if (mailbox == nullptr) {
        mailbox = new Mailbox;
        std::thread(SpeakOnThread).detach();
    }
    {
        std::lock_guard<std::mutex> lock(mailbox->lock);
        mailbox->text = text;
        mailbox->full = true;
    }
    mailbox->filled.notify_one();
}
#endif
