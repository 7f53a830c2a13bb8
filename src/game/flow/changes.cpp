/*
 * Carries out the changes made between pitches: new players on figures, the batter's place in his
 * box, the fielders' alignments and the managers' pages. Player changes started here by the
 * computer go through FLOW_Substitute, which also refreshes the figure's build and, where needed,
 * the batter's box. The pages and the computer's choosers both end in the two alignment setters,
 * which write the shared landmarks in gMatch. Pages take orders only from pads, while the pitching
 * change and the pinch hitter are worked out only for a side without one. An alignment is picked
 * by walking step tables from a starting number.
 */
#include "game/flow/changes.h"

#include <algorithm>
#include <cstring>

#include "game/flow/atbat.h"
#include "game/flow/pads.h"
#include "game/flow/substitution.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/present/figurebuild.h"

// clang-format off
const int32_t kAlignmentSpotsTable[kAlignments][kAlignmentSpots][2] = {
    {{-215, 1718}, {-983, 1964}, {-2016, 1013}, {-1678, 242}, {-3938, 1055}, {-3073, 3073}, {-1035, 3863}}, // 0
    {{-576, 1840}, {-1536, 1813}, {-1984, 840}, {-1792, 186}, {-3898, 687}, {-3326, 2791}, {-1406, 3863}}, // 1
    {{-297, 1990}, {-1031, 2097}, {-2100, 1028}, {-2075, 301}, {-4161, 1115}, {-3269, 3269}, {-1091, 4073}}, // 2
    {{-241, 1884}, {-944, 2000}, {-1820, 1457}, {-1904, 586}, {-3957, 1440}, {-2775, 3307}, {-673, 3818}}, // 3
    {{-327, 1540}, {-944, 1480}, {-1480, 853}, {-1507, 286}, {-3743, 1003}, {-2902, 2902}, {-986, 3679}}, // 4
    {{-400, 1720}, {-1312, 1786}, {-1895, 995}, {-1696, 349}, {-3717, 656}, {-3141, 2635}, {-1335, 3669}}, // 5
    {{-576, 1720}, {-1408, 1626}, {-1824, 906}, {-1744, 240}, {-3783, 331}, {-3566, 2497}, {-1773, 3802}}, // 6
    {{-480, 1946}, {-1408, 2005}, {-1891, 1350}, {-1905, 473}, {-4106, 724}, {-3537, 2968}, {-1487, 4086}}, // 7
    {{-241, 1907}, {-967, 1955}, {-1777, 1469}, {-1744, 746}, {-4440, 1190}, {-3514, 3514}, {-1161, 4336}}, // 8
    {{-341, 1552}, {-981, 1659}, {-1536, 1185}, {-1550, 343}, {-4196, 1527}, {-2949, 3515}, {-707, 4012}}, // 9
    {{-161, 2026}, {-1038, 1872}, {-1863, 853}, {-1934, 156}, {-3886, 1812}, {-2467, 3524}, {-326, 3724}}, // 10
    {{-352, 1720}, {-1440, 1746}, {-1996, 660}, {-2112, 133}, {-3748, 1364}, {-2622, 3125}, {-643, 3648}}, // 11
    {{-190, 2215}, {-1184, 2266}, {-2288, 1146}, {-2204, 204}, {-3464, 928}, {-2657, 2657}, {-915, 3416}}, // 12
    {{-128, 1920}, {-928, 1920}, {-1616, 1346}, {-1744, 333}, {-3457, 610}, {-2876, 2414}, {-1234, 3391}}, // 13
    {{-134, 1564}, {-839, 1670}, {-1621, 947}, {-1564, 132}, {-3451, 1256}, {-2403, 2864}, {-600, 3405}}, // 14
    {{-252, 965}, {-725, 1635}, {-1664, 640}, {-962, 251}, {-2627, 704}, {-1923, 1923}, {-704, 2627}}, // 15
    {{-332, 1066}, {-896, 1560}, {-1561, 575}, {-746, 221}, {-1962, -284}, {-1749, 1920}, {341, 1813}}, // 16
    {{-320, 1250}, {-736, 1760}, {-1792, 893}, {-1248, 386}, {-4053, 1777}, {-3370, 3200}, {-1749, 4195}}, // 17
    {{-224, 742}, {-464, 1586}, {-1568, 1026}, {-1120, 440}, {-4010, 1741}, {-3498, 3128}, {-1877, 4088}}, // 18
    {{-224, 597}, {-704, 1346}, {-1328, 733}, {-608, 253}, {-4053, 1813}, {-3328, 3235}, {-1920, 4053}}, // 19
};
// A row is the present alignment, a column a step code, and the value the next alignment. A value
// equal to its own row marks an edge where the step changes nothing, as in three columns of row
// 15. Values must stay within 0..15, because the result is used as the next row.
const int8_t kOutfieldSteps[kOutfieldAlignments][4] = {
    {1, 2, 3, 4},
    {6, 7, 0, 5},
    {7, 8, 9, 0},
    {0, 9, 10, 11},
    {5, 0, 11, 12},
    {5, 1, 4, 13},
    {6, 6, 1, 6},
    {7, 7, 2, 1},
    {8, 8, 8, 2},
    {2, 9, 9, 3},
    {3, 10, 10, 10},
    {4, 3, 11, 14},
    {13, 4, 14, 15},
    {13, 5, 12, 15},
    {12, 11, 14, 15},
    {15, 12, 15, 15},
};
// The rows form groups of five (0..4, 5..9, 10..14, 15..19) and no step leaves its group. From a
// group's first row a step reaches one of the other four; the same step again stays there, the
// opposite one returns to the first row, and a sideways one goes straight to its own target. From
// 5, column 0 gives 6; from 6, column 2 gives 5 again.
const int8_t kInfieldSteps[kAlignments][4] = {
    {1, 2, 3, 4},
    {1, 2, 0, 4},
    {1, 2, 3, 0},
    {0, 2, 3, 4},
    {1, 0, 3, 4},
    {6, 7, 8, 9},
    {6, 7, 5, 9},
    {6, 7, 8, 5},
    {5, 7, 8, 9},
    {6, 5, 8, 9},
    {11, 12, 13, 14},
    {11, 12, 10, 14},
    {11, 12, 13, 10},
    {10, 12, 13, 14},
    {11, 10, 13, 14},
    {16, 17, 18, 19},
    {16, 17, 15, 19},
    {16, 17, 18, 15},
    {15, 17, 18, 19},
    {16, 15, 18, 19},
};
// clang-format on

