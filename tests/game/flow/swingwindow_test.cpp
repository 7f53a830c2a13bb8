// When a person at the keyboard can meet a pitch: league games without display played through
// the frame loop, the keyboard batting for the visitors. The batter takes the at-bat's first
// pitches and swings at one of them, Ctrl held for six steps (a tenth of a second) from a
// given step after the pitch went (the step the play's trace writes its "pitch" line). Each
// start is played afresh from the game's seeds, so every start meets the same pitch; the starts
// that put the ball in play, fair or foul, make the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "lib/sys/keyinput.h"

namespace {

constexpr uint8_t kCtrl = 29; // the swing
constexpr int kHold = 6;      // steps the key is held

struct SwingRun {
    int pitch = 0; // the pitch of the at-bat swung at (0 the first)
    int start = 0; // the step after the pitch went that the key goes down
    int pitchesGone = 0;
    int sinceRelease = -1; // steps since the swung-at pitch went (-1: not yet)
    int released = -1;     // the step of it the ball left the hand
    int arrived = -1;      // the step of it the ball reached the plate or was met
    bool contact = false;
    int32_t timing = 0; // the swing's
    int32_t ball = 0;   // the ball's place in the bat box then (+1 its front, -1 its back)
    int mph = 0;
    bool done = false;
};
SwingRun gSwing;

void WatchSwing() {
    SwingRun &r = gSwing;
    const int phase = gMatch.phaseNumber;
    static int last = -1;
    if (r.sinceRelease < 0 && last == PHASE_PITCHSETUP && phase == PHASE_SWINGAWAY) {
        if (r.pitchesGone == r.pitch) r.sinceRelease = 0;
        ++r.pitchesGone;
    }
    last = phase;
    if (r.sinceRelease < 0 || r.done) {
        keydowntable[kCtrl].store(0);
        return;
    }
    if (r.released < 0 && gMatch.ball.moving) r.released = r.sinceRelease;
    const bool down = r.sinceRelease >= r.start && r.sinceRelease < r.start + kHold;
    keydowntable[kCtrl].store(down ? 1 : 0);
    if (phase != PHASE_SWINGAWAY) {
        r.contact = phase == PHASE_CONTACTMADE;
        r.timing = gMatch.batter.swingTiming;
        r.ball = 2 * gMatch.batter.contactHalfTiming - 65536;
        r.mph = gMatch.pitch.mph;
        r.arrived = r.sinceRelease;
        r.done = true;
        keydowntable[kCtrl].store(0);
        gMatch.endCode = ENDCODE_ABANDONED;
        return;
    }
    ++r.sinceRelease;
}

class SwingWindow : public KeyboardLeagueGames {
protected:
    static SwingRun Swing(int game, int kind, int pitch, int start) {
        SetUpFreshClubGame(game);
        gMatch.stats.padSide[0] = 1; // the keyboard bats first
        gMatch.pads[0].controlKind = uint8_t(kind);
        gSwing = SwingRun{};
        gSwing.pitch = pitch;
        gSwing.start = start;
        gStepObserver = WatchSwing;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        return gSwing;
    }
};

// The pitches swung at: the game, the pitch of its first at-bat, its speed, and the fewest
// starts that meet it (0: it passes wide of the bat box and none may).
struct PitchCase {
    int game, pitch, mph, least;
};

// clang-format off
constexpr PitchCase kPitches[] = {
    {3, 3, 81, 11}, // through the box's whole depth
    {3, 7, 86, 10},
    {5, 0, 86, 10},
    {3, 4, 80, 11},
    {3, 0, 71, 9},
    {5, 7, 80, 1}, // low: it drops out through the box's floor
    {3, 1, 86, 0}, // wide of the box
};
// clang-format on

} // namespace

TEST_F(SwingWindow, AKeyboardSwingMeetsThePitchInAnUnbrokenRunOfStartsForRookieAndPro) {
    for (const PitchCase &c : kPitches) {
        SCOPED_TRACE("game " + std::to_string(c.game) + " pitch " + std::to_string(c.pitch));
        SwingRun taken[2];
        std::vector<int> starts[2];
        std::vector<int32_t> timings[2];
        std::vector<int32_t> balls[2];
        for (int kind : {0, 1}) {
            SCOPED_TRACE(kind ? "Pro" : "Rookie");
            taken[kind] = Swing(c.game, kind, c.pitch, 1000);
            ASSERT_TRUE(taken[kind].done);
            for (int start = 0; start < taken[kind].arrived; ++start) {
                const SwingRun r = Swing(c.game, kind, c.pitch, start);
                if (!r.contact) continue;
                starts[kind].push_back(start);
                timings[kind].push_back(r.timing);
                balls[kind].push_back(r.ball);
            }
            const std::vector<int> &window = starts[kind];
            if (kind == 1 && taken[1].mph != c.mph) continue; // the pitcher threw Pro another
            EXPECT_EQ(taken[kind].mph, c.mph);
            if (c.least == 0) {
                EXPECT_TRUE(window.empty());
                continue;
            }
            ASSERT_GE(int(window.size()), c.least);
            // One unbroken run of starts, all while the ball is in the air, early swings
            // meeting it early (positive timing) and later ones later.
            EXPECT_EQ(window.back() - window.front() + 1, int(window.size()));
            EXPECT_GT(window.front(), taken[kind].released);
            for (size_t k = 1; k < window.size(); ++k)
                EXPECT_LE(timings[kind][k], timings[kind][k - 1]);
            EXPECT_GT(timings[kind].front(), 0);
            std::printf("  %s, %d mph: starts %d..%d steps after the pitch went (the ball in the "
                        "air from step %d, past the plate at %d): %d ms\n",
                        kind ? "Pro" : "Rookie", c.mph, window.front(), window.back(),
                        taken[kind].released, taken[kind].arrived, int(window.size()) * 1000 / 60);
        }
        // The controller's kind changes how well the ball is met, not whether: Rookie's timing is
        // where the ball was in the box, Pro's that scaled by 1.4.
        for (size_t k = 0; k < timings[0].size(); ++k)
            EXPECT_NEAR(timings[0][k], balls[0][k], 1);
        for (size_t k = 0; k < timings[1].size(); ++k)
            EXPECT_NEAR(timings[1][k], std::clamp(balls[1][k] * 14 / 10, -65536, 65536), 2);
        if (taken[1].mph == taken[0].mph && taken[1].arrived == taken[0].arrived) {
            EXPECT_EQ(starts[1], starts[0]);
        }
    }
}
