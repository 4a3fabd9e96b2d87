// Speech through the machine's own service, in the voice, rate and language the player chose
// there: speech-dispatcher on Linux, SAPI on Windows, the Web Speech API in a page. None of
// them may hold a frame up, and a machine without one plays on in silence.
#include <cstdio>
#include <cstring>

#include "platform.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// clang-format off
EM_JS(int, PageHasSpeech, (), {
    return (typeof speechSynthesis != 'undefined' && typeof SpeechSynthesisUtterance != 'undefined') ? 1 : 0;
});

// The browser queues what it is given: what is still queued or being said goes first. An
// utterance with a language is said by a voice of it where the browser has one.
EM_JS(void, PageSpeak, (const char* text, const char* language), {
    speechSynthesis.cancel();
    const utterance = new SpeechSynthesisUtterance(UTF8ToString(text));
    if (language) utterance.lang = UTF8ToString(language);
    speechSynthesis.speak(utterance);
});
// clang-format on

// English is said as the browser's default voice says it; Czech asks for a Czech one.
static const char* pageLanguage = nullptr;

bool IsSpeechAvailable() { return PageHasSpeech() != 0; }

void Speak(const char* text) {
    if (IsSpeechAvailable()) PageSpeak(text, pageLanguage);
}

void SetSpeechLanguage(const char* language) {
    pageLanguage = std::strcmp(language, "cs") == 0 ? "cs-CZ" : nullptr;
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

// The language the voice was last chosen for, and the one wanted: a voice is looked for only
// when they differ.
static std::string voiceLanguage = "en";
static std::string wantedLanguage = "en";

// Czech's language id, as SAPI's voices list theirs (in hex, without a leading 0x).
static const wchar_t* const CZECH_VOICES = L"Language=405";

// The installed voice of the wanted language, or the user's default voice where there is none
// (or the language is English, which the default voice speaks as today).
static void ChooseVoice(ISpVoice* speaker) {
    voiceLanguage = wantedLanguage;
    ISpObjectToken* chosen = nullptr;
    if (voiceLanguage == "cs") {
        ISpObjectTokenCategory* category = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                       IID_ISpObjectTokenCategory, reinterpret_cast<void**>(&category)))) {
            IEnumSpObjectTokens* voices = nullptr;
            if (SUCCEEDED(category->SetId(SPCAT_VOICES, FALSE)) &&
                SUCCEEDED(category->EnumTokens(CZECH_VOICES, nullptr, &voices))) {
                if (voices->Next(1, &chosen, nullptr) != S_OK) chosen = nullptr;
                voices->Release();
            }
            category->Release();
        }
    }
    speaker->SetVoice(chosen);  // none: the default voice
    if (chosen != nullptr) chosen->Release();
}

void SetSpeechLanguage(const char* language) { wantedLanguage = language; }

