/*
 * Keeps the packed batting and pitching counters and the box area in which a game's figures build
 * up. Tables give the place of each counter in its record, and the accessors and credit functions
 * go through them. STATS_LoadTeamBoxes copies a team's figures from the roster into record 1 of
 * each box; credits then go to record 0 and to the record chosen by the game mode, and
 * STATS_StoreSeasonRecords writes record 1 back. The functions work on the area behind sArea, so
 * an area has to be selected and its sides loaded before credits mean anything. The rates at the
 * end are plain integer arithmetic without shared state.
 */
#include "game/league/stats.h"

#include <climits>
#include <cstring>

#include "game/league/options.h"
#include "game/league/roster.h"

// Batting totals by stat index: word, lowest bit, width.
const StatField kBattingFields[BAT_STATCOUNT] = {
    {0, 0, 8},   // 0 games played
    {0, 8, 8},   // 1 runs
    {5, 21, 7},  // 2 home runs
    {0, 24, 8},  // 3 runs batted in
    {1, 0, 9},   // 4 assists
    {0, 16, 8},  // 5 stolen bases
    {4, 10, 8},  // 6 strikeouts
    {4, 18, 8},  // 7 walks
    {1, 9, 7},   // 8 errors
    {5, 9, 7},   // 9 doubles
    {5, 0, 9},   // 10 singles
    {1, 18, 6},  // 11 caught stealing
    {6, 0, 10},  // 12 at-bats
    {6, 10, 6},  // 13 sacrifices
    {2, 0, 11},  // 14 put-outs
    {5, 16, 5},  // 15 triples
    {2, 11, 8},  // 16 count kept for the layout
    {2, 19, 7},  // 17 intentional walks
    {3, 0, 7},   // 18 sacrifice flies
    {3, 7, 8},   // 19 sacrifice bunts
    {6, 16, 7},  // 20 hit by pitch
    {3, 15, 10}, // 21 at-bats with runners in scoring position
    {4, 0, 10},  // 22 hits with runners in scoring position
    {12, 0, 9},  // 23 chart
    {11, 18, 9}, // 24
    {11, 9, 9},  // 25
    {10, 0, 9},  // 26
    {9, 19, 9},  // 27
    {9, 10, 9},  // 28
    {11, 0, 9},  // 29
    {10, 18, 9}, // 30
    {10, 9, 9},  // 31
};

// Split fields (events against right-handed pitchers); width 0 = the stat has none.
const StatField kBattingSplitFields[BAT_STATCOUNT] = {
    {0, 0, 0},   {0, 0, 0},  {8, 0, 7},  {0, 0, 0}, {0, 0, 0},
    {0, 0, 0},   {6, 23, 8},                                    // 6 strikeouts
    {7, 0, 8},                                                  // 7 walks
    {0, 0, 0},   {7, 17, 7},                                    // 9 doubles
    {7, 8, 9},                                                  // 10 singles
    {0, 0, 0},   {8, 7, 10},                                    // 12 at-bats
    {8, 17, 6},                                                 // 13 sacrifices
    {0, 0, 0},   {7, 24, 5},                                    // 15 triples
    {0, 0, 0},   {0, 0, 0},  {0, 0, 0},  {0, 0, 0}, {8, 23, 7}, // 20 hit by pitch
    {0, 0, 0},   {0, 0, 0},  {15, 0, 9},                        // 23 chart
    {14, 18, 9},                                                // 24
    {14, 9, 9},                                                 // 25
    {13, 0, 9},                                                 // 26
    {12, 18, 9},                                                // 27
    {12, 9, 9},                                                 // 28
    {14, 0, 9},                                                 // 29
    {13, 18, 9},                                                // 30
    {13, 9, 9},                                                 // 31
};

// Indexed by the PIT_ numbers, so the rows must keep that order. A row such as {2, 20, 10} reads
// as (words[2] >> 20) & 1023, and its width also sets the ceiling at which the counter stops, here
// 1023.
const StatField kPitchingFields[PIT_STATCOUNT] = {
    {0, 0, 16},  // 0 outs recorded (bytes 0-1)
    {0, 16, 16}, // 1 runs allowed (bytes 2-3)
    {1, 0, 16},  // 2 hits allowed (bytes 4-5)
    {1, 16, 8},  // 3 wins (byte 6)
    {1, 24, 8},  // 4 losses (byte 7)
    {2, 20, 10}, // 5 strikeouts
    {2, 0, 8},   // 6 walks allowed
    {2, 8, 6},   // 7 saves
    {2, 14, 6},  // 8 blown saves
    {3, 0, 8},   // 9 games pitched (byte 12)
    {3, 8, 8},   // 10 complete games
    {3, 16, 8},  // 11 shutouts
    {3, 24, 8},  // 12 quality starts
    {4, 0, 16},  // 13 batters faced (bytes 16-17)
    {4, 16, 16}, // 14 home runs allowed
    {5, 0, 16},  // 15 hit batsmen (bytes 20-21)
    {5, 16, 8},  // 16 intentional walks allowed (byte 22)
};

