// The first-run question in the game's own window, for a machine that cannot show the system's
// box: the same caption and text, "Yes" and "No" as the game's buttons. Return answers Yes, as
// in the box; closing the window answers No. Start-up runs it frame by frame until answered.
#include "platform/platform.h"
#include "pointer.h"
#include "warning.h"

static constexpr int LEFT = 248;  // the caption, the text and the buttons share this edge
static constexpr int CAPTION_Y = 80;
static constexpr int CAPTION_SIZE = 40;
static constexpr Rectangle CAPTION_RULE = {LEFT, 132, 784, 2};  // as wide as the widest line
static constexpr int TEXT_Y = 170;
static constexpr int QUESTION_SIZE = 20;
static constexpr Rectangle YES_BUTTON = {LEFT, 600, 120, 40};
static constexpr Rectangle NO_BUTTON = {LEFT + 140, 600, 120, 40};

WarningAnswer UpdateDrawWarningWindow() {
    BeginDrawing();
    ClearBackground(BLACK);

    // The question, as the box words it.
    DrawText(WARNING_CAPTION, LEFT, CAPTION_Y, CAPTION_SIZE, YELLOW);
    DrawRectangleRec(CAPTION_RULE, YELLOW);
    DrawText(WARNING_TEXT, LEFT, TEXT_Y, QUESTION_SIZE, WHITE);

    // Both buttons every frame; they fire on release.
    const bool yes = GuiButton(YES_BUTTON, "Yes");
    const bool no = GuiButton(NO_BUTTON, "No");

    // Closing the window is a No, whatever else came in the same frame.
    WarningAnswer answer = ASKING;
    if (WindowShouldClose() || no) {
        answer = NO;
    } else if (yes || IsKeyPressed(KEY_ENTER)) {
        answer = YES;
    }

    DrawGamePointer();
    EndDrawing();
    return answer;
}
