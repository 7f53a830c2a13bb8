#include "game/flow/changes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../play/sidesfixture.h"
#include "alignmenttext.h"
#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/substitution.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "game/present/figurebuild.h"

namespace {

std::vector<int> Numbers(const std::string &text) {
    std::string cleaned = text;
    for (char &c : cleaned)
        if ((c < '0' || c > '9') && c != '-') c = ' ';
    std::istringstream in(cleaned);
    std::vector<int> v;
    for (int x; in >> x;)
        v.push_back(x);
    return v;
}

TEST(AlignmentTables, MatchTheirSecondCopy) {
    std::istringstream rows(kAlignmentText);
    uint32_t ours = 2166136261u, theirs = 2166136261u;
    int k = 0;
    for (std::string row; std::getline(rows, row);) {
        const std::vector<int> v = Numbers(row);
        if (v.empty()) continue;
        ASSERT_EQ(v.size(), 15u);
        EXPECT_EQ(v[0], k);
        for (int i = 0; i < 14; ++i) {
            const int32_t mine = kAlignmentSpotsTable[k][i / 2][i % 2];
            EXPECT_EQ(mine, v[1 + i]) << k << " " << i;
            ours = (ours ^ uint32_t(mine)) * 16777619u;
            theirs = (theirs ^ uint32_t(v[1 + i])) * 16777619u;
        }
        ++k;
    }
    EXPECT_EQ(k, kAlignments);
    std::istringstream steps(kStepsText);
    for (std::string row; std::getline(steps, row);) {
        if (row.size() < 3) continue;
        const bool outfield = row[0] == 'O';
        const std::vector<int> v = Numbers(row.substr(3));
        ASSERT_EQ(v.size(), size_t(outfield ? kOutfieldAlignments : kAlignments) * 5);
        for (size_t e = 0; e < v.size() / 5; ++e) {
            EXPECT_EQ(v[5 * e], int(e));
            for (int c = 0; c < 4; ++c) {
                const int mine = outfield ? kOutfieldSteps[e][c] : kInfieldSteps[e][c];
                EXPECT_EQ(mine, v[5 * e + 1 + c]) << row[0] << e << c;
                ours = (ours ^ uint32_t(mine)) * 16777619u;
                theirs = (theirs ^ uint32_t(v[5 * e + 1 + c])) * 16777619u;
            }
        }
    }
    std::printf("  alignments and steps: checksum %08x (copy %08x)\n", ours, theirs);
}

class Changes : public Sides {
protected:
    void SetUp() override {
        Sides::SetUp();
        FIELD_InitGeometry();
        gMatch.endCode = ENDCODE_RUNNING;
        gMatch.fieldingSide = MATCH_Player(0, 0);
        gMatch.battingSide = MATCH_Player(1, 0);
        gMatch.strategyPage[0] = gMatch.strategyPage[1] = kPageClosed;
        gMatch.lineups.lineupCount[0] = gMatch.lineups.lineupCount[1] = 20;
        const uint8_t order[kOrderSlots] = {3, 5, 7, 0, 2, 4, 6, 8, 1, 9};
        for (auto &row : gMatch.lineups.battingOrder)
            std::copy(order, order + kOrderSlots, row);
        // The pitchers' strength and stamina: fresh.
        for (int side = 0; side < 2; ++side)
            for (int slot : {1, 10, 11, 12, 13, 14}) {
                STATS_WriteField(Ratings(side, slot).words, kRatingsEnergy, 200);
                STATS_WriteField(Ratings(side, slot).words, kRatingsStamina, 3);
                STATS_WriteField(Ratings(side, slot).words, kRatingsRole, 1);
            }
        // Slots 15..19 are the bench's position players.
        for (int side = 0; side < 2; ++side)
            for (int slot = 15; slot < 20; ++slot)
                SetPosition(gMatch.lineups.entries[side][slot], 7);
        PITCH_InitBullpen();
        // The ten in the lineups have played, as the game's set-up credits them.
        for (int side = 0; side < 2; ++side)
            for (int n = 0; n < kSideSlots; ++n)
                MarkPlayed(side, n);
        gMatch.stats.sideTeam[0] = gMatch.stats.sideTeam[1] = uint8_t(TeamOfProfile(0));
    }
    static void MarkPlayed(int side, int n) {
        STATS_WriteField(gMatch.stats.batters[side][n].rec[0].words, kGamePlayedMarker, 1);
    }
    static LineupEntry &Entry(int side, int n) { return gMatch.lineups.entries[side][n]; }
    // Every healthy pitcher of side 0 used; 13 hurt until returnDay, the starter until 110.
    static void OnlyInjuredLeft(uint32_t returnDay) {
        for (int n : {10, 11, 12, 14})
            MarkPlayed(0, n);
        SetRating(Entry(0, 13), kLineupCondition, 20);
        SetRating(Entry(0, 13), kLineupReturnDay, returnDay);
        SetRating(Entry(0, 1), kLineupCondition, 30);
        SetRating(Entry(0, 1), kLineupReturnDay, 110);
    }
    static PadRecord &Pad(int slot, int side) {
        gMatch.stats.padSide[slot] = uint8_t(side);
        return gMatch.pads[slot];
    }
    static void Press(PadRecord &pad, uint16_t held, uint16_t pressed) {
        pad.held = uint16_t(held | pressed);
        pad.pressed = pressed;
    }
    static void ExpectInfield(int k) {
        EXPECT_EQ(gMatch.infieldAlignment, k);
        for (int spot = 0; spot < 4; ++spot) {
            EXPECT_EQ(gMatch.landmarks[2 + spot].x, kAlignmentSpotsTable[k][spot][0]) << k;
            EXPECT_EQ(gMatch.landmarks[2 + spot].z, kAlignmentSpotsTable[k][spot][1]) << k;
        }
    }
    static void ExpectOutfieldSpots(int k) {
        for (int spot = 0; spot < 3; ++spot) {
            EXPECT_EQ(gMatch.landmarks[6 + spot].x, kAlignmentSpotsTable[k][4 + spot][0]) << k;
            EXPECT_EQ(gMatch.landmarks[6 + spot].z, kAlignmentSpotsTable[k][4 + spot][1]) << k;
            // The outfielders are on their way to their spots.
            EXPECT_EQ(MATCH_Player(0, 6 + spot)->targetX, kAlignmentSpotsTable[k][4 + spot][0]);
            EXPECT_EQ(MATCH_Player(0, 6 + spot)->targetZ, kAlignmentSpotsTable[k][4 + spot][1]);
        }
    }
};

// ---- substitutions ----------------------------------------------------------------------------

TEST_F(Changes, TheSamePlayerAgainAnswersZero) {
    const int32_t notices = INGAME_Record().substitutions;
    EXPECT_EQ(LINEUP_PutPlayer(1, 3, 3), 0);
    EXPECT_EQ(FLOW_PutPlayer(1, 3, 3), 0);
    EXPECT_EQ(FLOW_Substitute(1, 3, 3), 0);
    EXPECT_EQ(LINEUP_PutPlayer(1, 3, 25), 0); // nobody
    EXPECT_EQ(LINEUP_PutPlayer(1, 3, 20), 0); // beyond the list's count
    EXPECT_EQ(LINEUP_PutPlayer(2, 3, 4), 0);
    EXPECT_EQ(INGAME_Record().substitutions, notices);
    EXPECT_EQ(FIG_RosterSlot(MATCH_Player(1, 3)), 3);
}

TEST_F(Changes, PuttingAPlayerIn) {
    SetRating(Entry(1, 15), kLineupSpeed, 6); // speed class 3: aggressiveness 4
    EXPECT_EQ(LINEUP_PutPlayer(1, 3, 15), 1);
    FieldPlayer *f = MATCH_Player(1, 3);
    EXPECT_EQ(FIG_RosterSlot(f), 15);
    EXPECT_EQ(f->lineup, &Entry(1, 15));
    EXPECT_EQ((f->idWord & ID_AGGRESSIONMASK) >> ID_AGGRESSIONSHIFT, 4u);
    EXPECT_EQ(STATS_ReadField(gMatch.stats.batters[1][3].rec[0].words, kLeftGameMarker), 1u);
    EXPECT_EQ(LINEUP_HasPlayed(1, 15), 1);
    EXPECT_EQ(STATS_BattingField(gMatch.stats.batters[1][15].rec[0], BAT_GAMES), 1u);
    // Before the game runs (the set-up screens) nothing is credited.
    gMatch.endCode = ENDCODE_NONE;
    EXPECT_EQ(LINEUP_PutPlayer(1, 4, 16), 1);
    EXPECT_EQ(LINEUP_HasPlayed(1, 16), 0);
    EXPECT_EQ(STATS_ReadField(gMatch.stats.batters[1][4].rec[0].words, kLeftGameMarker), 0u);
    gMatch.endCode = ENDCODE_RUNNING;

    // The list's pitcher change: save marks, current pitcher, the change flag.
    Score(3, 0);
    EXPECT_EQ(LINEUP_PutPlayer(0, 1, 10), 1);
    EXPECT_EQ(gMatch.bullpen.current[0], 10);
    EXPECT_EQ(gMatch.bullpen.pitcherChanged, 1);
    EXPECT_EQ(*PITCH_ConditionOf(0, 10), uint32_t(PCOND_AHEAD)); // three up, nobody on
    // The in-game change: he takes the mound, his entry marks cleared, a game pitched.
    STATS_WriteField(Ratings(0, 11).words, kRatingsMarks, 3);
    EXPECT_EQ(FLOW_PutPlayer(0, 1, 11), 1);
    EXPECT_EQ(gMatch.bullpen.current[0], 11);
    EXPECT_EQ(STATS_ReadField(Ratings(0, 11).words, kRatingsMarks), 0u);
    EXPECT_EQ(Pitching(0, 11, PIT_GAMES), 1u);
}

TEST_F(Changes, BattingOrderSwaps) {
    // Nine batters: slot 9 stands for the pitcher's place, 1.
    LINEUP_SwapBattingOrder(1, 9, 3);
    const uint8_t swapped[kOrderSlots] = {1, 5, 7, 0, 2, 4, 6, 8, 3, 9};
    EXPECT_TRUE(std::equal(swapped, swapped + kOrderSlots, gMatch.lineups.battingOrder[1]));
    LINEUP_SwapBattingOrder(1, 3, 12); // no such slot: nothing
    EXPECT_TRUE(std::equal(swapped, swapped + kOrderSlots, gMatch.lineups.battingOrder[1]));
    FLOW_SwapBattingOrder(1, 5, 8);
    EXPECT_EQ(gMatch.lineups.battingOrder[1][1], 8);
    EXPECT_EQ(gMatch.lineups.battingOrder[1][7], 5);
    // Without the designated hitter the tenth entry is never looked at.
    gMatch.lineups.battingOrder[0][9] = 4;
    gMatch.lineups.battingOrder[0][5] = 9;
    LINEUP_SwapBattingOrder(0, 4, 0);
    EXPECT_EQ(gMatch.lineups.battingOrder[0][9], 4);
    EXPECT_EQ(gMatch.lineups.battingOrder[0][5], 9);
    gGameOptions.dhThisGame = 1;
    LINEUP_SwapBattingOrder(0, 4, 0);
    EXPECT_EQ(gMatch.lineups.battingOrder[0][9], 0);
    EXPECT_EQ(gMatch.lineups.battingOrder[0][3], 4);
}

TEST_F(Changes, SwappingSlotsAndRecords) {
    FieldPlayer *a = MATCH_Player(0, 3), *b = MATCH_Player(0, 4);
    PadRecord &pad = gMatch.pads[2];
    a->pad = &pad;
    pad.figure = a;
    LINEUP_SwapSlots(0, 3, 4);
    EXPECT_EQ(FIG_RosterSlot(a), 4);
    EXPECT_EQ(FIG_RosterSlot(b), 3);
    EXPECT_EQ(a->lineup, &Entry(0, 4));
    EXPECT_EQ(b->pad, &pad);
    EXPECT_EQ(pad.figure, b);
    EXPECT_EQ(a->pad, nullptr);
    EXPECT_EQ(gMatch.lineups.battingOrder[0][0], 4);
    EXPECT_EQ(gMatch.lineups.battingOrder[0][5], 3);

    FieldPlayer *c = MATCH_Player(0, 5), *d = MATCH_Player(0, 6);
    c->posX = 111;
    d->posX = 222;
    c->pad = &pad;
    pad.figure = c;
    b->pad = nullptr;
    LINEUP_SwapFigureRecords(0, 5, 6);
    EXPECT_EQ(c->posX, 222);
    EXPECT_EQ(d->posX, 111);
    EXPECT_EQ(FIG_RosterSlot(c), 6);
    EXPECT_EQ(c->slot, 5); // each record keeps its slot and self pointer
    EXPECT_EQ(c->figPlayer, c);
    EXPECT_EQ(d->figPlayer, d);
    EXPECT_EQ(d->pad, &pad);
    EXPECT_EQ(pad.figure, d);
}

TEST_F(Changes, RatingPlayersForARole) {
    EXPECT_EQ(LINEUP_RatePlayer(0, 1, 3), -1);  // a pitcher in the field
    EXPECT_EQ(LINEUP_RatePlayer(0, 15, 1), -1); // a fielder on the mound
    EXPECT_EQ(LINEUP_RatePlayer(0, 15, 10), -1);
    EXPECT_EQ(LINEUP_RatePlayer(0, 22, 6), -1); // beyond the list
    LineupEntry &e = Entry(0, 15);
    SetPosition(e, 6);
    SetRating(e, kLineupPower, 4);
    SetRating(e, kLineupSwingQuality, 5);
    SetRating(e, kLineupContact, 3);
    SetRating(e, kLineupSpeed, 6);
    SetRating(e, kLineupSecondCode, 2);
    SetRating(e, kLineupArm, 5);
    SetRating(e, kLineupPickoff, 2);
    SetRating(e, kLineupFielding, 4);
    SetRating(e, kLineupReaction, 3);
    // Batting 46, own position 50, second code 20, flag clear 20, fielding 3x5 + 3x2 + 2x4 +
    // 2x6 + 3 = 44.
    EXPECT_EQ(FLOW_RatePlayer(0, 15, 6), 180);
    EXPECT_EQ(LINEUP_RatePlayer(0, 15, 7), 130);
    SetRating(e, kLineupFlagA, 1);
    EXPECT_EQ(LINEUP_RatePlayer(0, 15, 7), 110);
    // A pitcher: a third of his batting, his own position, flag clear, his pitching: half of 100,
    // 4 x 4, 4 x 3, (3 x 2 x 4) / 2, 3 x 5, 3 x 1, 0, 3 x 2, 7 x 3.
    GameRatings &r = Ratings(0, 10);
    r = GameRatings{};
    STATS_WriteField(r.words, kRatingsEnergy, 100);
    const std::pair<StatField, uint32_t> pitches[] = {
        {{1, 15, 3}, 4}, {{1, 18, 3}, 3}, {{1, 21, 3}, 2}, {{1, 24, 3}, 5},
        {{1, 27, 3}, 1}, {{2, 0, 3}, 0},  {{2, 3, 3}, 2},  {{2, 6, 3}, 3}};
    for (const auto &[field, value] : pitches)
        STATS_WriteField(r.words, field, value);
    SetRating(Entry(0, 10), kLineupPower, 3);
    SetRating(Entry(0, 10), kLineupSwingQuality, 3);
    EXPECT_EQ(LINEUP_RatePlayer(0, 10, 1), 135 + 50 + 20 + 6);
    gGameOptions.dhThisGame = 1;
    EXPECT_EQ(LINEUP_RatePlayer(0, 10, 1), 135 + 50 + 20);
}

TEST_F(Changes, SwitchHitterAgainstEachHand) {
    SetBats(Entry(1, 15), 2);
    SetThrows(Entry(0, 1), 0);
    EXPECT_EQ(FLOW_Substitute(1, 3, 15), 1); // a pinch hitter, the batter's slot
    EXPECT_EQ(gMatch.batter.side, 1);        // against a right-hander
    EXPECT_EQ(gMatch.batterSpot, LM_BOX + 1);
    EXPECT_EQ(Batter()->posX, gMatch.landmarks[LM_BOX + 1].x);
    EXPECT_EQ(INGAME_Record().substitutionIn, 15);
    EXPECT_EQ(INGAME_Record().substitutionOut, 3);
    // A new left-handed pitcher: the batter is set up again.
    SetThrows(Entry(0, 10), 1);
    EXPECT_EQ(FLOW_Substitute(0, 1, 10), 1);
    EXPECT_EQ(gMatch.batter.side, 0);
    EXPECT_EQ(gMatch.batterSpot, LM_BOX);
    EXPECT_EQ(Batter()->posZ, gMatch.landmarks[LM_BOX].z);
    // A batter who bats from one side keeps it.
    SetBats(Entry(1, 16), 1);
    FLOW_Substitute(1, 3, 16);
    EXPECT_EQ(gMatch.batter.side, 1);
}

// A man who comes in is drawn and moves at his own build: the figure's width, height and stride
// scales are those of his height, weight and player id, not the build of the man he replaced.
TEST_F(Changes, TheNewManBringsHisOwnBuild) {
    struct Case {
        const char *what;
        int side, slot, n;
        uint32_t height, weight;
        int16_t id; // 812 and 824 have builds of their own
    };
    const Case cases[] = {
        {"a tall heavy pinch hitter", 1, 3, 15, 78, 245, 400},
        {"a short light reliever", 0, 1, 10, 66, 150, 401},
        {"a player of a special build", 1, 3, 16, 71, 175, 812},
        {"another special build", 0, 1, 11, 75, 220, 824},
    };
    auto build = [](LineupEntry &e, uint32_t height, uint32_t weight) {
        e.words[0] = (e.words[0] & 0x0000FFFFu) | (height << 25) | (weight << 16);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Everyone in the lineups at the middle build, as the set-up leaves them.
        for (int side = 0; side < 2; ++side)
            for (int n = 0; n < 20; ++n)
                build(Entry(side, n), 71, 175);
        build(Entry(c.side, c.n), c.height, c.weight);
        gMatch.lineups.playerIds[c.side][c.n] = c.id;
        FieldPlayer *f = MATCH_Player(c.side, c.slot);
        ANIM_UpdateFigureBuild(c.side, c.slot);
        const int32_t before[3] = {f->bodyScale, f->animBaseSpeed, f->strideScale};
        EXPECT_EQ(before[0], 65536);
        EXPECT_EQ(before[1], 65536);
        ASSERT_EQ(FLOW_Substitute(c.side, c.slot, c.n), 1);
        int32_t height = 0, width = 0;
        ANIM_BodyBuildScale(&height, &width, int32_t(c.height), int32_t(c.weight), c.id);
        EXPECT_EQ(f->bodyScale, width);
        EXPECT_EQ(f->animBaseSpeed, height);
        EXPECT_EQ(f->strideScale, height);
        EXPECT_TRUE(f->bodyScale != before[0] || f->animBaseSpeed != before[1]);
    }
    // Out of range: nothing is touched, nothing fails.
    ANIM_UpdateFigureBuild(2, 0);
    ANIM_UpdateFigureBuild(0, kSideSlots);
}

// ---- alignments ---------------------------------------------------------------------------------

TEST_F(Changes, MinusOneReappliesTheAlignment) {
    FLOW_SetOutfieldAlignment(7, 1, 1);
    EXPECT_EQ(gMatch.outfieldAlignment, 7);
    ExpectOutfieldSpots(7);
    for (int i = 6; i <= 8; ++i)
        gMatch.landmarks[i] = FieldPoint{1, 0, 1};
    FLOW_SetOutfieldAlignment(-1, 1, 0);
    ExpectOutfieldSpots(7);
    FLOW_SetOutfieldAlignment(kInPlayOutfield, 0, 0); // the ball in play: not stored
    EXPECT_EQ(gMatch.outfieldAlignment, 7);
    ExpectOutfieldSpots(kInPlayOutfield);

    FLOW_SetInfieldAlignment(13);
    gMatch.play.rubberOffset = 12;
    for (int i = 2; i <= 5; ++i)
        gMatch.landmarks[i] = FieldPoint{1, 0, 1};
    FLOW_SetInfieldAlignment(-1);
    ExpectInfield(13);
    EXPECT_EQ(gMatch.play.rubberOffset, 0);
    gMatch.infieldAlignment = 99; // from a damaged stored game: alignment 0 is used
    FLOW_SetInfieldAlignment(-1);
    for (int spot = 0; spot < 4; ++spot)
        EXPECT_EQ(gMatch.landmarks[2 + spot].x, kAlignmentSpotsTable[0][spot][0]);
}

TEST_F(Changes, OutfieldForTheBatter) {
    struct Case {
        uint32_t power, flag;
        uint8_t hand;
        int alignment;
    } cases[] = {
        {6, 0, 0, 8}, // OF[OF[0][up]][up]
        {7, 0, 0, 8},  {5, 0, 0, 2}, {4, 0, 0, 2},
        {3, 0, 0, 0},  {2, 0, 0, 4}, {0, 0, 0, 12}, // OF[OF[0][down]][down]
        {6, 1, 1, 9},                               // pulled to one side: 3, then up twice
        {0, 1, 0, 13},                              // 1, down: 5, down: 13
    };
    for (const Case &c : cases) {
        SetRating(Batter(), kLineupPower, c.power);
        SetRating(Batter(), kLineupFlagF, c.flag);
        gMatch.batter.side = c.hand;
        FLOW_CpuOutfieldAlignment(1);
        EXPECT_EQ(gMatch.outfieldAlignment, c.alignment) << c.power << c.flag;
        ExpectOutfieldSpots(c.alignment);
    }
}

TEST_F(Changes, InfieldForTheBatter) {
    struct Case {
        bool first;
        uint32_t speed, power, contact, swing, flag;
        uint8_t hand, outs;
        int alignment;
    } cases[] = {
        {true, 3, 6, 5, 5, 0, 0, 0, 7},  // double-play depth, pulled up
        {false, 0, 3, 5, 0, 0, 1, 0, 3}, // a weak swing: shaded toward his side
        {false, 0, 3, 5, 0, 0, 0, 0, 1},
        {true, 3, 4, 5, 5, 0, 0, 1, 8},  // a runner who can go: shaded right
        {true, 3, 4, 5, 2, 1, 0, 1, 6},  // not for this batter: his own shade
        {true, 3, 4, 5, 5, 0, 0, 2, 0},  // two outs: normal depth
        {false, 0, 1, 5, 5, 0, 0, 0, 4}, // a weak batter: in
    };
    for (const Case &c : cases) {
        gMatch.runners[1] = c.first ? PutRunner(1) : nullptr;
        if (c.first) SetRating(gMatch.runners[1], kLineupSpeed, c.speed);
        SetRating(Batter(), kLineupPower, c.power);
        SetRating(Batter(), kLineupContact, c.contact);
        SetRating(Batter(), kLineupSwingQuality, c.swing);
        SetRating(Batter(), kLineupFlagF, c.flag);
        gMatch.batter.side = c.hand;
        gMatch.outs = c.outs;
        FLOW_CpuInfieldAlignment(0);
        ExpectInfield(c.alignment);
    }
    // A pad on the fielding side keeps what it chose unless the computer is asked outright.
    Pad(0, 0);
    FLOW_SetInfieldAlignment(17);
    FLOW_CpuInfieldAlignment(0);
    ExpectInfield(17);
    FLOW_SetOutfieldAlignment(11, 1, 1);
    FLOW_CpuOutfieldAlignment(0);
    EXPECT_EQ(gMatch.outfieldAlignment, 11);
    FLOW_CpuInfieldAlignment(1);
    ExpectInfield(4);
}

// ---- the strategy pages -------------------------------------------------------------------------

TEST_F(Changes, DefensePage) {
    PadRecord &pad = Pad(2, 0);
    FLOW_SetOutfieldAlignment(0, 1, 1);
    FLOW_SetInfieldAlignment(0);
    Press(pad, 0x1000, PAD_UP);
    const uint32_t sounds = SOUND_State().commands;
    FLOW_DefensePage();
    EXPECT_EQ(gMatch.strategyPage[0], 2);
    EXPECT_EQ(gMatch.outfieldAlignment, 2);
    ExpectOutfieldSpots(2);
    EXPECT_EQ(SOUND_State().lastCode, 0x66);
    EXPECT_EQ(SOUND_State().commands, sounds + 1);
    Press(pad, 0x1000, PAD_LEFT); // OF[2][left]
    FLOW_DefensePage();
    EXPECT_EQ(gMatch.outfieldAlignment, 7);
    Press(pad, 0x2000, PAD_RIGHT); // IF[0][right]
    FLOW_DefensePage();
    ExpectInfield(3);
    Press(pad, 0x2000, 0x40);
    FLOW_DefensePage();
    ExpectInfield(15);
    Press(pad, 0x2000, 0);
    FLOW_DefensePage(); // held, nothing pressed: nothing changes
    ExpectInfield(15);
    // The orders need control kind 3.
    Press(pad, 0x400, PAD_UP);
    FLOW_DefensePage();
    EXPECT_EQ(gMatch.strategyPage[0], kPageClosed); // 0x400 alone does not hold the page
    pad.controlKind = 3;
    const uint16_t dirs[4] = {PAD_RIGHT, PAD_UP, PAD_LEFT, PAD_DOWN};
    const uint8_t codes200[4] = {1, 2, 3, 4}, codes400[4] = {6, 7, 5, 8};
    for (int k = 0; k < 4; ++k) {
        Press(pad, 0x200, dirs[k]);
        FLOW_DefensePage();
        EXPECT_EQ(gMatch.managerCall, codes200[k]);
        Press(pad, 0x400, dirs[k]);
        FLOW_DefensePage();
        EXPECT_EQ(gMatch.managerCall, codes400[k]);
    }
    // Let go: the page closes.
    Press(pad, 0, 0);
    FLOW_DefensePage();
    EXPECT_EQ(gMatch.strategyPage[0], kPageClosed);
    // A pad of the batting side cannot open it.
    Press(Pad(3, 1), 0x1000, PAD_UP);
    FLOW_DefensePage();
    EXPECT_EQ(gMatch.strategyPage[0], kPageClosed);
}

TEST_F(Changes, OffensePage) {
    PadRecord &pad = Pad(4, 1);
    struct Case {
        uint16_t held, pressed;
        uint8_t plan;
    } plans[] = {
        {0x600, PAD_UP, PLAN_UP},       {0x600, PAD_LEFT, PLAN_DOWN},
        {0x600, PAD_DOWN, PLAN_SACFLY}, {0x600, 0x10, PLAN_TAKEALL},
        {0x600, 0x800, PLAN_NOSWING},   {0x600, PAD_RIGHT, PLAN_NONE},
        {0x200, PAD_RIGHT, PLAN_BUNT4}, {0x200, PAD_UP, PLAN_BUNT5},
        {0x200, PAD_LEFT, PLAN_BUNT},   {0x200, PAD_DOWN, PLAN_BUNT}, // nobody on: no sacrifice
        {0x200, 0x800, PLAN_HITRUN},
    };
    for (const Case &c : plans) {
        Press(pad, c.held, c.pressed);
        FLOW_OffensePage();
        EXPECT_EQ(gMatch.strategyPage[1], 4);
        EXPECT_EQ(gMatch.batter.planCode, c.plan) << c.held << " " << c.pressed;
    }
    FieldPlayer *first = PutRunner(1);
    Press(pad, 0x200, PAD_DOWN);
    FLOW_OffensePage();
    EXPECT_EQ(gMatch.batter.planCode, PLAN_SACBUNT);
    // Go flags, one runner at a time and the double steal's pairs.
    FieldPlayer *third = PutRunner(3);
    Press(pad, 0x400, PAD_DOWN);
    FLOW_OffensePage();
    EXPECT_TRUE(third->playFlags & PF_MARKED);
    EXPECT_FALSE(first->playFlags & PF_MARKED);
    third->playFlags = 0;
    Press(pad, 0x400, PAD_RIGHT);
    FLOW_OffensePage();
    EXPECT_TRUE((first->playFlags & third->playFlags) & PF_MARKED);
    FieldPlayer *second = PutRunner(2);
    first->playFlags = third->playFlags = 0;
    FLOW_OffensePage(); // bases loaded: no double steal
    EXPECT_FALSE((first->playFlags | second->playFlags | third->playFlags) & PF_MARKED);
    gMatch.runners[1] = nullptr;
    FLOW_OffensePage();
    EXPECT_TRUE((second->playFlags & third->playFlags) & PF_MARKED);
    // Aggressiveness.
    Press(pad, 0x400, 0x800);
    FLOW_OffensePage();
    EXPECT_EQ(gMatch.play.aggressiveness, 0);
    Press(pad, 0x400, 0x10);
    FLOW_OffensePage();
    EXPECT_EQ(gMatch.play.aggressiveness, 2);
    // Let go.
    Press(pad, 0, 0);
    FLOW_OffensePage();
    EXPECT_EQ(gMatch.strategyPage[1], kPageClosed);
    FLOW_CloseStrategyPages();
    EXPECT_EQ(gMatch.strategyPage[0], kPageClosed);
}

// ---- the computer's changes ---------------------------------------------------------------------

TEST_F(Changes, PitchingChangeByInningsLeft) {
    struct Case {
        int inning;
        const char *what;
        void (*setup)();
        int expected; // the pitcher now on the mound
    } cases[] = {
        {5, "four innings left: a reliever", [] {}, 11},
        {6, "three left: the closer", [] {}, 12},
        {5, "no healthy reliever: the closer",
         [] {
             SetRating(Entry(0, 10), kLineupCondition, 20);
             SetRating(Entry(0, 11), kLineupCondition, 20);
         },
         12},
        {6, "no closer: a reliever",
         [] {
             STATS_WriteField(Ratings(0, 12).words, kRatingsRole, 1);
             STATS_WriteField(Ratings(0, 13).words, kRatingsRole, 1);
         },
         11},
        {5, "only injured ones left, ending sooner: one comes", [] { OnlyInjuredLeft(105); }, 13},
        {5, "only injured ones left, ending later: no change", [] { OnlyInjuredLeft(120); }, 1},
        {5, "a fielder on the mound: the injured one comes all the same",
         [] {
             OnlyInjuredLeft(120);
             SetRating(Entry(0, 15), kLineupReturnDay, 110);
             LINEUP_PlaceOnFigure(0, SLOT_PITCHER, 15);
         },
         13},
        {5, "a pad on the side: no change", [] { gMatch.stats.padSide[5] = 0; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Relievers 10, 11 (the stronger) and closers 12 (the stronger), 13; the starter spent.
        STATS_WriteField(Ratings(0, 10).words, kRatingsRole, 2);
        STATS_WriteField(Ratings(0, 11).words, kRatingsRole, 2);
        STATS_WriteField(Ratings(0, 12).words, kRatingsRole, 3);
        STATS_WriteField(Ratings(0, 13).words, kRatingsRole, 3);
        STATS_WriteField(Ratings(0, 10).words, kRatingsEnergy, 150);
        STATS_WriteField(Ratings(0, 13).words, kRatingsEnergy, 150);
        STATS_WriteField(Ratings(0, 1).words, kRatingsEnergy, 30); // below 16 x 3 + 15
        STATS_WriteField(Ratings(0, 11).words, kRatingsReadiness, 2);
        gMatch.inning = uint8_t(c.inning);
        c.setup();
        FLOW_CpuPitchingChange();
        const int now = FIG_RosterSlot(MATCH_Player(0, SLOT_PITCHER));
        EXPECT_EQ(now == 15 ? 1 : now, c.expected);
        if (c.expected != 1) {
            EXPECT_EQ(gMatch.bullpen.current[0], c.expected);
            EXPECT_EQ(RATINGS_Readiness(Ratings(0, c.expected)), kReadyReadiness);
        }
    }
    // Nothing is due with a fresh, healthy starter the manager keeps.
    SetUp();
    FLOW_CpuPitchingChange();
    EXPECT_EQ(FIG_RosterSlot(MATCH_Player(0, SLOT_PITCHER)), 1);
}

// The end of every play: between batters and at the third out the computer looks at the pitcher
// on the mound and a spent one goes; within a batter's turn, once the game is over or with a
// fresh pitcher nobody comes. The bullpen then moves on by one play.
TEST_F(Changes, TheManagerLooksAtHisPitcherAtTheEndOfEveryTurnAtBat) {
    struct Case {
        const char *what;
        void (*setup)();
        bool relieved;
    } cases[] = {
        {"his turn over, one out: the spent pitcher goes", [] {}, true},
        {"two out", [] { gMatch.outs = 2; }, true},
        {"the same batter again after a pitch", [] { gMatch.plateAppearance = 0; }, false},
        {"the third out: he does not meet the next half's first batter", [] { gMatch.outs = 3; },
         true},
        {"the third out within a turn at bat (caught stealing)",
         [] {
             gMatch.outs = 3;
             gMatch.plateAppearance = 0;
         },
         true},
        {"a walk-off: the game is over",
         [] {
             gMatch.battingSideNo = 0;
             gMatch.inning = 9;
             Score(5, 4);
         },
         false},
        {"a fresh pitcher (and no hit yet for the manager to weigh)",
         [] {
             for (int side = 0; side < 2; ++side)
                 STATS_WriteField(Ratings(side, 1).words, kRatingsEnergy, 200);
         },
         false},
        {"a pad on the fielding side", [] { gMatch.stats.padSide[5] = 0; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int side = 0; side < 2; ++side) {
            STATS_WriteField(Ratings(side, 10).words, kRatingsRole, 2);
            STATS_WriteField(Ratings(side, 1).words, kRatingsEnergy, 30); // below 16 x 3 + 15
        }
        // One of the bullpen warming up, past ready.
        STATS_WriteField(Ratings(0, 12).words, kRatingsWarmingUp, 1);
        STATS_WriteField(Ratings(0, 12).words, kRatingsReadiness, 10);
        gMatch.inning = 5;
        gMatch.outs = 1;
        gMatch.plateAppearance = 1;
        c.setup();
        const int fielding = gMatch.battingSideNo ^ 1;
        atbat::PhaseEndPlay4();
        EXPECT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY5);
        EXPECT_EQ(FIG_RosterSlot(MATCH_Player(fielding, SLOT_PITCHER)), c.relieved ? 10 : 1);
        EXPECT_EQ(gMatch.bullpen.current[fielding], c.relieved ? 10 : 1);
        EXPECT_EQ(gMatch.bullpen.pitcherChanged, 0);
        // While his side fields he warms on and tires by one; while it bats he is simply ready.
        const bool fields = fielding == 0;
        EXPECT_EQ(RATINGS_Readiness(Ratings(0, 12)), fields ? 11u : 7u);
        EXPECT_EQ(RATINGS_Energy(Ratings(0, 12)), fields ? 199u : 200u);
    }
}

// A new pitcher sets the batter at the plate up again (placed in his box); once the turn at bat
// is over the batter figure is the one who has just finished, and a reliever leaves him where he
// is: here standing on first. So too at a third out that cut his turn short: he leaves with his
// side (here from beside the plate) and leads off its next half.
TEST_F(Changes, ARelieverBetweenBattersLeavesTheLastBatterWhereHeIs) {
    enum When { kWithinTurn, kTurnOver, kThirdOutCutsTurnShort };
    for (const When when : {kWithinTurn, kTurnOver, kThirdOutCutsTurnShort}) {
        SCOPED_TRACE(when == kWithinTurn ? "within a turn at bat"
                     : when == kTurnOver ? "between batters"
                                         : "a third out cutting his turn short");
        SetUp();
        STATS_WriteField(Ratings(0, 10).words, kRatingsRole, 2);
        STATS_WriteField(Ratings(0, 1).words, kRatingsEnergy, 30);
        gMatch.inning = 5;
        gMatch.outs = 1;
        FieldPlayer *batter = gMatch.figBatter;
        batter->posX = -20;
        batter->posZ = 1420;
        batter->moving = 0;
        const bool turnOver = when != kWithinTurn;
        if (turnOver) {
            batter->curBase = when == kTurnOver ? 1 : 0;
            gMatch.plateAppearance = when == kTurnOver ? 1 : 0;
            if (when == kThirdOutCutsTurnShort) gMatch.outs = 3;
            gMatch.phaseNumber = PHASE_ENDPLAY4;
            atbat::PhaseEndPlay4();
        } else {
            gMatch.phaseNumber = PHASE_PITCHSETUP;
            FLOW_CpuPitchingChange();
        }
        ASSERT_EQ(FIG_RosterSlot(MATCH_Player(0, SLOT_PITCHER)), 10);
        const FieldPoint &box = gMatch.landmarks[LM_BOX + gMatch.batter.side];
        EXPECT_EQ(batter->posX, turnOver ? -20 : box.x);
        EXPECT_EQ(batter->posZ, turnOver ? 1420 : box.z);
    }
}

TEST_F(Changes, TheListsPitchingChangeScansFromTheEnd) {
    // Two relievers of equal strength: the in-game change takes the earlier, the list's the later.
    for (int n : {10, 11}) {
        STATS_WriteField(Ratings(0, n).words, kRatingsRole, 2);
        STATS_WriteField(Ratings(0, n).words, kRatingsEnergy, 150);
    }
    STATS_WriteField(Ratings(0, 1).words, kRatingsEnergy, 30);
    gMatch.inning = 3;
    EXPECT_EQ(FLOW_BestPitcher(0, 2), 10);
    EXPECT_EQ(LINEUP_BestPitcher(0, 2, true), 11);
    LINEUP_CpuSubstitutions();
    EXPECT_EQ(FIG_RosterSlot(MATCH_Player(0, SLOT_PITCHER)), 11);
    EXPECT_EQ(gMatch.bullpen.current[0], 11);
    // A fresh pitcher stays.
    LINEUP_CpuSubstitutions();
    EXPECT_EQ(FIG_RosterSlot(MATCH_Player(0, SLOT_PITCHER)), 11);
}

TEST_F(Changes, PinchHitter) {
    SetTeams(TeamOfProfile(17)); // a profile that sends up a much better hitter every time
    LineupEntry &c = Entry(1, 16);
    SetRating(c, kLineupSwingQuality, 7);
    SetRating(c, kLineupContact, 7);
    SetRating(c, kLineupPower, 7);
    gMatch.inning = 6;
    FLOW_CpuPinchHit();
    EXPECT_EQ(FIG_RosterSlot(Batter()), 3); // not before the seventh
    gMatch.inning = 8;
    SetRating(Entry(1, 3), kLineupSwingQuality, 6); // 235: good enough to keep his turn
    FLOW_CpuPinchHit();
    EXPECT_EQ(FIG_RosterSlot(Batter()), 3);
    SetRating(Entry(1, 3), kLineupSwingQuality, 0);
    SetRating(c, kLineupCondition, 15); // the best bench bat is hurt
    SetRating(Entry(1, 17), kLineupSwingQuality, 7);
    SetRating(Entry(1, 17), kLineupContact, 7);
    SetRating(Entry(1, 17), kLineupPower, 7);
    gMatch.stats.padSide[6] = 1; // a pad bats
    FLOW_CpuPinchHit();
    EXPECT_EQ(FIG_RosterSlot(Batter()), 3);
    gMatch.stats.padSide[6] = PADSIDE_NONE;
    FLOW_CpuPinchHit();
    EXPECT_EQ(FIG_RosterSlot(Batter()), 17);
    EXPECT_EQ(INGAME_Record().substitutionIn, 17);
}

TEST_F(Changes, InjuredFielderReplacedBeforeTheSixth) {
    gMatch.inning = 3;
    FieldPlayer *shortstop = MATCH_Player(0, SLOT_SHORT);
    SetRating(*shortstop->lineup, kLineupCondition, 16);
    SetRating(*shortstop->lineup, kLineupReturnDay, 200);
    SetRating(Entry(0, 17), kLineupFielding, 7); // the best glove on the bench for short
    SetRating(Entry(0, 17), kLineupReaction, 7);
    uint32_t before[6];
    GAME_GetRandState(before);
    FLOW_CpuDefensiveSub(shortstop);
    EXPECT_EQ(FIG_RosterSlot(shortstop), 17);
    EXPECT_EQ(DrawsTaken(before), 0); // no chance drawn before the sixth
    EXPECT_EQ(INGAME_Record().substitutionIn, 17);
    // The list's change does the same with nobody healthy left but a man back sooner.
    FieldPlayer *second = MATCH_Player(0, SLOT_SECOND);
    SetRating(*second->lineup, kLineupCondition, 20);
    SetRating(*second->lineup, kLineupReturnDay, 150);
    for (int n : {15, 16, 18})
        MarkPlayed(0, n);
    SetRating(Entry(0, 19), kLineupCondition, 12);
    SetRating(Entry(0, 19), kLineupReturnDay, 160); // later than the man he would replace
    LINEUP_CpuDefensiveSub(second);
    EXPECT_EQ(FIG_RosterSlot(second), 3);
    SetRating(Entry(0, 19), kLineupReturnDay, 140);
    LINEUP_CpuDefensiveSub(second);
    EXPECT_EQ(FIG_RosterSlot(second), 19);
    // A side with a pad gets none of it.
    FieldPlayer *third = MATCH_Player(0, SLOT_THIRD);
    SetRating(*third->lineup, kLineupCondition, 20);
    gMatch.stats.padSide[1] = 0;
    FLOW_CpuDefensiveSub(third);
    LINEUP_CpuDefensiveSub(third);
    EXPECT_EQ(FIG_RosterSlot(third), 5);
}

TEST_F(Changes, FieldersWithErrorsLateInTheGame) {
    gMatch.inning = 7;
    FieldPlayer *left = MATCH_Player(0, SLOT_LEFT);
    struct Case {
        uint32_t errors;
        int32_t chance;
    } cases[] = {{0, 0}, {1, 0x28f}, {2, 0x28f}, {3, 0xccc}, {5, 0xccc}};
    for (const Case &c : cases) {
        int changes = 0;
        for (uint32_t seed = 0; seed < 400; ++seed) {
            SeedGame(seed);
            LINEUP_PlaceOnFigure(0, SLOT_LEFT, 6);
            STATS_SetBattingField(gMatch.stats.batters[0][6].rec[0], BAT_ERRORS, c.errors);
            for (int n = 15; n < 20; ++n)
                STATS_WriteField(gMatch.stats.batters[0][n].rec[0].words, kGamePlayedMarker, 0);
            const Draws d;
            FLOW_CpuDefensiveSub(left);
            const bool changed = FIG_RosterSlot(left) != 6;
            changes += changed;
            EXPECT_EQ(changed, c.chance > 0 && d.v[0] < c.chance) << seed;
        }
        if (c.errors >= 3) {
            EXPECT_GT(changes, 0);
        }
    }
    // Both passes of the reorder over every fielder but the pitcher.
    SetRating(*MATCH_Player(0, SLOT_CATCHER)->lineup, kLineupCondition, 25);
    SetRating(*MATCH_Player(0, SLOT_RIGHT)->lineup, kLineupCondition, 25);
    SetRating(*MATCH_Player(0, SLOT_PITCHER)->lineup, kLineupCondition, 25);
    FLOW_CpuReorderAll();
    EXPECT_NE(FIG_RosterSlot(MATCH_Player(0, SLOT_CATCHER)), 0);
    EXPECT_NE(FIG_RosterSlot(MATCH_Player(0, SLOT_RIGHT)), 8);
    EXPECT_EQ(FIG_RosterSlot(MATCH_Player(0, SLOT_PITCHER)), 1);
}

} // namespace