uint32_t STATS_BattingField(const BattingStatRecord &r, int stat) {
    // The index goes straight into the table, so the range test has to come first.
    if (stat < 0 || stat >= BAT_STATCOUNT) return 0;
    return STATS_ReadField(r.words, kBattingFields[stat]);
}
// A stat without a split field has width 0 and reads as 0, so a total less the copy gives the
// plain total for it.
uint32_t STATS_BattingSplitField(const BattingStatRecord &r, int stat) {
    if (stat < 0 || stat >= BAT_STATCOUNT) return 0;
    return STATS_ReadField(r.words, kBattingSplitFields[stat]);
}
uint32_t STATS_PitchingField(const PitchingStatRecord &r, int stat) {
    if (stat < 0 || stat >= PIT_STATCOUNT) return 0;
    return STATS_ReadField(r.words, kPitchingFields[stat]);
}
// A value too large for its field loses its high bits and is not clamped: 130 home runs in the
// 7-bit field would be stored as 2. Callers have to keep within STATS_FieldMax.
void STATS_SetBattingField(BattingStatRecord &r, int stat, uint32_t value) {
    if (stat >= 0 && stat < BAT_STATCOUNT) STATS_WriteField(r.words, kBattingFields[stat], value);
}
void STATS_SetBattingSplitField(BattingStatRecord &r, int stat, uint32_t value) {
    if (stat >= 0 && stat < BAT_STATCOUNT)
        STATS_WriteField(r.words, kBattingSplitFields[stat], value);
}
void STATS_SetPitchingField(PitchingStatRecord &r, int stat, uint32_t value) {
    if (stat >= 0 && stat < PIT_STATCOUNT) STATS_WriteField(r.words, kPitchingFields[stat], value);
}
uint32_t STATS_TotalHits(const BattingStatRecord &r) {
    return STATS_BattingField(r, BAT_SINGLES) + STATS_BattingField(r, BAT_DOUBLES) +
           STATS_BattingField(r, BAT_TRIPLES) + STATS_BattingField(r, BAT_HOMERUNS);
}

// ---------------------------------------------------------------------------------------------
// The box area

static MatchStatsArea sOwnArea;
// This pointer is never null: it starts at the built-in area, and STATS_UseArea returns to that
// area when given null. The functions below rely on this and do not test it.
static MatchStatsArea *sArea = &sOwnArea;

MatchStatsArea *STATS_Area() {
    return sArea;
}
// The area is not copied, so it must stay alive for as long as it is selected.
void STATS_UseArea(MatchStatsArea *area) {
    sArea = area ? area : &sOwnArea;
}

// Wipes the figures of both sides but leaves the teams, pads and stadium alone. The pitcher index
// is filled with kNoPitcherIndex because 0 is a valid entry number.
void STATS_ClearBoxes() {
    std::memset(sArea->batters, 0, sizeof sArea->batters);
    std::memset(sArea->pitchers, 0, sizeof sArea->pitchers);
    std::memset(sArea->pitcherIndex, kNoPitcherIndex, sizeof sArea->pitcherIndex);
    std::memset(sArea->firstDealt, 0, sizeof sArea->firstDealt);
    sArea->fairBallCredited = 0;
}

