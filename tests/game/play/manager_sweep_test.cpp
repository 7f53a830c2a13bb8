// The computer manager over 100,000 seeded game situations: how often each decision says yes,
// for the whole-game calibration. The situations are drawn to look like innings of a game (the
// pitch count and the starter's outs grow with the inning, relievers pitch late).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "game/play/manager.h"
#include "sidesfixture.h"

namespace {

// Counts how often a decision was really weighed and how often it said yes. The caller picks the
// divisor, so one tally serves two rates: 3 yes answers from 50 weighed among 200 situations read
// as 1.5 or as 6 percent. A divisor of 0 gives 0.
struct Tally {
    int asked = 0, yes = 0;
    void Add(bool considered, int32_t answer) {
        asked += considered;
        yes += answer;
    }
    double Rate(int of) const { return of ? 100.0 * yes / of : 0.0; }
};

class ManagerSweep : public Sides {
protected:
    // Situations come from this generator and not from the game's, so a decision that takes more
    // or fewer draws leaves the following situations as they were. The fixed seed repeats the same
    // sweep on each run.
    std::mt19937 rng{20240601};
    int Roll(int n) { return int(rng() % uint32_t(n)); }
    bool Chance(int percent) { return Roll(100) < percent; }
    void RandomRatings(LineupEntry &e) {
        for (const StatField *f :
             {&kLineupSwingQuality, &kLineupContact, &kLineupPower, &kLineupSpeed, &kLineupArm})
            SetRating(e, *f, uint32_t(Roll(8)));
        SetBats(e, uint32_t(Roll(3)));
        SetThrows(e, uint32_t(Roll(4) == 0));
    }
    // One situation; answers the inning.
    int Situation(int profileTeam) {
        SetTeams(profileTeam);
        const int inning = Chance(8) ? 10 + Roll(3) : 1 + Roll(9);
        gMatch.inning = uint8_t(inning);
        Count(Roll(4), Roll(3), Roll(3));
        // Each base is filled on its own at 30 percent. An empty one is set to null, which also
        // removes the runner of the situation before.
        for (int base = 1; base <= 3; ++base)
            gMatch.runners[base] = Chance(30) ? PutRunner(base) : nullptr;
        RandomRatings(*Batter()->lineup);
        RandomRatings(*gMatch.onDeck->lineup);
        RandomRatings(*gMatch.figCatcher->lineup);
        RandomRatings(*gMatch.figPitcher->lineup);
        // Entry 15 of the batting side is the pinch hitter the sweep later asks about.
        RandomRatings(gMatch.lineups.entries[1][15]);
        for (int base = 1; base <= 3; ++base)
            if (gMatch.runners[base]) RandomRatings(*gMatch.runners[base]->lineup);
        gMatch.batter.side = uint8_t(Roll(2));
        // Each side has 0 to 3 runs through the fourth inning and 0 to 7 from the fifth on.
        Score(Roll(4) + Roll(5) * (inning > 4), Roll(4) + Roll(5) * (inning > 4));
        gMatch.halfInningRuns = uint8_t(Chance(65) ? 0 : 1 + Roll(3));
        // In inning 6 this gives 0 to 6 plus 0 to 5 hits, so 11 at most.
        gMatch.tally[1][TALLY_HITS] = uint8_t(Roll(inning + 1) + (inning > 2 ? Roll(inning) : 0));
        // The starter through the middle innings, relievers after.
        const bool starter = inning <= 5 || (inning <= 7 && Chance(50));
        STATS_WriteField(Ratings(0, 1).words, kRatingsRole, starter ? 1u : 2u + uint32_t(Roll(2)));
        // A starter has pitched the whole game so far: in inning 6 with one out, 3 * 5 + 1 = 16
        // outs and thus 80 to 104 pitches. A reliever has 0 to 6 outs whatever the inning.
        const int outs = starter ? 3 * (inning - 1) + gMatch.outs : Roll(7);
        SetPitching(0, 1, PIT_OUTS, uint32_t(outs));
        gMatch.pitchCount[0] = uint16_t(starter ? 5 * outs + Roll(25) : 5 * outs + Roll(10));
        gMatch.hitsAllowed[0] = uint8_t(starter ? gMatch.tally[1][TALLY_HITS] : Roll(4));
        return inning;
    }
};

TEST_F(ManagerSweep, YesRatesOverSeededSituations) {
    constexpr int kSituations = 100000;
    Tally steal, bunt, hitRun, sacFly, walk, pitchOut, pinch;
    // Indexed by the inning itself, 1 to 12, so element 0 stays empty.
    Tally relief[13], reliefKind[3];
    Tally profileSteal[kProfiles], profileBunt[kProfiles], profileWalk[kProfiles];
    int stealChances = 0;
    for (int i = 0; i < kSituations; ++i) {
        const int team = Roll(36);
        const int inning = Situation(team);
        const int profile = CPU_ProfileOf(team);
        // Seeded once for each situation, and the questions below share the sequence. Moving or
        // adding one that draws can change the answers of those after it.
        SeedGame(uint32_t(i));
        // The runner on first with second open, as the runners ask it.
        if (FieldPlayer *first = gMatch.runners[1]; first && !gMatch.runners[2]) {
            ++stealChances;
            const int32_t yes = CPU_RunnerShouldSteal(first);
            steal.Add(CPU_WeighSteal(first).considered, yes);
            // Passing true counts each chance, weighed or not, so the profile rates are not
            // comparable with the figure in brackets of the summary.
            profileSteal[profile].Add(true, yes);
        }
        const int32_t b = CPU_ShouldSacBunt();
        bunt.Add(CPU_WeighSacBunt().considered, b);
        profileBunt[profile].Add(true, b);
        hitRun.Add(CPU_WeighHitAndRun().considered, CPU_ShouldHitAndRun());
        sacFly.Add(true, CPU_ShouldSacFly());
        const int32_t w = CPU_ShouldWalkIntentionally(gMatch.onDeck);
        walk.Add(CPU_WeighIntentionalWalk(gMatch.onDeck).considered, w);
        profileWalk[profile].Add(true, w);
        pitchOut.Add(CPU_WeighPitchOut().considered, CPU_ShouldPitchOut());
        pinch.Add(CPU_WeighPinchHit(15).considered, CPU_ShouldPinchHit(15));
        const uint32_t role = RATINGS_Role(Ratings(0, 1));
        const int32_t r = CPU_ShouldRelieve();
        relief[std::min(inning, 12)].Add(CPU_WeighRelieve().considered, r);
        reliefKind[role == 1 ? 0 : role == 2 ? 1 : 2].Add(CPU_WeighRelieve().considered, r);
    }
    std::printf("  %d situations; yes per 100 situations (and per 100 where the decision "
                "weighs)\n",
                kSituations);
    // The first rate divides by the count passed in, the second by the situations where the
    // decision weighed. The relief rows pass their own asked count, so both come out equal there.
    auto line = [&](const char *name, const Tally &t, int of) {
        std::printf("  %-28s %6.2f  (%6.2f of %d)\n", name, t.Rate(of), t.Rate(t.asked), t.asked);
    };
    line("steal, runner on first", steal, stealChances);
    line("sacrifice bunt", bunt, kSituations);
    line("hit-and-run", hitRun, kSituations);
    line("sacrifice fly", sacFly, kSituations);
    line("intentional walk", walk, kSituations);
    line("pitch-out", pitchOut, kSituations);
    line("pinch hitter", pinch, kSituations);
    line("relief, starter", reliefKind[0], reliefKind[0].asked);
    line("relief, reliever", reliefKind[1], reliefKind[1].asked);
    line("relief, other", reliefKind[2], reliefKind[2].asked);
    std::printf("  relief by inning (yes per 100 situations of the inning that weigh):\n   ");
    for (int inning = 1; inning <= 12; ++inning)
        std::printf(" %d:%.1f", inning, relief[inning].Rate(relief[inning].asked));
    std::printf("\n  by profile (steal / bunt / walk per 100):\n");
    for (int p = 0; p < kProfiles; ++p)
        std::printf("    %2d %5.1f %5.1f %5.2f%s", p, profileSteal[p].Rate(profileSteal[p].asked),
                    profileBunt[p].Rate(profileBunt[p].asked),
                    profileWalk[p].Rate(profileWalk[p].asked), p % 5 == 4 ? "\n" : "");

    // Broad sanity only: each decision happens, none runs away, the late innings relieve more.
    EXPECT_GT(steal.yes, 0);
    EXPECT_LT(steal.Rate(stealChances), 40.0);
    EXPECT_GT(bunt.yes, 0);
    EXPECT_LT(bunt.Rate(kSituations), 15.0);
    EXPECT_GT(walk.yes, 0);
    EXPECT_LT(walk.Rate(kSituations), 5.0);
    // Situation puts a starter on the mound throughout inning 2 and a reliever throughout inning
    // 8, so this compares the two roles as well as the innings.
    EXPECT_GT(relief[8].Rate(relief[8].asked), relief[2].Rate(relief[2].asked));
}

} // namespace
