// The texts and tables the overlay boxes show, worked out from the game state apart from the
// drawing: the inning's ordinal and the line score's rows.
#pragma once

#include <cstddef>
#include <cstdint>

// "1ST", "2ND", "3RD", "4th", "11th", "21ST": the tens digit 1 always takes "th".
void OVERLAY_OrdinalText(char *out, size_t size, int32_t n);

// The pause menu's line score: nine innings ending at the current one (or the first nine),
// then runs, hits and errors. -1 where a side has not batted in that inning yet.
constexpr int kLineScoreColumns = 12;
struct OverlayLineScore {
    char labels[kLineScoreColumns][4];
    int32_t values[2][kLineScoreColumns]; // side 0 the home team
};
// Filled when the pause menu opens.
void OVERLAY_PrepareLineScore();
const OverlayLineScore &OVERLAY_LineScore();