// Resets one side and fills record 1 from the roster, leaving records 0 and 2 at zero. Calling it
// during a game discards what that side has collected since the last store.
void STATS_LoadTeamBoxes(int side, int team) {
    if (side < 0 || side >= kBoxSides || team < 0 || team >= kTeams) return;
    std::memset(sArea->batters[side], 0, sizeof sArea->batters[side]);
    std::memset(sArea->pitchers[side], 0, sizeof sArea->pitchers[side]);
    std::memset(sArea->pitcherIndex[side], kNoPitcherIndex, sizeof sArea->pitcherIndex[side]);
    sArea->firstDealt[side] = 0;
    sArea->sideTeam[side] = uint8_t(team);
    // League kind 1 passes 0 for the stock flag and other kinds pass 1. STATS_DealPitcherEntry has
    // to make the same choice, or the pitchers of one side would mix two sources.
    const int32_t stock = gGameOptions.leagueKind == 1 ? 0 : 1;
    int pitchers = 0;
    for (int slot = 0; slot < kBoxSlots; ++slot) {
        // The roster is read as filled from slot 0 without gaps, so the first empty slot ends the
        // loop.
        if (ROSTER_GetSlotPlayerId(team, slot) < 0) break;
        ROSTER_GetBattingStats(team, slot, &sArea->batters[side][slot].rec[1], stock);
        PlayerInfo info;
        ROSTER_GetPlayerInfo(team, slot, &info);
        // Pitchers take entries in slot order: with pitchers in slots 2 and 5, slot 2 gets entry 0
        // and slot 5 entry 1. Once the entries run out, further pitchers keep kNoPitcherIndex.
        if (INFO_Position(info) != POS_PITCHER || pitchers >= kBoxPitchers) continue;
        sArea->pitcherIndex[side][slot] = uint8_t(pitchers);
        ROSTER_GetPitchingStats(team, slot, &sArea->pitchers[side][pitchers].rec[1], stock);
        ++pitchers;
    }
}

// Gives a slot a pitching entry during a game when loading gave it none, as for a position player
// who comes in to pitch. A slot that already has one gets the same number back, so repeated calls
// are harmless; -1 means a bad side or slot, no player, or no entry left.
int STATS_DealPitcherEntry(int side, int slot) {
    if (side < 0 || side >= kBoxSides || slot < 0 || slot >= kBoxSlots) return -1;
    const uint8_t own = sArea->pitcherIndex[side][slot];
    if (own < kBoxPitchers) return own;
    const int team = sArea->sideTeam[side];
    if (team >= kTeams || ROSTER_GetSlotPlayerId(team, slot) < 0) return -1;
    // Entries are dealt 0, 1, 2, ... so the next one is one past the highest dealt.
    int next = 0;
    for (const uint8_t index : sArea->pitcherIndex[side])
        if (index < kBoxPitchers && index + 1 > next) next = index + 1;
    if (next >= kBoxPitchers) return -1;
    BoxPitcher &p = sArea->pitchers[side][next];
    // The game and postseason records must start at zero; the season record is then fetched over
    // its cleared place.
    std::memset(&p, 0, sizeof p);
    ROSTER_GetPitchingStats(team, slot, &p.rec[1], gGameOptions.leagueKind == 1 ? 0 : 1);
    sArea->pitcherIndex[side][slot] = uint8_t(next);
    // Stored as entry + 1 so that 0 can mean none dealt: entry 3 is kept as 4. Later deals leave
    // the first one in place.
    if (sArea->firstDealt[side] == 0) sArea->firstDealt[side] = uint8_t(next + 1);
    return next;
}

// Box slot and roster slot are matched by number, so the roster order must not change between
// loading and storing.
void STATS_StoreSeasonRecords(int side) {
    if (side < 0 || side >= kBoxSides) return;
    const int team = sArea->sideTeam[side];
    if (team >= 30) return; // only league teams keep season records
    for (int slot = 0; slot < kBoxSlots; ++slot) {
        if (ROSTER_GetSlotPlayerId(team, slot) < 0) break;
        ROSTER_PutBattingStats(team, slot, &sArea->batters[side][slot].rec[1]);
        const uint8_t index = sArea->pitcherIndex[side][slot];
        if (index < kBoxPitchers)
            ROSTER_PutPitchingStats(team, slot, &sArea->pitchers[side][index].rec[1]);
    }
}

// The record besides the game record that a credit goes to: 1 in a regular-season game, 2 in
// a postseason game, none otherwise.
static int secondrecord() {
    const int mode = gGameOptions.gameMode;
    return mode == 1 ? 1 : mode == 2 ? 2 : -1;
}

// A negative figure means the caller names the box directly; otherwise box is ignored. The result
// can be null, either from the caller or for a slot beyond the box.
static BoxBatter *batterbox(int figure, BoxBatter *box) {
    if (figure < 0) return box;
    if (STATS_FigureSlot(figure) >= kBoxSlots) return nullptr;
    return &sArea->batters[STATS_FigureSide(figure)][STATS_FigureSlot(figure)];
}

// For the split, hits have a stored field of their own beside the four kinds of hit, so a change
// to one of these stats must change that field too.
static bool hassplithits(int stat) {
    return stat == BAT_SINGLES || stat == BAT_DOUBLES || stat == BAT_TRIPLES ||
           stat == BAT_HOMERUNS;
}

