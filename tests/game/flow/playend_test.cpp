// Balls in play fielded by a person who presses nothing once the ball is hit: league games
// without display played through the frame loop, the keyboard's pad on the home side (it fields
// first and pitches as a hand does: Ctrl chooses the fast ball, Ctrl again throws it to the
// middle), its batter taking every pitch in the other halves. Every play must end by itself:
// nothing on the field stands still longer than five seconds (a pad holder's throw window, 180
// steps after which the computer throws for him, and the wind-up take under four) and the play
// is over within a minute. Where the person fields by hand (All-Star, no automatic fielding)
// a ball lying beside his standing fielder waits on him: the screen must then tell him which
// fielder is his and what to press, and never ask it while the computer runs his fielder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
#include "lib/sys/keyinput.h"

namespace {

constexpr uint8_t kCtrl = 29;
constexpr int kStillBound = 300; // steps
constexpr int kPlayBound = 3600; // steps
constexpr int kPlaysAGame = 30;

struct PlayWatch {
    int lastPhase = -1;
    int setupSteps = 0; // steps of the current pitch set-up
    int playSteps = -1; // steps since the contact, -1 outside a ball in play
    int plays = 0;
    int still = 0; // steps with nothing moved
    uint64_t lastSign = 0;
    int longestPlay = 0, longestStill = 0;
    std::string stall; // what stood still, as first found
    int steps = 0;
    bool personFields = false;            // a stall is the person's to end: the game stops there
    int runPrompts = 0, throwPrompts = 0; // steps each prompt was up
    std::string wrongPrompt;              // a prompt up where it should not be, as first found
    int stalls = 0;                       // plays that stood still waiting on the person
    std::string stallPrompt;              // the prompt's text as the first stall found it
    int chaserWaits = 0;    // steps pad 0's chaser has stood with the ball loose on the ground
    int padX = 0, padZ = 0; // where he stood
};
PlayWatch gPlay;

// The pitch box's keys: Ctrl held six steps chooses, let go six, held eight throws.
bool PitchKeyDown(int step) {
    return (step >= 10 && step < 16) || (step >= 22 && step < 30);
}

int SlotOf(const FieldPlayer *f) {
    return f ? int(f->slot) : -1;
}

// The ball's and every figure's place, folded.
uint64_t Places() {
    const FieldPoint &b = gMatch.ball.ballPos;
    uint64_t sign = uint64_t(uint32_t(b.x)) * 31 + uint64_t(uint32_t(b.y)) * 131 + uint32_t(b.z);
    for (const FieldPlayer &f : gMatch.players)
        sign = sign * 1000003 + uint64_t(uint32_t(f.posX)) * 7 + uint32_t(f.posZ);
    return sign;
}

std::string Stall(const char *what) {
    char text[320];
    const FieldPlayer *h = gMatch.ballHolder, *padFigure = gMatch.pads[0].figure;
    const BallState &b = gMatch.ball;
    std::snprintf(text, sizeof text,
                  "%s in %s after %d steps: holder %d, pad 0's figure %d at %d %d, ball at %d %d "
                  "%d moving %d bounces %d, throw base %d window %d, outs %d",
                  what, FLOW_PhaseName(gMatch.phaseNumber), gPlay.playSteps, SlotOf(h),
                  SlotOf(padFigure), padFigure ? int(padFigure->posX) : 0,
                  padFigure ? int(padFigure->posZ) : 0, int(b.ballPos.x), int(b.ballPos.y),
                  int(b.ballPos.z), int(b.moving), int(b.bounces), int(gMatch.play.throwBase),
                  int(gMatch.play.throwWindow), int(gMatch.outs));
    return text;
}

// The fielder prompt: up only while the ball is loose or held by the pad's fielder, and the run
// prompt only where the computer leaves the fielding to the person.
void WatchPrompt() {
    PlayWatch &w = gPlay;
    const FielderPrompt p = OVERLAY_FielderPrompt();
    // A person's chaser standing by a ball on the ground is told within three seconds.
    const FieldPlayer *chaser = gMatch.pads[0].figure;
    const bool waits = chaser && chaser == gMatch.jobChaser &&
                       gMatch.phaseNumber == PHASE_BALLISLOOSE && !gMatch.ballHolder &&
                       !gMatch.ball.notLanded && chaser->posX == w.padX && chaser->posZ == w.padZ;
    w.chaserWaits = waits ? w.chaserWaits + 1 : 0;
    if (chaser) w.padX = chaser->posX, w.padZ = chaser->posZ;
    if (w.personFields && w.chaserWaits > 180 && p.kind != FIELDERPROMPT_RUN &&
        w.wrongPrompt.empty())
        w.wrongPrompt = Stall("no run prompt");
    if (p.kind == FIELDERPROMPT_NONE) return;
    const FieldPlayer *h = gMatch.ballHolder;
    const FieldPlayer *f = p.pad >= 0 ? gMatch.pads[p.pad].figure : nullptr;
    if (p.kind == FIELDERPROMPT_RUN) {
        ++w.runPrompts;
        if (w.wrongPrompt.empty() && (!w.personFields || h || !f || f->slot != p.slot))
            w.wrongPrompt = Stall("run prompt");
    } else {
        ++w.throwPrompts;
        if (w.wrongPrompt.empty() && (!h || h != f || h->slot != p.slot))
            w.wrongPrompt = Stall("throw prompt");
    }
}

void Watch() {
    PlayWatch &w = gPlay;
    WatchPrompt();
    const int phase = gMatch.phaseNumber;
    const PadRecord *pad = &gMatch.pads[0];
    if (phase == PHASE_PITCHSETUP) {
        w.setupSteps = w.lastPhase == PHASE_PITCHSETUP ? w.setupSteps + 1 : 0;
        const bool padPitcher = gMatch.figPitcher && gMatch.figPitcher->pad == pad;
        keydowntable[kCtrl].store(padPitcher && PitchKeyDown(w.setupSteps) ? 1 : 0);
    } else {
        keydowntable[kCtrl].store(0);
    }
    const bool padFields = gMatch.stats.padSide[0] != gMatch.battingSideNo;
    const bool live = phase >= PHASE_CONTACTMADE && phase <= PHASE_GOTBALL;
    if (phase == PHASE_CONTACTMADE && w.lastPhase != PHASE_CONTACTMADE && padFields) {
        w.playSteps = 0;
        w.still = 0;
        w.lastSign = Places();
        ++w.plays;
    } else if (w.playSteps >= 0 && live) {
        ++w.playSteps;
        const uint64_t sign = Places();
        w.still = sign == w.lastSign ? w.still + 1 : 0;
        w.lastSign = sign;
        w.longestPlay = std::max(w.longestPlay, w.playSteps);
        w.longestStill = std::max(w.longestStill, w.still);
        if (w.personFields && w.still > kStillBound) {
            // The play waits on the person: the prompt must be up, and the game ends here.
            char text[64];
            OVERLAY_FielderPromptText(text, sizeof text);
            if (!w.stalls++) w.stallPrompt = text;
            gMatch.endCode = ENDCODE_ABANDONED;
        }
        if (w.stall.empty() && w.still > kStillBound && !w.personFields)
            w.stall = Stall("nothing moved");
        if (w.stall.empty() && w.playSteps > kPlayBound) w.stall = Stall("no end");
        if (!w.stall.empty()) gMatch.endCode = ENDCODE_ABANDONED;
    } else {
        w.playSteps = -1;
    }
    w.lastPhase = phase;
    if (++w.steps > 600000 || w.plays > kPlaysAGame) gMatch.endCode = ENDCODE_ABANDONED;
}

using PlayEnds = KeyboardLeagueGames;

} // namespace

