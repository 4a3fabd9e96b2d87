// Speech: what a frame has to say is gathered while it runs and said as one utterance, so the
// newest always cuts off what is still being said. It waits one frame and takes that frame's
// along: a screen opened by a click shows what is under the pointer only from its next frame,
// which would otherwise cut off the screen's name at once. What stays the same from frame to
// frame (the screen, the money, the thing under the pointer) is said only when it changes.
#include "speech.h"

#include <cstring>

#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"

static const char* const SPEECH_ON_TEXT = N_("speech on.");
static const char* const SPEECH_OFF_TEXT = N_("speech off.");
static const char* const SPEECH_UNAVAILABLE_TEXT = N_("speech is not available.");
static const char* const SENTENCE_ENDS = ".!?:";

bool speechOn = false;

// What this frame gave, and what was last said of the things that last across frames.
static std::string frameTexts;
static std::string frameScreen;
static std::string (*frameStatus)() = nullptr;
static std::string frameLabel;
static std::string waiting;  // the last frame's, said with this frame's
static std::string saidScreen;
static std::string saidStatus;
static std::string saidLabel;
static std::string speechLanguage;  // the language the platform was last told to speak in

// Each line becomes a sentence of its own, so that the voice pauses where the screen breaks
// a line, and pieces said one after another never run together.
static void AppendSentences(std::string& said, const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (!said.empty()) said += ' ';
        said += line;
        if (std::strchr(SENTENCE_ENDS, line.back()) == nullptr) said += '.';
    }
}

// Only the lines that differ from what was said before, line by line: money that changes
// leaves the debt unsaid.
static void AppendChangedLines(std::string& said, const std::string& text, const std::string& before) {
    size_t start = 0;
    size_t beforeStart = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t beforeEnd = before.find('\n', beforeStart);
        if (beforeEnd == std::string::npos) beforeEnd = before.size();
        const std::string line = text.substr(start, end - start);
        if (beforeStart > before.size() || line != before.substr(beforeStart, beforeEnd - beforeStart))
            AppendSentences(said, line);
        start = end + 1;
        beforeStart = beforeEnd + 1;
    }
}

// Whatever was said of the screen, the money and the pointer is forgotten, so that it is all
// said anew: on turning speech on, the player hears where they are.
static void ForgetWhatWasSaid() {
    saidScreen.clear();
    saidStatus.clear();
    saidLabel.clear();
}

// Said aloud in the game's language: a change of it is passed on before the next text.
static void SayAloud(const char* text) {
    const char* language = LanguageCode();
    if (speechLanguage != language) {
        speechLanguage = language;
        SetSpeechLanguage(language);
    }
    Speak(text);
}

void ToggleSpeech() {
    // Turning it on where there is no speech service only says so.
    if (!speechOn && !IsSpeechAvailable()) {
        PushNotification(Tr(SPEECH_UNAVAILABLE_TEXT));
        return;
    }
    speechOn = !speechOn;
    KeepSpeechSetting();
    if (speechOn) {
        ForgetWhatWasSaid();
        PushNotification(Tr(SPEECH_ON_TEXT));
        return;
    }
    // Off: the last thing said aloud, cutting off anything still going on.
    PushNotification(Tr(SPEECH_OFF_TEXT));
    frameTexts.clear();
    waiting.clear();
    SayAloud(Tr(SPEECH_OFF_TEXT));
}

void HandleSpeechKey() {
    if (IsKeyPressed(KEY_V)) ToggleSpeech();
}

void SayText(const std::string& text) {
    if (speechOn) AppendSentences(frameTexts, text);
}

void SayScreen(const std::string& text) { frameScreen = text; }

void SayStatus(std::string (*lines)()) { frameStatus = lines; }

void SayPointerOn(const char* label) { frameLabel = label; }

bool SpokenButton(Rectangle bounds, const char* text) {
    if (CheckCollisionPointRec(GetMousePosition(), bounds)) SayPointerOn(text);
    return GuiButton(bounds, text);
}

void SpeakFrame() {
    // A speech service that stopped answering is said once, and speech is off for this run;
    // the setting stays as the player left it, for a run where the service is back.
    if (speechOn && !IsSpeechAvailable()) {
        speechOn = false;
        waiting.clear();
        PushNotification(Tr(SPEECH_UNAVAILABLE_TEXT));
    }

    // A new screen: its name, and then the thing under the pointer counts as newly arrived on.
    std::string said = std::move(frameTexts);
    const bool arrived = frameScreen != saidScreen;
    if (arrived) {
        AppendSentences(said, frameScreen);
        saidScreen = frameScreen;
        saidLabel.clear();
    }

    // The money and debt: what changed of them. Shown for the first time they wait for the
    // screen's name (the intro's last frame shows them over its text).
    const std::string status = frameStatus != nullptr ? frameStatus() : std::string();
    if (status != saidStatus && (arrived || !saidStatus.empty() || status.empty())) {
        AppendChangedLines(said, status, saidStatus);
        saidStatus = status;
    }

    // What the pointer is on, unless it stays there or the frame's click hid the label.
    const bool clicked = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    if (frameLabel != saidLabel && !(clicked && frameLabel.empty())) {
        AppendSentences(said, frameLabel);
        saidLabel = frameLabel;
    }
    frameTexts.clear();
    frameScreen.clear();
    frameStatus = nullptr;
    frameLabel.clear();
    if (!speechOn) return;

    // Said with the frame before's, or kept for the next.
    if (waiting.empty()) {
        waiting = std::move(said);
        return;
    }
    if (!said.empty()) waiting += ' ' + said;
    SayAloud(waiting.c_str());
    waiting.clear();
}

void ResetSpeech() {
    speechOn = false;
    frameTexts.clear();
    frameScreen.clear();
    frameStatus = nullptr;
    frameLabel.clear();
    waiting.clear();
    speechLanguage.clear();
    ForgetWhatWasSaid();
}
