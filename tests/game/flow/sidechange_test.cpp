// The keyboard's side across changes of sides, in league games without display played through
// the frame loop: whenever its side takes the field the keyboard's pad has the pitcher for
// every pitch of the half-inning (the first included), and whenever its side bats the pad has
// the batter. The pad pitches as a hand does (Ctrl chooses the plain pitch, Ctrl again throws);
// its batter takes every pitch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "lib/sys/keyinput.h"

namespace {

constexpr uint8_t kCtrl = 29;

// One pitch as it went: the half-inning and who had the pitcher and the batter.
struct PitchSeen {
    int inning, battingSide;
    bool padPitches, padBats;
};

struct SideWatch {
    int lastPhase = -1;
    int setupSteps = 0; // steps of the current pitch set-up
    std::vector<PitchSeen> pitches;
    int steps = 0;
};
SideWatch gWatch;

// The pitch box's keys: Ctrl held six steps chooses, let go six, held eight throws.
bool PitchKeyDown(int step) {
    return (step >= 10 && step < 16) || (step >= 22 && step < 30);
}

void Watch() {
    SideWatch &w = gWatch;
    const int phase = gMatch.phaseNumber;
    const PadRecord *pad = &gMatch.pads[0];
    if (phase == PHASE_PITCHSETUP) {
        w.setupSteps = w.lastPhase == PHASE_PITCHSETUP ? w.setupSteps + 1 : 0;
        const bool padPitcher = gMatch.figPitcher && gMatch.figPitcher->pad == pad;
        keydowntable[kCtrl].store(padPitcher && PitchKeyDown(w.setupSteps) ? 1 : 0);
    } else {
        keydowntable[kCtrl].store(0);
    }
    if (w.lastPhase == PHASE_PITCHSETUP && phase == PHASE_SWINGAWAY)
        w.pitches.push_back({gMatch.inning, gMatch.battingSideNo,
                             gMatch.figPitcher && gMatch.figPitcher->pad == pad,
                             gMatch.figBatter && gMatch.figBatter->pad == pad});
    w.lastPhase = phase;
    // Three changes of sides: the bottom of the second has its first pitch.
    if (++w.steps > 400000 ||
        (gMatch.inning == 2 && gMatch.battingSideNo == 0 && !w.pitches.empty() &&
         w.pitches.back().inning == 2 && w.pitches.back().battingSide == 0))
        gMatch.endCode = ENDCODE_ABANDONED;
}

using PadsAtChangeOfSides = KeyboardLeagueGames;

} // namespace

TEST_F(PadsAtChangeOfSides, TheKeyboardPitchesEveryPitchOfItsSidesHalfInningsAndBatsInTheOthers) {
    // The keyboard's side is the home side (it fields first) and the visitors.
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        SetUpFreshClubGame(3);
        gMatch.stats.padSide[0] = uint8_t(side);
        // The pad's fielders chase and throw as the computer's do: this pad's hands are on the
        // pitch box only.
        gGameOptions.autoFielding = 1;
        gWatch = SideWatch{};
        gStepObserver = Watch;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        ASSERT_LT(gWatch.steps, 400000)
            << "held in " << FLOW_PhaseName(gMatch.phaseNumber) << ", inning " << int(gMatch.inning)
            << " batting side " << int(gMatch.battingSideNo);
        int fielded[3] = {}, batted[3] = {};
        for (const PitchSeen &p : gWatch.pitches) {
            const bool keyboardFields = (p.battingSide ? 1 : 0) != side;
            const std::string at = "inning " + std::to_string(p.inning) + " batting side " +
                                   std::to_string(p.battingSide);
            if (keyboardFields) {
                EXPECT_TRUE(p.padPitches) << at;
                ++fielded[p.inning];
            } else {
                EXPECT_TRUE(p.padBats) << at;
                ++batted[p.inning];
            }
        }
        // Both halves of the first inning and of the second were pitched to.
        EXPECT_GT(fielded[1], 0);
        EXPECT_GT(batted[1], 0);
        EXPECT_GT(fielded[2], 0);
        EXPECT_GT(batted[2], 0);
    }
}