TEST_F(PlayEnds, EveryBallInPlayFieldedByAPersonWhoPressesNothingEndsByItself) {
    // At the Rookie level the computer runs the person's fielder while his stick is left alone;
    // at the hardest (All-Star) it does so only with the automatic fielding on. Without it the
    // All-Star fields by hand: a play may wait on him, and each game ends at its first such wait.
    const struct {
        uint8_t kind, autoFielding;
        int games;
    } cases[] = {{0, 0, 12}, {2, 1, 4}, {2, 0, 6}};
    int waits = 0, throwPrompts = 0;
    for (const auto &c : cases) {
        for (int game = 0; game < c.games; ++game) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + " automatic fielding " +
                         std::to_string(c.autoFielding) + " game " + std::to_string(game));
            SetUpFreshClubGame(game + 3);
            gMatch.stats.padSide[0] = 0;
            CTRL_SetKind(&gMatch.pads[0], c.kind);
            gGameOptions.autoFielding = c.autoFielding;
            gPlay = PlayWatch{};
            gPlay.personFields = c.kind != 0 && !c.autoFielding;
            gStepObserver = Watch;
            GAME_FrameLoop(0);
            gStepObserver = nullptr;
            std::printf("kind %d automatic fielding %d game %d: %d plays, the longest %d steps, "
                        "%d steps still at most; prompts up %d steps (run) %d (throw); %s\n",
                        c.kind, c.autoFielding, game, gPlay.plays, gPlay.longestPlay,
                        gPlay.longestStill, gPlay.runPrompts, gPlay.throwPrompts,
                        gPlay.stalls ? gPlay.stallPrompt.c_str() : "no wait");
            EXPECT_TRUE(gPlay.stall.empty()) << gPlay.stall;
            EXPECT_TRUE(gPlay.wrongPrompt.empty()) << gPlay.wrongPrompt;
            throwPrompts += gPlay.throwPrompts;
            if (gPlay.stalls) {
                // The keyboard's labels, after the code of the fielder it marks.
                const std::string &t = gPlay.stallPrompt;
                EXPECT_NE(t.find(": RUN TO THE BALL - ARROWS"), std::string::npos) << t;
                ++waits;
            } else {
                EXPECT_GT(gPlay.plays, 10) << "balls in play fielded by the keyboard's side";
            }
        }
    }
    EXPECT_GT(waits, 0) << "no play waited on the All-Star who fields by hand";
    EXPECT_GT(throwPrompts, 0) << "no pad holder was told to throw";
}
