/*
 * Moves players between a side's list and its figures and makes the computer's choices about them.
 * Changes go by list index: the choosing functions weigh the entries and settle on an index, and
 * LINEUP_PutPlayer rewrites the figure's id word and lineup pointer from it. All of it works on
 * gMatch, where the played marks in the box records keep a man who has been in from being chosen
 * again.
 */
#include "game/flow/substitution.h"

#include <algorithm>
#include <utility>

#include "game/flow/pads.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int kRoles = 10;
// Each role's weights of the five fielding ratings (arm, bits 10-12, fielding, speed, reaction).
constexpr int8_t kRoleWeights[kRoles][5] = {
    {6, 5, 3, 0, 3}, {2, 2, 2, 0, 1}, {2, 2, 5, 3, 5}, {5, 4, 3, 2, 3}, {3, 1, 5, 3, 5},
    {5, 3, 2, 1, 6}, {3, 3, 2, 2, 1}, {3, 3, 2, 2, 1}, {3, 3, 2, 2, 1}, {0, 0, 0, 0, 0},
};
// Same order as the columns of kRoleWeights: the two are walked with one index, so a change to
// either needs the other.
constexpr const StatField *kRoleRatings[5] = {&kLineupArm, &kLineupPickoff, &kLineupFielding,
                                              &kLineupSpeed, &kLineupReaction};

bool ValidSide(int32_t side) {
    return side == 0 || side == 1;
}

// The bounds check that callers lean on: a non-null result also makes side and n valid for the box
// records, which are indexed alike.
LineupEntry *Entry(int32_t side, int32_t n) {
    if (!ValidSide(side) || n < 0 || n >= LINEUP_ListCount(side)) return nullptr;
    return &gMatch.lineups.entries[side][n];
}

bool Injured(const LineupEntry &e) {
    return LINEUP_Condition(e) >= kFirstInjury;
}

bool GameRunning() {
    return gMatch.endCode == ENDCODE_RUNNING;
}

int FieldingSide() {
    return gMatch.battingSideNo ? 0 : 1;
}

int32_t OrderLength() {
    return gGameOptions.dhThisGame ? kOrderSlots : 9;
}

int32_t LibraryDraw() {
    return int32_t(randomnum() & 0x7FFF);
}

// The pitching terms of a pitcher's game ratings (s the plain pitch's rating).
int32_t PitchingScore(const GameRatings &r) {
    auto field = [&](uint8_t word, uint8_t shift) {
        return int32_t(STATS_ReadField(r.words, StatField{word, shift, 3}));
    };
    const int32_t s = field(1, 15);
    // Halves are cut after multiplying. With energy 100 and every rating 2: 50 + 8 + 8 + 12 / 2 +
    // 4 * 6 + 14 = 110.
    return int32_t(RATINGS_Energy(r)) / 2 + 4 * s + 4 * field(1, 18) + (3 * field(1, 21) * s) / 2 +
           3 * field(1, 24) + 3 * field(1, 27) + 3 * field(2, 0) + 3 * field(2, 3) +
           7 * field(2, 6);
}

