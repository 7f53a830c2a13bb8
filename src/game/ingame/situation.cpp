// The announcer's questions about the game's figures. They answer from the statistics whatever
// the speech does, and the states' comment choices (and what follows them) depend on them, so
// they stand apart from the announcer's speech.
#include "game/ingame/announcer.h"
#include "game/ingame/spoken.h"

#include "game/league/gamelineup.h"
#include "game/league/statget.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"

namespace {

constexpr int32_t kThisGame = 1;

// The figure's side and roster slot; false without a figure.
bool who(const FieldPlayer *f, int &side, int &slot) {
    if (!f) return false;
    side = FIG_Side(f);
    slot = FIG_RosterSlot(f);
    return true;
}

// The pitcher's (2 x home runs + runs) x 1,000 / batters faced, -1 when too early to judge.
int32_t pitcherrate() {
    int side, slot;
    if (gMatch.inning < 2 || !who(gMatch.figPitcher, side, slot)) return -1;
    const int faced = STATS_GetBattersFaced(side, slot, kThisGame);
    if (faced < 4) return -1;
    return (2 * STATS_GetHomeRunsAllowed(side, slot, kThisGame) +
            STATS_GetRunsAllowed(side, slot, kThisGame)) *
           1000 / faced;
}

constexpr uint8_t kTeamPhraseMap[33] = {3,  19, 24, 26, 29, 5,  7,  12, 14, 15, 1,
                                        2,  9,  18, 27, 8,  13, 22, 23, 28, 6,  4,
                                        11, 21, 25, 0,  10, 16, 17, 20, 30, 31, 32};
constexpr uint8_t kTeamPhraseMapAlt[33] = {16, 24, 25, 26, 29, 17, 18, 20, 21, 22, 14,
                                           15, 19, 23, 27, 3,  6,  12, 13, 28, 2,  1,
                                           5,  10, 11, 0,  4,  7,  8,  9,  30, 31, 32};

} // namespace

int32_t PBYP_FielderPositionInfo() {
    const FieldPlayer *pitcher = gMatch.figPitcher;
    if (gMatch.inning < 2 || !pitcher) return 0;
    const int side = FIG_Side(pitcher), slot = FIG_RosterSlot(pitcher);
    const int faced = STATS_GetBattersFaced(side, slot, 1);
    if (faced < 4) return 0;
    const int against =
        2 * STATS_GetHomeRunsAllowed(side, slot, 1) + STATS_GetHitsAllowed(side, slot, 1);
    return against * 1000 / faced >= 400 ? 1 : 0;
}

#define BATTER_QUERY(name, call)                                                                   \
    int32_t name() {                                                                               \
        int side, slot;                                                                            \
        return who(gMatch.figBatter, side, slot) ? call : 0;                                       \
    }
BATTER_QUERY(PBYP_BatterAtBats, STATS_GetAtBats(side, slot, kThisGame, STATMODE_TOTAL))
BATTER_QUERY(PBYP_BatterHits, STATS_GetHits(side, slot, kThisGame, STATMODE_TOTAL))
BATTER_QUERY(PBYP_BatterRuns, STATS_GetRuns(side, slot, kThisGame))
BATTER_QUERY(PBYP_BatterStolenBases, STATS_GetStolenBases(side, slot, kThisGame))
BATTER_QUERY(PBYP_BatterHomeRuns, STATS_GetHomeRuns(side, slot, kThisGame, STATMODE_TOTAL))
BATTER_QUERY(PBYP_BatterRBIs, STATS_GetRBIs(side, slot, kThisGame))
BATTER_QUERY(PBYP_BatterWalks, STATS_GetWalks(side, slot, kThisGame, STATMODE_TOTAL))
#undef BATTER_QUERY

int32_t PBYP_PitcherWalks() {
    int side, slot;
    return who(gMatch.figPitcher, side, slot) ? STATS_GetPitcherWalks(side, slot, kThisGame) : 0;
}
int32_t PBYP_PitcherStrikeouts() {
    int side, slot;
    return who(gMatch.figPitcher, side, slot) ? STATS_GetPitcherStrikeouts(side, slot, kThisGame)
                                              : 0;
}