void Speak(const char* text) {
    ISpVoice* speaker = Voice();
    if (speaker == nullptr) return;
    if (voiceLanguage != wantedLanguage) ChooseVoice(speaker);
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
#include <signal.h>

#include <atomic>
#include <chrono>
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
// How long the first question whether speech is there waits for the service to answer. One
// that is running answers at once, and one that cannot be started fails at once; one still
// starting is taken as there, and said to be missing later if it never comes.
static constexpr auto FIRST_ANSWER_WAIT = std::chrono::milliseconds(1000);

struct SPDConnection;
using SpdOpen = SPDConnection* (*)(const char*, const char*, const char*, int);
using SpdSay = int (*)(SPDConnection*, int, const char*);
using SpdCancel = int (*)(SPDConnection*);
using SpdSetLanguage = int (*)(SPDConnection*, const char*);
using SpdClose = void (*)(SPDConnection*);

static SpdOpen spdOpen = nullptr;
static SpdSay spdSay = nullptr;
static SpdCancel spdCancel = nullptr;
static SpdSetLanguage spdSetLanguage = nullptr;
static SpdClose spdClose = nullptr;
static bool libraryTried = false;
static std::atomic<bool> serviceFailed{false};

// One slot between the game and the speaking thread: the newest text replaces one not yet
// taken, beside the language to say it in. It is never destroyed, as the thread may still
// wait on it while the program ends.
struct Mailbox {
    std::mutex lock;
    std::condition_variable filled;
    std::condition_variable answered;
    std::string text;
    bool full = false;
    std::string language;
    bool connected = false;
};
static Mailbox* mailbox = new Mailbox;
static bool speakingStarted = false;

static bool LoadSpeechLibrary() {
    if (libraryTried) return spdOpen != nullptr;
    libraryTried = true;
    void* library = dlopen(SPEECHD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
        spdOpen = reinterpret_cast<SpdOpen>(dlsym(library, "spd_open"));
        spdSay = reinterpret_cast<SpdSay>(dlsym(library, "spd_say"));
        spdCancel = reinterpret_cast<SpdCancel>(dlsym(library, "spd_cancel"));
        spdSetLanguage = reinterpret_cast<SpdSetLanguage>(dlsym(library, "spd_set_language"));
        spdClose = reinterpret_cast<SpdClose>(dlsym(library, "spd_close"));
    }
    if (spdOpen == nullptr || spdSay == nullptr || spdCancel == nullptr || spdSetLanguage == nullptr ||
        spdClose == nullptr) {
        spdOpen = nullptr;
        std::fprintf(
            stderr, "indebt: speech is unavailable (%s cannot be loaded: is speech-dispatcher installed?).\n",
            SPEECHD_LIBRARY);
        return false;
    }
    return true;
}

// The service is gone for this run: said once on stderr, and to whoever waits for an answer.
static void GiveUp(const char* why) {
    std::fprintf(stderr, "indebt: speech is unavailable (%s).\n", why);
    std::lock_guard<std::mutex> lock(mailbox->lock);
    serviceFailed = true;
    mailbox->answered.notify_all();
}

// The connection's language made the one wanted. A new connection speaks in the voice and
// language the player set for speech-dispatcher, which English leaves as they are ("" is that
// language); another language, or English after it, is asked for.
static void ChooseLanguage(SPDConnection* connection, std::string& language, const std::string& wanted) {
    if (wanted == language || (language.empty() && wanted == "en")) return;
    language = wanted;
    spdSetLanguage(connection, language.c_str());
}

// A new connection, in the language wanted; opening one starts speech-dispatcher where it is
// not running.
static SPDConnection* Connect(std::string& language, const std::string& wanted) {
    language.clear();
    SPDConnection* connection = spdOpen(CLIENT_NAME, "main", nullptr, SPD_MODE_SINGLE);
    if (connection != nullptr) ChooseLanguage(connection, language, wanted);
    return connection;
}

// The speaking thread: connects (which may start the service and take its time), then says
// each text it is handed, cutting off the one before. A text the service does not take is
// tried once more on a new connection, which starts a service that died; if that fails too,
// speech is over for this run. It lives as long as the program.
static void SpeakOnThread() {
    // A write to a service that died must fail, not end the game.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    std::string language;
    std::string wanted;
    {
        std::lock_guard<std::mutex> lock(mailbox->lock);
        wanted = mailbox->language;
    }
    SPDConnection* connection = Connect(language, wanted);
    if (connection == nullptr) {
        GiveUp("speech-dispatcher cannot be reached");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mailbox->lock);
        mailbox->connected = true;
    }
    mailbox->answered.notify_all();
    for (;;) {
        std::string text;
        {
            std::unique_lock<std::mutex> lock(mailbox->lock);
            mailbox->filled.wait(lock, [] { return mailbox->full; });
            text.swap(mailbox->text);
            mailbox->full = false;
            wanted = mailbox->language;
        }
        ChooseLanguage(connection, language, wanted);
        spdCancel(connection);
        if (spdSay(connection, SPD_TEXT, text.c_str()) >= 0) continue;
        spdClose(connection);
        connection = Connect(language, wanted);
        if (connection != nullptr && spdSay(connection, SPD_TEXT, text.c_str()) >= 0) continue;
        if (connection != nullptr) spdClose(connection);
        GiveUp("speech-dispatcher stopped answering");
        return;
    }
}

// The speaking thread, started once; the first time waits a little for the service's answer.
static void StartSpeaking() {
    if (speakingStarted) return;
    speakingStarted = true;
    std::thread(SpeakOnThread).detach();
    std::unique_lock<std::mutex> lock(mailbox->lock);
    mailbox->answered.wait_for(lock, FIRST_ANSWER_WAIT, [] { return mailbox->connected || serviceFailed; });
}

bool IsSpeechAvailable() {
    if (!LoadSpeechLibrary() || serviceFailed) return false;
    StartSpeaking();
    return !serviceFailed;
}

void Speak(const char* text) {
    if (!IsSpeechAvailable()) return;
    {
        std::lock_guard<std::mutex> lock(mailbox->lock);
        mailbox->text = text;
        mailbox->full = true;
    }
    mailbox->filled.notify_one();
}

void SetSpeechLanguage(const char* language) {
    std::lock_guard<std::mutex> lock(mailbox->lock);
    mailbox->language = language;
}
#endif
