#include "game/ingame/overlayboxes.h"

#include "game/play/matchstate.h"
#include "lib/sys/util.h"

namespace {
OverlayLineScore gLineScore;
constexpr int kShownInnings = 9;
constexpr int kLastFirstShown = 16; // so the last column stays within the 25 kept innings
} // namespace

void OVERLAY_OrdinalText(char *out, size_t size, int32_t n) {
    const int32_t units = n % 10, tens = (n / 10) % 10;
    const char *suffix = "th";
    if (tens != 1) {
        if (units == 1) suffix = "ST";
        if (units == 2) suffix = "ND";
        if (units == 3) suffix = "RD";
    }
    strprintf(out, size, "%d%s", n, suffix);
}

void OVERLAY_PrepareLineScore() {
    const int32_t inning = gMatch.inning;
    int32_t first = inning - kShownInnings;
    if (first < 0) first = 0;
    if (first > kLastFirstShown) first = kLastFirstShown;
    for (int k = 0; k < kShownInnings; ++k) {
        const int32_t i = first + k; // 0-based inning of the column
        strprintf(gLineScore.labels[k], "%d", i + 1);
        const bool reached = i < inning;
        const bool homeBatted = reached && !(i + 1 == inning && gMatch.battingSideNo == 1);
        gLineScore.values[0][k] = homeBatted ? gMatch.lineScore[0][i] : -1;
        gLineScore.values[1][k] = reached ? gMatch.lineScore[1][i] : -1;
    }
    const char *totals[3] = {"R", "H", "E"};
    const int tally[3] = {TALLY_RUNS, TALLY_HITS, TALLY_ERRORS};
    for (int t = 0; t < 3; ++t) {
        strprintf(gLineScore.labels[kShownInnings + t], "%s", totals[t]);
        for (int side = 0; side < 2; ++side)
            gLineScore.values[side][kShownInnings + t] = gMatch.tally[side][tally[t]];
    }
}

const OverlayLineScore &OVERLAY_LineScore() {
    return gLineScore;
}
