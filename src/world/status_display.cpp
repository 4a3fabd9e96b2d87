// The status display: money above debt in a black box anchored to the window's top-right
// corner, rebuilt from the current values every frame, and said whenever they change.
#include <algorithm>
#include <string>

#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/speech.h"
#include "world.h"

static constexpr int MEASURE_FONT_SIZE = 24;
static constexpr int BOX_PADDING = 40;  // black around the text, 20 of it left of the text
static constexpr int TEXT_INSET = 20;
static constexpr float BOX_Y = 20;
static constexpr float BOX_HEIGHT = 60;
static constexpr float MONEY_Y = 24;
static constexpr float DEBT_Y = 48;
static const char* const MONEY_START = N_("money : ");
static const char* const DEBT_START = N_("debt : ");

// The two lines as said: read at the end of the frame, so that money a mini-game moves after
// the display was drawn is said with what moved it.
static std::string StatusLines() {
    return Tr(MONEY_START) + std::to_string(player.cash) + "$\n" + Tr(DEBT_START) +
           std::to_string(player.debt) + "$";
}

void DrawStatusDisplay() {
    // The two lines.
    const std::string debtText = Tr(DEBT_START) + std::to_string(player.debt) + "$";
    const std::string moneyText = Tr(MONEY_START) + std::to_string(player.cash) + "$";
    SayStatus(StatusLines);
    // Measured at the default spacing, though drawn tighter below.
    const int w = std::max(MeasureText(debtText.c_str(), MEASURE_FONT_SIZE),
                           MeasureText(moneyText.c_str(), MEASURE_FONT_SIZE));
    // The box, flush with the right edge.
    const float screenWidth = static_cast<float>(GetScreenWidth());
    DrawRectangleRec(
        Rectangle{screenWidth - (w + BOX_PADDING), BOX_Y, static_cast<float>(w + BOX_PADDING), BOX_HEIGHT},
        BLACK);
    // Money above debt, both starting at the same x.
    const float textX = screenWidth - (w + TEXT_INSET);
    DrawGameText(moneyText.c_str(), Vector2{textX, MONEY_Y}, WHITE);
    DrawGameText(debtText.c_str(), Vector2{textX, DEBT_Y}, WHITE);
}
