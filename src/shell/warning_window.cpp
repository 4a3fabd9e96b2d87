// The first-run question in the game's own window, for a machine that cannot show the system's
// box: the same caption and text, "Yes" and "No" as the game's buttons, "Yes" lit from the
// start. Return answers the button that is lit (the pointer on it, as Tab puts it there), and
// Yes when neither is, as in the box; Esc and closing the window answer No. Start-up runs it frame by frame
// until answered. With speech on (or turned on here with V) the question and the buttons are said too.
#include <string>

#include "platform/platform.h"
#include "pointer.h"
#include "shell/language.h"
#include "speech.h"
#include "warning.h"

static constexpr int LEFT = 248;  // the caption, the text and the buttons share this edge
static constexpr int CAPTION_Y = 80;
static constexpr int CAPTION_SIZE = 40;
static constexpr Rectangle CAPTION_RULE = {LEFT, 132, 784, 2};  // as wide as the widest line
static constexpr int TEXT_Y = 170;
static constexpr int QUESTION_SIZE = 20;
static constexpr Rectangle YES_BUTTON = {LEFT, 600, 120, 40};
static constexpr Rectangle NO_BUTTON = {LEFT + 140, 600, 120, 40};

void LightYes() { PutPointerOn(YES_BUTTON); }

WarningAnswer UpdateDrawWarningWindow() {
    BeginDrawing();
    ClearBackground(BLACK);

    // The question, as the box words it.
    DrawText(WARNING_CAPTION, LEFT, CAPTION_Y, CAPTION_SIZE, YELLOW);
    DrawRectangleRec(CAPTION_RULE, YELLOW);
    DrawText(WARNING_TEXT, LEFT, TEXT_Y, QUESTION_SIZE, WHITE);
    SayScreen(std::string(WARNING_CAPTION) + "\n" + WARNING_TEXT);

    // Both buttons every frame; they fire on release.
    const bool yes = SpokenButton(YES_BUTTON, Tr("Yes"));
    const bool no = SpokenButton(NO_BUTTON, Tr("No"));

    // Closing the window or Esc is a No, whatever else came in the same frame.
    const bool noLit = CheckCollisionPointRec(GetMousePosition(), NO_BUTTON);
    const bool enter = IsKeyPressed(KEY_ENTER);
    WarningAnswer answer = ASKING;
    if (WindowShouldClose() || IsKeyPressed(KEY_ESCAPE) || no || (enter && noLit)) {
        answer = NO;
    } else if (yes || enter) {
        answer = YES;
    }

    // V, then what the frame has to say.
    HandleSpeechKey();
    SpeakFrame();

    DrawGamePointer();
    EndDrawing();
    return answer;
}