void SwapPads(FieldPlayer &a, FieldPlayer &b) {
    std::swap(a.pad, b.pad);
    // The pad points back at its figure, so both ends of the link must move together; a figure
    // without a pad passes null across.
    if (a.pad) a.pad->figure = &a;
    if (b.pad) b.pad->figure = &b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list

int32_t LINEUP_ListCount(int32_t side) {
    return ValidSide(side) ? std::min<int32_t>(gMatch.lineups.lineupCount[side], kLineupSlots) : 0;
}

int32_t LINEUP_HasPlayed(int32_t side, int32_t n) {
    if (!Entry(side, n)) return 0;
    return int32_t(STATS_ReadField(gMatch.stats.batters[side][n].rec[0].words, kGamePlayedMarker));
}

int32_t LINEUP_IsPitcherEntry(int32_t side, int32_t n) {
    const LineupEntry *e = Entry(side, n);
    return e && PLAYERINFO_PositionCode(*e) == POS_PITCHER ? 1 : 0;
}

int32_t LINEUP_UnusedPitcher(int32_t side) {
    for (int32_t n = 0; n < LINEUP_ListCount(side); ++n)
        if (LINEUP_IsPitcherEntry(side, n) && !LINEUP_HasPlayed(side, n)) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Players into figures

int32_t LINEUP_PlaceOnFigure(int32_t side, int32_t slot, int32_t n) {
    FieldPlayer *f = MATCH_Player(side, slot);
    if (!f || !Entry(side, n) || FIG_RosterSlot(f) == n) return 0;
    // Read before the id word changes below. An index past the list has no box record to mark.
    const int32_t leaving = FIG_RosterSlot(f);
    if (GameRunning() && leaving < kLineupSlots)
        STATS_WriteField(gMatch.stats.batters[side][leaving].rec[0].words, kLeftGameMarker, 1);
    f->idWord = (f->idWord & ~ID_SLOTMASK) | uint32_t(n);
    f->lineup = &gMatch.lineups.entries[side][n];
    PLAY_SetRunnerAggression(f);
    if (GameRunning()) STATS_CreditGamePlayed(FIG_StatsId(f));
    return 1;
}

int32_t LINEUP_PutPlayer(int32_t side, int32_t slot, int32_t n) {
    const FieldPlayer *f = MATCH_Player(side, slot);
    // LINEUP_PlaceOnFigure overwrites the index, so the leaving pitcher's is kept here for the
    // save test. The -1 goes no further, since a missing figure makes the placement fail.
    const int32_t leaving = f ? FIG_RosterSlot(f) : -1;
    if (!LINEUP_PlaceOnFigure(side, slot, n)) return 0;
    if (slot == SLOT_PITCHER) {
        LINEUP_CheckSaveMarks(side, leaving);
        LINEUP_NewPitcherMarks(MATCH_Player(side, slot), n);
    }
    return 1;
}

void LINEUP_NewPitcherMarks(FieldPlayer *figure, int32_t n) {
    if (!figure || n < 0 || n >= kLineupSlots) return;
    const int32_t side = FIG_Side(figure);
    LINEUP_MarkSave(side, n);
    gMatch.bullpen.current[side] = uint8_t(n);
    gMatch.bullpen.pitcherChanged = 1;
}

void LINEUP_MarkSave(int32_t side, int32_t n) {
    int32_t occupied = 0;
    for (int32_t base = 1; base <= 3; ++base)
        if (LINEUP_RunnerOnBase(base)) ++occupied;
    PITCH_MarkSaveEntry(side, n, occupied);
}

int32_t LINEUP_CheckSaveMarks(int32_t side, int32_t n) {
    return PITCH_TestSaveMarks(side, n);
}

FieldPlayer *LINEUP_RunnerOnBase(int32_t base) {
    if (base < 0 || base > 4) return nullptr;
    const FieldPoint &point = FIELD_BasePoint(base);
    const int bat = gMatch.battingSideNo ? 1 : 0;
    for (int slot = 0; slot < kSideSlots; ++slot) {
        FieldPlayer *f = MATCH_Player(bat, slot);
        // Exact equality on both coordinates leaves out a runner who is off the point, even while
        // curBase still names the base.
        if ((f->idWord & ID_ACTIVE) && f->curBase == base && f->posX == point.x &&
            f->posZ == point.z)
            return f;
    }
    return nullptr;
}

void LINEUP_SwapBattingOrder(int32_t side, int32_t a, int32_t b) {
    if (!ValidSide(side)) return;
    if (a == SLOT_TENTH) a = SLOT_PITCHER;
    if (b == SLOT_TENTH) b = SLOT_PITCHER;
    uint8_t *order = gMatch.lineups.battingOrder[side];
    uint8_t *ea = nullptr, *eb = nullptr;
    // The first entry found for each slot is taken, and both must be found or nothing moves. With
    // a = 9 and b = 4 the entries holding 1 and 4 trade places; with a = 9 and b = 1 both name one
    // slot and the order stays.
    for (int32_t k = 0; k < OrderLength(); ++k) {
        if (!ea && order[k] == a)
            ea = &order[k];
        else if (!eb && order[k] == b)
            eb = &order[k];
    }
    if (ea && eb) std::swap(*ea, *eb);
}

void LINEUP_SwapSlots(int32_t side, int32_t a, int32_t b) {
    FieldPlayer *fa = MATCH_Player(side, a), *fb = MATCH_Player(side, b);
    if (!fa || !fb || a == b) return;
    // Only the list-index bits trade places; the rest of each id word belongs to the figure and
    // stays.
    const uint32_t ia = fa->idWord & ID_SLOTMASK, ib = fb->idWord & ID_SLOTMASK;
    fa->idWord = (fa->idWord & ~ID_SLOTMASK) | ib;
    fb->idWord = (fb->idWord & ~ID_SLOTMASK) | ia;
    SwapPads(*fa, *fb);
    LINEUP_SwapBattingOrder(side, a, b);
    for (FieldPlayer *f : {fa, fb}) {
        const int32_t n = FIG_RosterSlot(f);
        f->lineup = n < kLineupSlots ? &gMatch.lineups.entries[side][n] : nullptr;
        PLAY_SetRunnerAggression(f);
    }
}

void LINEUP_SwapFigureRecords(int32_t side, int32_t a, int32_t b) {
    FieldPlayer *fa = MATCH_Player(side, a), *fb = MATCH_Player(side, b);
    if (!fa || !fb || a == b) return;
    // The whole records cross, then figPlayer and slot are crossed back, because they describe the
    // place in memory and not the player. The batting order is not touched.
    std::swap(*fa, *fb);
    std::swap(fa->figPlayer, fb->figPlayer);
    std::swap(fa->slot, fb->slot);
    for (FieldPlayer *f : {fa, fb})
        if (f->pad) f->pad->figure = f;
}

// ---------------------------------------------------------------------------------------------
// Choosing players

int32_t LINEUP_RatePlayer(int32_t side, int32_t n, int32_t role) {
    const LineupEntry *e = Entry(side, n);
    if (!e || role < 0 || role >= kRoles) return -1;
    const bool pitcher = PLAYERINFO_PositionCode(*e) == POS_PITCHER;
    if (pitcher != (role == SLOT_PITCHER)) return -1;
    int32_t batting = int32_t(2 * LINEUP_Power(*e) + 4 * LINEUP_SwingQuality(*e) +
                              2 * LINEUP_Contact(*e) + 2 * LINEUP_Speed(*e));
    if (pitcher) batting = gGameOptions.dhThisGame ? 0 : batting / 3;
    int32_t score = batting;
    if (PLAYERINFO_PositionCode(*e) == uint32_t(role)) score += 50;
    if (LINEUP_SecondCode(*e) == 2) score += 20;
    if (!LINEUP_FlagA(*e)) score += 20;
    // Example for a fielder in role 3, weights 5, 4, 3, 2, 3: four batting ratings of 3 give 30,
    // his own position 50, a clear flag 20 and fielding ratings of 2 each 34, so 134. Role 9 has
    // zero weights and rests on batting and the bonuses.
    for (int k = 0; k < 5; ++k)
        score += kRoleWeights[role][k] * int32_t(STATS_ReadField(e->words, *kRoleRatings[k]));
    if (role == SLOT_PITCHER)
        if (const GameRatings *r = PITCH_RatingsOf(side, n)) score += PitchingScore(*r);
    return score;
}

int32_t LINEUP_BestPitcher(int32_t side, int32_t role, bool fromEnd) {
    const int32_t count = LINEUP_ListCount(side);
    const int32_t current = FIG_RosterSlot(MATCH_Player(ValidSide(side) ? side : 0, SLOT_PITCHER));
    int32_t best = -1, strength = 0, injured = -1;
    uint32_t soonest = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = fromEnd ? count - 1 - k : k;
        const GameRatings *r = PITCH_RatingsOf(side, n);
        if (!r || !LINEUP_IsPitcherEntry(side, n) || LINEUP_HasPlayed(side, n) || n == current)
            continue;
        const LineupEntry &e = gMatch.lineups.entries[side][n];
        if (Injured(e)) {
            // Injured men are considered whatever their role, and the one due back first is kept;
            // the role test comes after, for healthy men alone.
            if (injured < 0 || LINEUP_ReturnDay(e) < soonest) {
                injured = n;
                soonest = LINEUP_ReturnDay(e);
            }
            continue;
        }
        if (role >= 0 && RATINGS_Role(*r) != uint32_t(role)) continue;
        const int32_t energy = int32_t(RATINGS_Energy(*r));
        // Strictly greater, so a man with no energy left is never taken and a tie stays with the
        // first one scanned.
        if (energy > strength) {
            best = n;
            strength = energy;
        }
    }
    if (best >= 0) return best;
    // Entries run from 0 to 24, so adding 100 keeps the two answers apart: 7 is a healthy man, 107
    // the same entry injured.
    return injured >= 0 ? 100 + injured : -1;
}

int32_t LINEUP_ChoosePitcher(int32_t side, bool fromEnd) {
    if (!ValidSide(side)) return -1;
    const int32_t r2 = LINEUP_BestPitcher(side, 2, fromEnd);
    const int32_t r3 = LINEUP_BestPitcher(side, 3, fromEnd);
    auto healthy = [](int32_t pick) { return pick >= 0 && pick < 100; };
    int32_t pick;
    // In a nine-inning game, inning 5 leaves 4 and puts role 2 first; inning 6 leaves 3 and puts
    // role 3 first.
    if (gMatch.innings - gMatch.inning > 3)
        pick = healthy(r2) ? r2 : r3;
    else
        pick = healthy(r3) ? r3 : r2;
    // Prefer anyone healthy to an injured man of the role.
    if (!healthy(pick)) {
        const int32_t any = LINEUP_BestPitcher(side, -1, fromEnd);
        if (pick < 0 || healthy(any)) pick = any;
    }
    if (pick < 100) return pick;
    // Only an injured man remains. With a pitcher on the mound he is refused when his return day
    // is the later one; an equal day lets him in.
    const int32_t injured = pick - 100;
    const FieldPlayer *mound = MATCH_Player(side, SLOT_PITCHER);
    const LineupEntry *now = mound->lineup;
    const bool pitcherOnMound = now && PLAYERINFO_PositionCode(*now) == POS_PITCHER;
    if (pitcherOnMound &&
        LINEUP_ReturnDay(gMatch.lineups.entries[side][injured]) > LINEUP_ReturnDay(*now))
        return -1;
    return injured;
}

void LINEUP_DefensiveChange(FieldPlayer *figure, int32_t (*draw)(),
                            int32_t (*put)(int32_t side, int32_t slot, int32_t n)) {
    if (!figure || !figure->lineup) return;
    const int32_t side = FIG_Side(figure), present = FIG_RosterSlot(figure);
    if (CTRL_SideHasPad(side)) return;
    const int32_t count = LINEUP_ListCount(side);
    // Settled before any draw, so a side with nobody to bring in uses no number from the
    // generator.
    bool bench = false;
    for (int32_t n = 0; n < count && !bench; ++n)
        bench = !LINEUP_IsPitcherEntry(side, n) && !LINEUP_HasPlayed(side, n);
    if (!bench) return;

    bool change = Injured(*figure->lineup);
    if (gMatch.inning > 5 && present < kLineupSlots) {
        const uint32_t errors =
            STATS_BattingField(gMatch.stats.batters[side][present].rec[0], BAT_ERRORS);
        // On the 0 to 32,767 scale 0x28f is 655, about 2 in 100, and 0xccc is 3,276, about 10 in
        // 100. With no errors nothing is drawn.
        const int32_t chance = errors == 0 ? 0 : errors <= 2 ? 0x28f : 0xccc;
        if (chance > 0 && draw() < chance) change = true;
    }
    if (!change) return;

    int32_t best = -1, bestScore = -1, injured = -1;
    // Starting from the present player's day means that an injured substitute must be due back
    // sooner: against day 12, a bench of days 15 and 10 yields the 10.
    uint32_t soonest = LINEUP_ReturnDay(*figure->lineup);
    for (int32_t n = 0; n < count; ++n) {
        if (n == present || LINEUP_IsPitcherEntry(side, n) || LINEUP_HasPlayed(side, n)) continue;
        const LineupEntry &e = gMatch.lineups.entries[side][n];
        if (Injured(e)) {
            if (LINEUP_ReturnDay(e) < soonest) {
                injured = n;
                soonest = LINEUP_ReturnDay(e);
            }
            continue;
        }
        const int32_t score = LINEUP_RatePlayer(side, n, figure->slot);
        if (score > bestScore) {
            best = n;
            bestScore = score;
        }
    }
    if (best < 0) best = injured;
    if (best >= 0) put(side, figure->slot, best);
}

void LINEUP_CpuDefensiveSub(FieldPlayer *figure) {
    LINEUP_DefensiveChange(figure, LibraryDraw, LINEUP_PutPlayer);
}

void LINEUP_ReorderSide(void (*change)(FieldPlayer *figure)) {
    const int side = FieldingSide();
    // Slots are offered twice, so a man kept by the first pass can face a second draw: two draws
    // at 2 % make about 4 %.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t slot = 0; slot < (gGameOptions.dhThisGame ? kSideSlots : SLOT_TENTH); ++slot)
            if (slot != SLOT_PITCHER) change(MATCH_Player(side, slot));
}

void LINEUP_ReorderAll() {
    LINEUP_ReorderSide(LINEUP_CpuDefensiveSub);
}

void LINEUP_CpuSubstitutions() {
    const int side = FieldingSide();
    if (CTRL_SideHasPad(side) || !LINEUP_UnusedPitcher(side)) return;
    const FieldPlayer *mound = MATCH_Player(side, SLOT_PITCHER);
    const GameRatings *r = PITCH_RatingsOf(side, FIG_RosterSlot(mound));
    const bool hurt = mound->lineup && Injured(*mound->lineup);
    // With stamina 5 the limit is 95: energy 95 keeps him in, 94 brings the change. A man without
    // ratings, or an injured one, goes straight on to the choice.
    if (r && !hurt && RATINGS_Energy(*r) >= 16 * RATINGS_Stamina(*r) + 15) return;
    const int32_t pick = LINEUP_ChoosePitcher(side, true);
    if (pick >= 0) LINEUP_PutPlayer(side, SLOT_PITCHER, pick);
}