// The result fields the play code keeps on the batter: the inning it was marked in, the code for
// its kind, the value for its base, the error mark for the score flag and the base bits for the
// runners. A result without its inning (a game stored before the inning was kept) says nothing.
int32_t PBYP_LastResultInning() {
    const FieldPlayer *b = gMatch.figBatter;
    if (!b || b->resultCode == 0 || b->resultInning == 0) return -1;
    const int32_t inning = b->resultInning;
    if (inning == int32_t(gMatch.inning) - 1) return 9;
    if (inning > 9) return 10;
    return inning - 1;
}

int32_t PBYP_LastResultPhrase() {
    const int32_t i = PBYP_LastResultInning();
    if (i == -1) return -1;
    switch (gMatch.figBatter->resultCode) {
    case 1: return i;
    case 2: return i + 16;
    case 3: return i + 32;
    case 4: return i + 48;
    case 9: return i + 64;
    case 12: return i + 80;
    case 11: return i + 96;
    case 10: return i + 112;
    case 0:
    case 5:
    case 6:
    case 7:
    case 8:
    case 13: return -1;
    default: return i;
    }
}

int32_t PBYP_LastResultScorePhrase() {
    const FieldPlayer *b = gMatch.figBatter;
    if (!b || b->resultCode == 0) return -1;
    const int32_t i = PBYP_LastResultInning();
    if (i < 0) return -1;
    return b->resultError == 1 ? i : b->resultError == 2 ? i + 16 : -1;
}

int32_t PBYP_LastResultRunnerPhrase() {
    const FieldPlayer *b = gMatch.figBatter;
    if (!b || b->resultCode == 0) return -1;
    const int32_t i = PBYP_LastResultInning(), mask = b->resultBases;
    if (i < 0) return -1;
    if (mask == 1) return i;
    if (mask == 2 || mask == 3) return i + 16;
    if (mask >= 4 && mask <= 7) return i + 32;
    return -1;
}

int32_t PBYP_LastResultBasePhrase() {
    const FieldPlayer *b = gMatch.figBatter;
    if (!b || b->resultCode == 0 || b->resultValue == BASE_NONE) return -1;
    return PBYP_LastResultInning();
}

int32_t PBYP_PitcherDoingWell() {
    const int32_t rate = pitcherrate();
    return rate >= 0 && rate <= 300 ? 1 : 0;
}
int32_t PBYP_PitcherStruggling() {
    return pitcherrate() >= 400 ? 1 : 0;
}

int32_t PBYP_TeamSide(int32_t team) {
    return team == gMatch.stats.sideTeam[0] ? 0 : 1;
}
int32_t PBYP_TeamHomeRuns(int32_t team) {
    const int side = PBYP_TeamSide(team);
    int32_t sum = 0;
    for (int slot = 0; slot < 25; ++slot)
        sum += STATS_GetHomeRuns(side, slot, kThisGame, STATMODE_TOTAL);
    return sum;
}
int32_t PBYP_TeamLineScoreByte(int32_t team) {
    return gMatch.tally[PBYP_TeamSide(team)][1];
}

int32_t PBYP_TeamPhraseIndex(int32_t team) {
    // Teams beyond the map (33..35) have no phrase of their own.
    return team >= 0 && team < 33 ? kTeamPhraseMap[team] : -1;
}
int32_t PBYP_TeamPhraseIndexAlt(int32_t team) {
    return team >= 0 && team < 33 ? kTeamPhraseMapAlt[team] : -1;
}

int32_t PBYP_PlayerPositionByte(int32_t id) {
    const MatchLineupArea *l = LINEUP_Area();
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < kLineupSlots; ++slot) {
            if (l->playerIds[side][slot] != id) continue;
            for (int f = 0; f < kSideSlots; ++f) {
                const FieldPlayer *p = MATCH_Player(side, f);
                if (p && FIG_RosterSlot(p) == slot) return p->slot;
            }
            side = 2; // found, but on no figure
            break;
        }
    return gMatch.figBatter ? gMatch.figBatter->slot : 0;
}

int32_t PBYP_AlwaysZero() {
    return 0;
}
int32_t PBYP_AlwaysMinusOne() {
    return -1;
}
int32_t PBYP_AlwaysOne() {
    return 1;
}