// Stops at 0, since a plain subtraction would wrap an empty counter to its maximum.
static void decrement(uint32_t *words, StatField f) {
    const uint32_t old = STATS_ReadField(words, f);
    if (old) STATS_WriteField(words, f, old - 1);
}

// One change (a credit, or one taken back) of stat to the game record and the record the game
// mode selects, with the split fields unless noSplit.
static void changebatting(int figure, BoxBatter *box, int stat, int noSplit,
                          void (*change)(uint32_t *words, StatField f)) {
    if (stat < 0 || stat >= BAT_STATCOUNT) return;
    BoxBatter *b = batterbox(figure, box);
    if (!b) return;
    // A home run with noSplit 0 changes three fields in each record: the total, the split home
    // runs and the split hits.
    auto apply = [&](BattingStatRecord &r) {
        change(r.words, kBattingFields[stat]);
        if (noSplit == 0 && kBattingSplitFields[stat].width != 0) {
            change(r.words, kBattingSplitFields[stat]);
            if (hassplithits(stat)) change(r.words, kSplitHitsField);
        }
    };
    // The game record changes in any mode; outside modes 1 and 2 it is the only one that does.
    apply(b->rec[0]);
    const int second = secondrecord();
    if (second > 0) apply(b->rec[second]);
}

void STATS_CreditBatting(int figure, BoxBatter *box, int stat, int noSplit) {
    changebatting(figure, box, stat, noSplit, STATS_IncrementField);
}

// To undo a credit exactly, noSplit and the game mode must be the same as when it was given. No
// box is passed on, so a negative figure does nothing.
void STATS_UncreditBatting(int figure, int stat, int noSplit) {
    changebatting(figure, nullptr, stat, noSplit, decrement);
}

// Returns null both for a bad side or slot and for a player without a pitching entry, so callers
// test one result.
static BoxPitcher *pitcherbox(int side, int slot) {
    if (side < 0 || side >= kBoxSides || slot < 0 || slot >= kBoxSlots) return nullptr;
    const uint8_t index = sArea->pitcherIndex[side][slot];
    return index < kBoxPitchers ? &sArea->pitchers[side][index] : nullptr;
}

// As with batting, a negative figure selects the passed box. Pitching records have no split
// fields, so each record gets a single increment.
void STATS_CreditPitching(int figure, BoxPitcher *box, int stat) {
    if (stat < 0 || stat >= PIT_STATCOUNT) return;
    BoxPitcher *p =
        figure < 0 ? box : pitcherbox(STATS_FigureSide(figure), STATS_FigureSlot(figure));
    if (!p) return;
    STATS_IncrementField(p->rec[0].words, kPitchingFields[stat]);
    const int second = secondrecord();
    if (second > 0) STATS_IncrementField(p->rec[second].words, kPitchingFields[stat]);
}

// Returns 0 when the game was credited by this call, and 1 when it was already marked or there is
// no box. The marker sits in the game record, so one player counts at most one game until the
// boxes are cleared or loaded again.
int STATS_CreditGamePlayed(int figure) {
    BoxBatter *b = batterbox(figure, nullptr);
    if (!b) return 1;
    if (STATS_ReadField(b->rec[0].words, kGamePlayedMarker)) return 1;
    STATS_CreditBatting(figure, nullptr, BAT_GAMES, 2);
    STATS_WriteField(b->rec[0].words, kGamePlayedMarker, 1);
    return 0;
}

int STATS_ChartCell(int angle, int battedKind) {
    if (angle < 0 || angle > 16384) return -1;
    // The range 0 to 16384 is cut into thirds at 5461 and 10922, and each batted kind owns three
    // neighbouring cells. Angle 6000 with kind 3 gives 23 + 1 + 3 = 27.
    const int direction = angle < 5461 ? 0 : angle < 10922 ? 1 : 2;
    const int offset = battedKind == 1 ? 0 : battedKind == 3 ? 3 : battedKind == 2 ? 6 : -1;
    if (offset < 0) return -1;
    return BAT_CHART + direction + offset;
}

// Credits one chart cell per batted ball, however often it is called while the ball is in state 1.
// The flag is set after a valid cell is found, so a call with an unusable angle or kind does not
// use up the credit.
void STATS_CreditFairBall(int ballState, int angle, int battedKind, int batterFigure,
                          int pitcherLeft) {
    if (ballState != 1 || sArea->fairBallCredited) return;
    const int cell = STATS_ChartCell(angle, battedKind);
    if (cell < 0) return;
    // pitcherLeft serves as noSplit: against a left-hander it is nonzero, and the copy for
    // right-handers stays unchanged.
    STATS_CreditBatting(batterFigure, nullptr, cell, pitcherLeft);
    sArea->fairBallCredited = 1;
}

