// Two sides set up by hand for the manager's, the injuries' and the bullpen's tests: each
// figure slot holds the roster slot of the same number, every figure points at its lineup
// entry, the visitors (side 1) bat, no pad plays, and roster slot 1 and the bullpen slots
// 10..14 of each side are pitchers with entries in the pitcher map.
#pragma once

#include <gtest/gtest.h>

#include "game/league/options.h"
#include "game/play/bullpen.h"
#include "game/play/gamerand.h"
#include "game/play/managertables.h"
#include "playfixture.h"

// Overwrites one packed field in the entry's words; the descriptor f says which one.
inline void SetRating(LineupEntry &e, const StatField &f, uint32_t v) {
    STATS_WriteField(e.words, f, v);
}
// Writes through the figure's lineup pointer, so the change lands in the shared entry of that side
// and slot, not in the figure.
inline void SetRating(FieldPlayer *p, const StatField &f, uint32_t v) {
    SetRating(*p->lineup, f, v);
}
// The code takes bits 13 to 16 and must be 0..15, since it is not masked and a larger one would
// spill into bit 17. Code 1 sets 0x2000.
inline void SetPosition(LineupEntry &e, uint32_t code) {
    e.words[1] = (e.words[1] & ~(15u << 13)) | (code << 13);
}
inline void SetBats(LineupEntry &e, uint32_t bats) {
    e.words[1] = (e.words[1] & ~(3u << 10)) | (bats << 10);
}
// One bit, so left must be 0 or 1; a 2 would set bit 21 instead.
inline void SetThrows(LineupEntry &e, uint32_t left) {
    e.words[1] = (e.words[1] & ~(1u << 20)) | (left << 20);
}

// The first team that manages by a profile.
inline int TeamOfProfile(int profile) {
    // The lowest matching team wins. A profile no team has gives -1, which SetTeams would narrow
    // to 255, so pass one that is in the table.
    for (int t = 0; t < kProfileTeams; ++t)
        if (kProfileOfTeam[t] == profile) return t;
    return -1;
}

inline void SeedGame(uint32_t seed) {
    // The constants keep the state from being all zeros even for seed 0, which gives 0, 17, 99,
    // 0x5555, 7, 0.
    const uint32_t words[6] = {seed * 2654435761u, seed + 17, 99, seed ^ 0x5555u, 7, seed};
    GAME_SetRandState(words);
}

// Five draws ahead without moving the generator.
struct Draws {
    int32_t v[8];
    // Construct it just before the code under test: v[0] is then the value that code's first
    // GAME_Rand returns. The saved state goes back at the end, so looking ahead uses nothing up.
    Draws() {
        uint32_t keep[6];
        GAME_GetRandState(keep);
        for (int32_t &x : v)
            x = GAME_Rand();
        GAME_SetRandState(keep);
    }
};

// Replays the generator from the earlier state until all six words match the present ones; the
// number of steps is the answer, 0 if nothing was drawn. The match itself leaves the generator
// where the caller had it. No match within 0..63 steps gives -1.
inline int32_t DrawsTaken(const uint32_t before[6]) {
    uint32_t now[6], probe[6];
    GAME_GetRandState(now);
    GAME_SetRandState(before);
    for (int n = 0; n < 64; ++n) {
        GAME_GetRandState(probe);
        bool same = true;
        for (int k = 0; k < 6; ++k)
            same = same && probe[k] == now[k];
        if (same) return n;
        GAME_RandNext();
    }
    return -1;
}

class Sides : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        MATCH_UseAreas();
        gGameOptions = GameOptions{};
        gGameOptions.injuries = 4;
        for (int i = 0; i < kFieldPlayers; ++i) {
            FieldPlayer &p = gMatch.players[i];
            // The first kSideSlots figures are side 0 and the rest side 1, so the batting side's
            // slot n is figure kSideSlots + n.
            const int side = i / kSideSlots, slot = i % kSideSlots;
            p.slot = uint8_t(slot);
            p.idWord = uint32_t(slot) | (side ? uint32_t(ID_SIDE) : 0u);
            p.lineup = &gMatch.lineups.entries[side][slot];
        }
        for (int side = 0; side < 2; ++side) {
            // Every slot is cleared before the pitchers get theirs, so a slot outside the list
            // reliably reads as no pitcher.
            for (int slot = 0; slot < kLineupSlots; ++slot)
                gMatch.stats.pitcherIndex[side][slot] = kNoPitcherIndex;
            int index = 0;
            // Indexes run 0..5 in list order: slot 1 gets 0, slot 10 gets 1, slot 14 gets 5.
            for (int slot : {1, 10, 11, 12, 13, 14}) {
                SetPosition(gMatch.lineups.entries[side][slot], 1);
                gMatch.stats.pitcherIndex[side][slot] = uint8_t(index++);
            }
            gMatch.lineups.lineupCount[side] = 20;
        }
        for (uint8_t &s : gMatch.stats.padSide)
            s = PADSIDE_NONE;
        SetTeams(TeamOfProfile(0));
        gMatch.battingSideNo = 1;
        // With side 1 batting, the pitcher and catcher come from side 0, the low figures.
        gMatch.figPitcher = &gMatch.players[SLOT_PITCHER];
        gMatch.figCatcher = &gMatch.players[SLOT_CATCHER];
        gMatch.figBatter = Batter();
        gMatch.onDeck = &gMatch.players[kSideSlots + 4];
        gMatch.inning = 1;
        gMatch.innings = 9;
        SeedGame(1);
    }
    void TearDown() override { StopPlayFixture(); }

    static void SetTeams(int team) {
        gMatch.stats.sideTeam[0] = gMatch.stats.sideTeam[1] = uint8_t(team);
    }
    static FieldPlayer *Batter() { return &gMatch.players[kSideSlots + 3]; }
    // A batting-side figure (slots 5, 6, 7) as the runner on a base.
    static FieldPlayer *PutRunner(int base) {
        // Base 1 takes slot 5 and base 3 slot 7, clear of the batter in slot 3 and the man on deck
        // in slot 4. Pass 1..3 only.
        FieldPlayer *r = &gMatch.players[kSideSlots + 4 + base];
        r->curBase = uint8_t(base);
        gMatch.runners[base] = r;
        return r;
    }
    static void Score(int home, int visitors) {
        gMatch.tally[0][TALLY_RUNS] = uint8_t(home);
        gMatch.tally[1][TALLY_RUNS] = uint8_t(visitors);
    }
    static void Count(int balls, int strikes, int outs) {
        gMatch.balls = uint8_t(balls);
        gMatch.strikes = uint8_t(strikes);
        gMatch.outs = uint8_t(outs);
    }
    static GameRatings &Ratings(int side, int slot) { return *PITCH_RatingsOf(side, slot); }
    // Credits a pitcher's game record directly.
    static void SetPitching(int side, int slot, int stat, uint32_t value) {
        // The slot must be 1 or 10..14; others hold kNoPitcherIndex, which is no place in the
        // pitchers array.
        const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
        STATS_SetPitchingField(gMatch.stats.pitchers[side][index].rec[0], stat, value);
    }
    static uint32_t Pitching(int side, int slot, int stat) {
        const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
        return STATS_PitchingField(gMatch.stats.pitchers[side][index].rec[0], stat);
    }
};