namespace {

constexpr int32_t kMenuSound = 0x66;
constexpr int32_t kDefensePageOverlay = 6, kOffensePageOverlay = 7;

// Any non-zero battingSideNo counts as side 1, so the result can index two-sided tables and
// FieldingSide can flip it with one xor.
int BattingSide() {
    return gMatch.battingSideNo ? 1 : 0;
}

int FieldingSide() {
    return BattingSide() ^ 1;
}

// Stands in for a missing figure or lineup entry, so that ratings can be read through EntryOf
// without a null test at each use.
const LineupEntry kNoEntry{};

const LineupEntry &EntryOf(const FieldPlayer *figure) {
    return figure && figure->lineup ? *figure->lineup : kNoEntry;
}

// Anything outside the table, -1 included, becomes alignment 0. Stored alignments pass through
// here before they index a table.
int32_t ValidAlignment(int32_t k) {
    return k >= 0 && k < kAlignments ? k : 0;
}

// k is not checked here, so callers pass it through ValidAlignment first. Spots 0..3 are the
// infielders and 4..6 the outfielders; the height is always 0.
FieldPoint SpotOf(int32_t k, int spot) {
    return FieldPoint{kAlignmentSpotsTable[k][spot][0], 0, kAlignmentSpotsTable[k][spot][1]};
}

// Whether any pad is seated on a side: the eight seat bytes looked at as one word (a byte of
// seats ^ side is 0 just where a pad sits on the side). A computer side has none, and its pages
// are asked every step between pitches.
bool AnySeatOn(int side) {
    // The copy below reads exactly eight bytes, one per pad; another pad count or a wider seat
    // type would break the word test, so the build stops instead.
    static_assert(sizeof gMatch.stats.padSide == 8 && PADCOUNT == 8);
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    uint64_t seats = 0;
    std::memcpy(&seats, gMatch.stats.padSide, sizeof seats);
    const uint64_t x = seats ^ (kOnes * uint8_t(side));
    // Subtracting 1 from a zero byte borrows and sets its high bit, and ~x keeps only bytes whose
    // high bit was clear. With side 1, a seat byte of 1 becomes 0 and leaves 0x80, while 0xFF
    // becomes 0xFE and leaves nothing. A borrow can wrongly mark a byte above a real match, so the
    // result tells only whether there is a match, not which pad it is.
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// The first pad seated on a side for which a page's holding action is true, else -1.
int32_t PageOpener(int side, int32_t action) {
    if (!AnySeatOn(side)) return -1;
    // The scan runs upward, so the lowest slot wins when several pads hold the action at once.
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        if (gMatch.stats.padSide[slot] == side && PAD_Query(&gMatch.pads[slot], 1, action))
            return slot;
    return -1;
}

// The rest of HoldPage: a page open, or one that a pad seated on the side may open.
[[gnu::noinline]] PadRecord *HoldPageOf(uint8_t &state, int side, int32_t action, int32_t overlay) {
    // The state byte doubles as the owner: kPageClosed, or the slot of the pad that opened the
    // page. From then on only that pad is asked, so another pad holding the same action cannot
    // keep the page open.
    if (state == kPageClosed) {
        const int32_t slot = PageOpener(side, action);
        if (slot < 0) return nullptr;
        state = uint8_t(slot);
    }
    // A state that is no pad slot gives a null pad and takes the closing path below, rather than
    // indexing past the pads.
    PadRecord *pad = state < PADCOUNT ? &gMatch.pads[state] : nullptr;
    if (!pad || !PAD_Query(pad, 1, action)) {
        OVERLAY_Cancel(overlay, nullptr);
        PLAY_SetDeadline(1);
        state = kPageClosed;
        return nullptr;
    }
    OVERLAY_Post(overlay, state);
    return pad;
}

// A page stays open while its action holds; closing it cancels its overlay and restarts the
// play deadline. Answers the pad holding it, or null.
inline PadRecord *HoldPage(int page, int side, int32_t action, int32_t overlay) {
    // Taken by reference, because HoldPageOf writes the new owner or the closed mark back into it.
    // A page already open goes on to HoldPageOf even if no pad sits on the side any more, so that
    // it can still be closed.
    uint8_t &state = gMatch.strategyPage[page];
    // Closed, with no pad on the side to open it (every step of a computer's side): null.
    if (state == kPageClosed && !AnySeatOn(side)) return nullptr;
    return HoldPageOf(state, side, action, overlay);
}

// A page action: the menu sound when it is true.
bool Act(PadRecord *pad, int32_t action) {
    if (!PAD_Query(pad, 1, action)) return false;
    SOUND_Command(kMenuSound);
    return true;
}

// An empty base is passed over, so callers may name a base without looking first.
void GoFlag(int base) {
    if (FieldPlayer *r = gMatch.runners[base]) r->playFlags |= PF_MARKED | PF_WENT;
}

// Gives the game's generator the plain function form that LINEUP_DefensiveChange takes as an
// argument.
int32_t GameDraw() {
    return GAME_Rand();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Substitutions

int32_t FLOW_PutPlayer(int32_t side, int32_t slot, int32_t n) {
    // A refused placement returns 0 before any pitcher state is touched.
    if (!LINEUP_PlaceOnFigure(side, slot, n)) return 0;
    // Only a pitcher's entry put on the mound starts afresh with his marks at 0; a position player
    // sent there gets neither step.
    if (slot == SLOT_PITCHER && LINEUP_IsPitcherEntry(side, n)) {
        PITCH_NewPitcher(MATCH_Player(side, slot));
        if (GameRatings *r = PITCH_RatingsOf(side, n)) STATS_WriteField(r->words, kRatingsMarks, 0);
    }
    return 1;
}

void FLOW_SwapBattingOrder(int32_t side, int32_t a, int32_t b) {
    LINEUP_SwapBattingOrder(side, a, b);
}

int32_t FLOW_RatePlayer(int32_t side, int32_t n, int32_t role) {
    return LINEUP_RatePlayer(side, n, role);
}

int32_t FLOW_Substitute(int32_t side, int32_t slot, int32_t n) {
    FieldPlayer *f = MATCH_Player(side, slot);
    if (!f || FIG_RosterSlot(f) == n) return 0;
    // This has to come before FLOW_PutPlayer, while the figure still carries the roster slot of
    // the player going out.
    if (!CTRL_SideHasPad(side)) OVERLAY_AddSubstitution(side, n, FIG_RosterSlot(f), slot);
    const int32_t answer = FLOW_PutPlayer(side, slot, n);
    ANIM_UpdateFigureBuild(side, slot);
    // Between batters (a pitcher relieved once a turn at bat or the half-inning is over) there
    // is no batter at the plate to set up: the batter figure is the one who has just finished,
    // now a runner, out or home, or one whose turn the third out cut short, who leaves with his
    // side; the next batter is set up against the new pitcher when he comes up.
    const bool turnOver = (gMatch.plateAppearance || gMatch.outs >= 3) &&
                          gMatch.phaseNumber >= PHASE_ENDPLAY3 &&
                          gMatch.phaseNumber <= PHASE_ENDPLAY6;
    // A new pitcher matters to the batter too, because a switch hitter's box depends on the
    // pitcher's hand. Without the turnOver test, a batter who has already finished would be sent
    // back to the plate.
    if (!turnOver && (f == gMatch.figBatter || (side == FieldingSide() && slot == SLOT_PITCHER)))
        FLOW_SetUpBatter();
    return answer;
}

void FLOW_SetUpBatter() {
    FieldPlayer *batter = gMatch.figBatter;
    if (!batter) return;
    const uint32_t bats = PLAYERINFO_Bats(EntryOf(batter));
    const uint32_t throwsLeft = PLAYERINFO_Throws(EntryOf(gMatch.figPitcher));
    // A code of 2 is a switch hitter, who takes side 0 when the pitcher's throwing code is
    // non-zero and side 1 when it is 0. For any other code the low bit is the side, so bats 1
    // gives side 1 whoever pitches.
    const uint8_t side = bats == 2 ? (throwsLeft ? 0 : 1) : uint8_t(bats & 1);
    gMatch.batter.side = side;
    gMatch.batterSpot = uint8_t(LM_BOX + side);
    const FieldPoint &box = gMatch.landmarks[LM_BOX + side];
    // A batter standing still is put in the box at once; one already on the move runs there from
    // where he is, so he does not jump.
    if (batter->moving == 0) {
        batter->posX = box.x;
        batter->posY = box.y;
        batter->posZ = box.z;
    } else {
        PLAY_RunToPoint(batter, FieldPoint{batter->posX, batter->posY, batter->posZ}, box,
                        MOVE_NOJOB);
    }
}

// ---------------------------------------------------------------------------------------------
// Alignments

void FLOW_SetInfieldAlignment(int32_t k) {
    // -1 lays out the stored alignment again without changing it. The stored number is kept as
    // given, and only the copy used for the table is forced into range.
    if (k != -1) gMatch.infieldAlignment = int8_t(k);
    k = ValidAlignment(gMatch.infieldAlignment);
    for (int spot = 0; spot < 4; ++spot) {
        const FieldPoint p = SpotOf(k, spot);
        // Only x and z are replaced; the landmark keeps its own height.
        gMatch.landmarks[SLOT_FIRST + spot].x = p.x;
        gMatch.landmarks[SLOT_FIRST + spot].z = p.z;
    }
    FIELD_AssignFielders(1);
    gMatch.play.rubberOffset = 0;
}

void FLOW_SetOutfieldAlignment(int32_t k, int32_t move, int32_t store) {
    // -1 has to be resolved before the store below, or it would itself be stored as the alignment.
    // With store at 0 the spots change but the remembered alignment does not.
    if (k == -1) k = gMatch.outfieldAlignment;
    if (store) gMatch.outfieldAlignment = int8_t(k);
    k = ValidAlignment(k);
    constexpr uint32_t kMoveFlags = FIGFLAG_MOVINGSEQ | FIGFLAG_ENDED | (1u << 3);
    for (int spot = 0; spot < 3; ++spot) {
        const int slot = SLOT_LEFT + spot;
        FieldPoint &landmark = gMatch.landmarks[slot];
        const FieldPoint p = SpotOf(k, 4 + spot);
        landmark.x = p.x;
        landmark.z = p.z;
        FieldPlayer *f = MATCH_Player(FieldingSide(), slot);
        // The flags are cleared, set again only when move is asked for, and cleared once more
        // after the run is ordered, so they are in force only during the PLAY_RunToPoint call. The
        // run to the new spot is ordered either way.
        f->figFlags &= ~kMoveFlags;
        if (move) f->figFlags |= FIGFLAG_MOVINGSEQ | FIGFLAG_ENDED;
        PLAY_RunToPoint(f, FieldPoint{f->posX, f->posY, f->posZ}, landmark, MOVE_NOJOB);
        f->figFlags &= ~kMoveFlags;
    }
}

// Rewrites the landmarks alone: no fielder is sent anywhere and the stored alignment stays as it
// is.
void FLOW_RestoreOutfieldSpots() {
    const int32_t k = ValidAlignment(gMatch.outfieldAlignment);
    for (int spot = 0; spot < 3; ++spot) {
        const FieldPoint p = SpotOf(k, 4 + spot);
        gMatch.landmarks[SLOT_LEFT + spot].x = p.x;
        gMatch.landmarks[SLOT_LEFT + spot].z = p.z;
    }
}

void FLOW_CpuInfieldAlignment(int32_t k) {
    // k is a switch here, not an alignment. At 0 a side with a pad keeps its own choice, which is
    // merely laid out again; any other value works out an alignment even for that side.
    if (k == 0 && CTRL_SideHasPad(FieldingSide())) {
        FLOW_SetInfieldAlignment(-1);
        return;
    }
    const LineupEntry &b = EntryOf(gMatch.figBatter);
    const uint32_t power = LINEUP_Power(b), contact = LINEUP_Contact(b);
    const uint32_t swing = LINEUP_SwingQuality(b), flag = LINEUP_FlagF(b);
    const uint8_t hand = gMatch.batter.side;
    const FieldPlayer *first = gMatch.runners[1];
    // A runner on first with fewer than two outs starts the walk at 5, otherwise it starts at 0.
    // Since infield steps never leave their group of five, the result stays in 5..9 or 0..4
    // whatever the batter's ratings add.
    int32_t a = first && gMatch.outs < 2 ? 5 : 0;
    if (power >= 6) a = kInfieldSteps[a][STEP_UP];
    if (power <= 2) a = kInfieldSteps[a][STEP_DOWN];
    // This test is tried first, so a fast enough runner behind a weak-power, good-contact batter
    // decides the step, and the swing rating counts only when it fails. A flagged batter on side 0
    // with swing 3 or less is kept out of it and so falls to the second test, which steps left.
    if (first && LINEUP_Speed(EntryOf(first)) >= 2 && power <= 4 && contact >= 4 &&
        gMatch.outs < 2 && !(flag && hand == 0 && swing <= 3))
        a = kInfieldSteps[a][STEP_RIGHT];
    else if (swing <= 1 || (swing <= 3 && flag))
        a = kInfieldSteps[a][hand == 1 ? STEP_RIGHT : STEP_LEFT];
    FLOW_SetInfieldAlignment(a);
}

void FLOW_CpuOutfieldAlignment(int32_t k) {
    if (k == 0 && CTRL_SideHasPad(FieldingSide())) {
        FLOW_SetOutfieldAlignment(-1, 1, 0);
        return;
    }
    const LineupEntry &b = EntryOf(gMatch.figBatter);
    const uint32_t power = LINEUP_Power(b);
    int32_t a = 0;
    if (LINEUP_FlagF(b)) a = kOutfieldSteps[0][gMatch.batter.side == 1 ? STEP_RIGHT : STEP_LEFT];
    // The tests add up: power 4 or 5 steps up once and 6 or more twice, 1 or 2 steps down once and
    // 0 twice, while 3 leaves the alignment alone.
    if (power >= 4) a = kOutfieldSteps[a][STEP_UP];
    if (power >= 6) a = kOutfieldSteps[a][STEP_UP];
    if (power <= 2) a = kOutfieldSteps[a][STEP_DOWN];
    if (power == 0) a = kOutfieldSteps[a][STEP_DOWN];
    FLOW_SetOutfieldAlignment(a, 1, 1);
}

// ---------------------------------------------------------------------------------------------
// The strategy pages

void FLOW_CloseStrategyPages() {
    // Both pages are closed whether or not they were open. Unlike a page let go in HoldPageOf,
    // this does not restart the play deadline.
    gMatch.strategyPage[0] = gMatch.strategyPage[1] = kPageClosed;
    OVERLAY_Cancel(kDefensePageOverlay, nullptr);
    OVERLAY_Cancel(kOffensePageOverlay, nullptr);
}

void FLOW_DefensePage() {
    PadRecord *pad = HoldPage(0, FieldingSide(), 22, kDefensePageOverlay);
    if (!pad) return;
    // The outfield step table has fewer rows than there are alignments, so the remainder keeps the
    // index inside it: a stored 17 is stepped from row 1.
    const int32_t outfield = ValidAlignment(gMatch.outfieldAlignment) % kOutfieldAlignments;
    const int32_t infield = ValidAlignment(gMatch.infieldAlignment);
    // The actions work on copies, and the setters run at the end only for a value that changed.
    // Holding the page open without a press therefore sends no fielder running.
    int32_t of = outfield, inf = infield;
    static constexpr int kStepOfAction[4] = {STEP_UP, STEP_DOWN, STEP_LEFT, STEP_RIGHT};
    for (int k = 0; k < 4; ++k) {
        if (Act(pad, 23 + k)) of = kOutfieldSteps[of][kStepOfAction[k]];
        if (Act(pad, 28 + k)) inf = kInfieldSteps[inf][kStepOfAction[k]];
    }
    // Applied at once, yet an outfield step pressed in the same pass still wins, because of is set
    // afterwards if it differs from the value read at the start.
    if (Act(pad, 27)) FLOW_CpuOutfieldAlignment(1);
    static constexpr int8_t kInfieldOfAction[3] = {5, 15, 10};
    for (int k = 0; k < 3; ++k)
        if (Act(pad, 33 + k)) inf = kInfieldOfAction[k];
    static constexpr uint8_t kOrderOfAction[8] = {1, 2, 3, 4, 6, 7, 5, 8};
    for (int k = 0; k < 8; ++k)
        if (Act(pad, 36 + k)) gMatch.managerCall = kOrderOfAction[k];
    if (of != outfield) FLOW_SetOutfieldAlignment(of, 1, 1);
    if (inf != infield) FLOW_SetInfieldAlignment(inf);
}

void FLOW_OffensePage() {
    PadRecord *pad = HoldPage(1, BattingSide(), 3, kOffensePageOverlay);
    if (!pad) return;
    // All the plan actions write this one field, so when several are true in the same step the
    // last one tested below stands.
    uint8_t &plan = gMatch.batter.planCode;
    static constexpr uint8_t kPlanOfAction[6] = {PLAN_UP,     PLAN_NONE,    PLAN_DOWN,
                                                 PLAN_SACFLY, PLAN_TAKEALL, PLAN_NOSWING};
    for (int k = 0; k < 6; ++k)
        if (Act(pad, 4 + k)) plan = kPlanOfAction[k];
    static constexpr int kBaseOfAction[3] = {3, 2, 1};
    for (int k = 0; k < 3; ++k)
        if (Act(pad, 10 + k)) GoFlag(kBaseOfAction[k]);
    // With the bases loaded ruled out, at most one pair can have both its bases filled, so the
    // order of the pairs does not matter. A lone runner matches no pair and gets no flag.
    if (Act(pad, 13) && !RUNNER_BasesLoaded()) {
        static constexpr int kPairs[3][2] = {{1, 3}, {2, 3}, {1, 2}};
        for (const auto &pair : kPairs)
            if (gMatch.runners[pair[0]] && gMatch.runners[pair[1]]) {
                GoFlag(pair[0]);
                GoFlag(pair[1]);
                break;
            }
    }
    static constexpr uint8_t kBuntOfAction[3] = {PLAN_BUNT4, PLAN_BUNT5, PLAN_BUNT};
    for (int k = 0; k < 3; ++k)
        if (Act(pad, 14 + k)) plan = kBuntOfAction[k];
    // Without a runner on base the action still sounds, but the plan stays as it was.
    if (Act(pad, 17) && (gMatch.runners[1] || gMatch.runners[2] || gMatch.runners[3]))
        plan = PLAN_SACBUNT;
    if (Act(pad, 18) || Act(pad, 19)) plan = PLAN_HITRUN;
    if (Act(pad, 20)) gMatch.play.aggressiveness = 0;
    if (Act(pad, 21)) gMatch.play.aggressiveness = 2;
}

// ---------------------------------------------------------------------------------------------
// The computer's changes

int32_t FLOW_PitcherIsPitcher(int32_t side) {
    // Goes by the position code of the player on the mound, not by his slot; a missing figure or
    // entry answers 0.
    const FieldPlayer *f = MATCH_Player(side, SLOT_PITCHER);
    return f && f->lineup && PLAYERINFO_PositionCode(*f->lineup) == POS_PITCHER ? 1 : 0;
}

int32_t FLOW_BestPitcher(int32_t side, int32_t role) {
    return LINEUP_BestPitcher(side, role, false);
}

void FLOW_CpuPitchingChange() {
    const int side = FieldingSide();
    if (CTRL_SideHasPad(side) || !LINEUP_UnusedPitcher(side)) return;
    // A position player on the mound skips these checks and is replaced whenever a pitcher can be
    // chosen. A 1 here also guarantees the figure and entry that are read below.
    if (FLOW_PitcherIsPitcher(side)) {
        const FieldPlayer *mound = MATCH_Player(side, SLOT_PITCHER);
        const GameRatings *r = PITCH_RatingsOf(side, FIG_RosterSlot(mound));
        const bool hurt = LINEUP_Condition(*mound->lineup) >= kFirstInjury;
        // The limit is half of the full energy, 32 * stamina + 31, rounded down: with stamina 5
        // the full figure is 191, and he is spent below 95.
        const bool spent = r && RATINGS_Energy(*r) < 16 * RATINGS_Stamina(*r) + 15;
        if (!hurt && !spent && !CPU_ShouldRelieve()) return;
    }
    const int32_t pick = LINEUP_ChoosePitcher(side, false);
    if (pick < 0) return;
    FLOW_Substitute(side, SLOT_PITCHER, pick);
    PITCH_MakeReady(side, gMatch.bullpen.current[side]);
}

void FLOW_MoundBoxEntry(int32_t side) {
    const FieldPlayer *mound = MATCH_Player(side, SLOT_PITCHER);
    if (!mound || !mound->lineup || FLOW_PitcherIsPitcher(side)) return;
    const int32_t slot = FIG_RosterSlot(mound);
    // The bound is tested first because slot indexes the table. An index below kBoxPitchers means
    // he already has a pitching line, so he is not credited with another game.
    if (slot >= kBoxSlots || gMatch.stats.pitcherIndex[side][slot] < kBoxPitchers) return;
    if (STATS_DealPitcherEntry(side, slot) >= 0)
        STATS_CreditPitching(FIG_StatsId(mound), nullptr, PIT_GAMES);
}

void FLOW_CpuPinchHit() {
    const int side = BattingSide();
    FieldPlayer *batter = gMatch.figBatter;
    if (CTRL_SideHasPad(side) || !batter || !batter->lineup) return;
    const bool forPitcher = batter->slot == SLOT_PITCHER;
    const int32_t count = LINEUP_ListCount(side);
    // Looks for a pitcher who has not played and is free to, so that someone can take the mound
    // once the present pitcher has been hit for.
    bool freshPitcher = false;
    for (int32_t n = 0; n < count; ++n)
        if (LINEUP_IsPitcherEntry(side, n) && !LINEUP_HasPlayed(side, n) &&
            LINEUP_ReturnDay(gMatch.lineups.entries[side][n]) == 0)
            freshPitcher = true;
    const int32_t value = CPU_EntryBattingValue(batter->lineup);
    // Either reason is enough: the pitcher is batting and can be replaced on the mound, or the
    // batter's value is under 200.
    if (!((forPitcher && freshPitcher) || value < 200)) return;
    int32_t candidate = -1, best = value;
    for (int32_t n = 0; n < count; ++n) {
        const LineupEntry &e = gMatch.lineups.entries[side][n];
        if (LINEUP_HasPlayed(side, n) || LINEUP_Condition(e) >= kFirstInjury) continue;
        // Pitchers are considered as hitters only when the pitcher himself is due to bat.
        if (LINEUP_IsPitcherEntry(side, n) && !forPitcher) continue;
        // The search starts at the batter's own value and must beat it, so an equal player never
        // replaces him, and among equals the first listed is kept. Against a batter of 180, a
        // bench of 180, 210 and 210 gives the second man.
        if (const int32_t v = CPU_EntryBattingValue(&e); v > best) {
            candidate = n;
            best = v;
        }
    }
    if (candidate >= 0 && CPU_ShouldPinchHit(candidate))
        FLOW_Substitute(side, batter->slot, candidate);
}

void FLOW_CpuDefensiveSub(FieldPlayer *figure) {
    // FLOW_Substitute is handed over as the way to make the change, so a substitution made through
    // it gets the same overlay, build and batter set-up as any other.
    LINEUP_DefensiveChange(figure, GameDraw, FLOW_Substitute);
}

void FLOW_CpuReorderAll() {
    LINEUP_ReorderSide(FLOW_CpuDefensiveSub);
}