// Has to run before the next batted ball, or that ball's chart credit is skipped.
void STATS_ResetFairBall() {
    sArea->fairBallCredited = 0;
}

// The box is already found, so figure -1 makes STATS_CreditPitching use it directly. A player
// without an entry is passed over silently.
static void creditpitcherof(int side, int slot, int stat) {
    if (BoxPitcher *p = pitcherbox(side, slot)) STATS_CreditPitching(-1, p, stat);
}
void STATS_CreditRunAllowed(int side, int slot) {
    creditpitcherof(side, slot, PIT_RUNS);
}
void STATS_CreditWin(int side, int slot) {
    creditpitcherof(side, slot, PIT_WINS);
}
void STATS_CreditLoss(int side, int slot) {
    creditpitcherof(side, slot, PIT_LOSSES);
}
void STATS_CreditSave(int side, int slot) {
    creditpitcherof(side, slot, PIT_SAVES);
}
void STATS_CreditBlownSave(int side, int slot) {
    creditpitcherof(side, slot, PIT_BLOWNSAVES);
}
void STATS_CreditError(int side, int slot) {
    if (side < 0 || side >= kBoxSides || slot < 0 || slot >= kBoxSlots) return;
    // The box is addressed by side and slot, so no figure is needed.
    STATS_CreditBatting(-1, &sArea->batters[side][slot], BAT_ERRORS, 2);
}

// A team other than side 0's is taken to be side 1's, so the caller must pass one of the two teams
// in the game.
BoxBatter *STATS_BoxBatterOf(int team, int slot) {
    if (slot < 0 || slot >= kBoxSlots) return nullptr;
    const int side = sArea->sideTeam[0] == team ? 0 : 1;
    return &sArea->batters[side][slot];
}

BoxPitcher *STATS_BoxPitcherOf(int team, int slot) {
    const int side = sArea->sideTeam[0] == team ? 0 : 1;
    return pitcherbox(side, slot);
}

// ---------------------------------------------------------------------------------------------
// Rates

int32_t STATS_OnBasePct(int32_t a, int32_t b, int32_t c, int32_t d, int32_t divisor) {
    if (divisor == 0) return 0;
    // The four parts are added in 64 bits before scaling: 30 + 10 over 120 gives 333.
    const int64_t v = (int64_t(a) + b + c + d) * 1000 / divisor;
    return int32_t(v);
}

int32_t STATS_SluggingPct(int32_t singles, int32_t doubles, int32_t triples, int32_t homeRuns,
                          int32_t atBats) {
    if (atBats == 0) return 0;
    const int64_t bases =
        int64_t(singles) + 2 * int64_t(doubles) + 3 * int64_t(triples) + 4 * int64_t(homeRuns);
    // Thousandths of total bases per at-bat, cut off: 33 bases in 60 at-bats give 550.
    return int32_t(bases * 1000 / atBats);
}

// Runs per 27 outs in 16.16 fixed point: 3 runs in 18 outs give 81 * 65536 / 18 = 294912, which is
// 4.5. The result is clamped because many runs over few outs exceed 32 bits; no outs gives 0.
int32_t STATS_EarnedRunAverage(int32_t runs, int32_t outs) {
    if (outs == 0) return 0;
    const int64_t v = int64_t(27) * runs * 65536 / outs;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// ---------------------------------------------------------------------------------------------
// Sides, pads and the stadium

int GAME_GetSideTeam(int side) {
    // The mask keeps the index at 0 or 1 for any argument.
    return STATS_Area()->sideTeam[side & 1];
}
int GAME_GetPadSide(int pad) {
    // 2 is neither side, so a pad number out of range reads as belonging to none.
    return pad >= 0 && pad < 8 ? STATS_Area()->padSide[pad] : 2;
}
void GAME_SetPadSide(int pad, int side) {
    if (pad >= 0 && pad < 8) STATS_Area()->padSide[pad] = uint8_t(side);
}
int GAME_GetStadium() {
    return int(STATS_Area()->stadium);
}
void GAME_SetStadium(int index) {
    STATS_Area()->stadium = uint32_t(index);
}

// Each league club plays in its own park.
static const uint8_t kHomeStadiums[30] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                          20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
int GAME_TeamHomeStadium(int team) {
    // The remainder of a negative number is negative in C++, so 30 is added before the second
    // remainder: team -1 becomes 29, and team 31 becomes 1.
    return kHomeStadiums[((team % 30) + 30) % 30];
}
