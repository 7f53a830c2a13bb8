// The computer fielders' jobs and positions, the moves between half-innings and at the end of
// a game, and the defence's times for the runners.
#include <array>
#include <cstring>
#include <type_traits>

#include "game/play/fieldbits.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "game/play/runner.h"
#include "game/play/walls.h"

namespace {

constexpr int kFielders = 9;

// Points a fielder adds to his claim on a base, by base (home, first, second, third) and slot.
constexpr int32_t kCoverPoints[4][kFielders] = {
    {8, 4, 0, 0, 0, 0, 0, 0, 0},
    {0, 12, 8, -4, 0, 0, 0, 0, 0},
    {0, 2, 0, 8, 4, 0, 0, 0, 0},
    {0, 6, 0, 0, 4, 8, 0, 0, 0},
};
constexpr int32_t kCoverKept = 6, kPadHolderClaim = 15, kPadClaim = 30;

// Request values.
constexpr int32_t kChaseValue = 100, kBackupValue = 55;
constexpr int32_t kCoverRunnerComing = 80, kCoverRunnerOn = 56, kCoverQuiet = 10;
constexpr int32_t kBackupRunnerComing = 30, kBackupRunnerOn = 1;
constexpr int32_t kOffBase = 40;

constexpr int32_t kChaseSlack = 35;    // ticks beyond the ball's landing a pad fielder may take
constexpr int32_t kDeepBall = 2160;    // an outfielder's ball
constexpr int32_t kBackupDepth = 2240; // the chaser gets a back-up
constexpr int32_t kCloseRace = 15;
constexpr int32_t kBackupBehind = 480, kBackupAtHome = 339;
constexpr int32_t kReachFlight = 80, kReachFlightOutfield = 60;
constexpr int32_t kCoverFar = 35;
constexpr int32_t kPitcherCoversFirst = 60;
constexpr int32_t kRollAhead = 35, kRollNear = 1600;
constexpr int32_t kBoost = 10;
constexpr int32_t kDugoutSpread = 400;
constexpr int32_t kGatherRadius = 64, kGatherSpread = 48;
constexpr int32_t kNoEstimate = 1000000;
constexpr int32_t kTrotEstimate = 5000;
constexpr int32_t kPitchHoldExtra = 30, kPitchHoldMore = 80;
constexpr uint32_t kLeavingSpeedKind = 4u << 1;

// The candidate list: each fielder's meeting with the ball on its predicted path, quickest first.
// It is taken at the first ask after a fielding pass marks it stale: all FIELD_InterceptPoint
// reads of each fielder (his run speed asked there, with its clearing of the speed-kind flags)
// and of the ball, its path included. The meetings and their order are worked out from those at
// the first need of them, the same as at the taking: in the got-ball state the allocation asks
// for no chase, and the list is seldom read before the next pass.
struct CandidateCache {
    bool stale = true;  // nothing taken since the last pass
    bool known = false; // the list worked out from what was taken
    FieldPlayer *fielders[kFielders]{};
    InterceptFrom from[kFielders]{};
    FieldPoint ballPos{};
    int32_t now = 0;
    FixPoint path[kBallPathTicks]{};
    int32_t slots[kFielders]{};
    int32_t ticks[kFielders]{};
    FieldPoint points[kFielders]{};
};
CandidateCache gCandidates;
int32_t gDefenceCase = 0;

// The job requests' values as last sorted, with shellsortpairs' answer for them (the values and
// the request numbers in its order). The values change only with the runners and the state,
// and the same values in the same order always sort the same way.
struct RequestOrder {
    bool known = false;
    int32_t values[kJobRequests];
    int32_t sorted[kJobRequests], order[kJobRequests];
};
RequestOrder gRequestOrder;

// shellsortpairs(kJobRequests, values, order) for order 0, 1, 2, ...
void SortRequests(int32_t *values, int32_t *order) {
    RequestOrder &r = gRequestOrder;
    bool same = r.known;
    for (int i = 0; same && i < kJobRequests; ++i)
        same = r.values[i] == values[i];
    if (!same) {
        for (int i = 0; i < kJobRequests; ++i) {
            r.values[i] = r.sorted[i] = values[i];
            r.order[i] = i;
        }
        shellsortpairs(kJobRequests, r.sorted, r.order);
        r.known = true;
    }
    for (int i = 0; i < kJobRequests; ++i) {
        values[i] = r.sorted[i];
        order[i] = r.order[i];
    }
}

// The runner on each base, home to third, as RUNNER_FindOnBase answers (the first of the runner
// slots 0..3 whose base it is), found in one pass over the slots.
struct RunnersOn {
    FieldPlayer *base[4]{};
};
RunnersOn FindRunnersOn() {
    RunnersOn on;
    for (int i = 3; i >= 0; --i)
        if (FieldPlayer *r = gMatch.runners[i]; r && r->curBase <= 3) on.base[r->curBase] = r;
    return on;
}

bool Live(const FieldPlayer *r) {
    return r && (r->idWord & ID_ACTIVE) && !(r->idWord & ID_RETIRED);
}

bool OffBase(const FieldPlayer *r, int32_t base) {
    const FieldPoint &p = FIELD_BasePoint(base);
    return std::abs(r->posX - p.x) > kOffBase || std::abs(r->posZ - p.z) > kOffBase;
}

// PLAY_TicksToReach, with the run speed kept in `kept` when there is one (the last figure asked
// in one reckoning of the bases: nothing in an estimate changes what it is worked out from).
int32_t TicksToReach(FieldPlayer *f, const FieldPoint &point, RunSpeedKept *kept) {
    return kept ? PLAY_TicksToReachKept(f, point, *kept) : PLAY_TicksToReach(f, point);
}

// The lesser of running it there and throwing it there.
int32_t RunOrThrow(FieldPlayer *f, const FieldPoint &base, RunSpeedKept *kept = nullptr) {
    const int32_t run = TicksToReach(f, base, kept);
    const int32_t thrown = PLAY_ThrowTicks(f, FIG_Position(f), base);
    return run < thrown ? run : thrown;
}

// The bases, home to third (in a row in the landmarks).
const FieldPoint *Bases() {
    return &gMatch.landmarks[LM_BASES];
}

// The times' order: first, second, third, home.
constexpr int32_t kToBases[4] = {1, 2, 3, 0};

// Whether the four points are the same (FieldPoint has no padding: its bytes are its values).
inline bool SameFour(const FieldPoint *a, const FieldPoint *b) {
    static_assert(sizeof(FieldPoint) == 3 * sizeof(int32_t));
    return std::memcmp(a, b, 4 * sizeof(FieldPoint)) == 0;
}

// Ticks to first, second, third and home, or to home, first, second and third.
using FourTicks = std::array<int32_t, 4>;

// Whether two records of 32-bit values alone (no padding: their bytes are their values) are the
// same: compared 64 bits at a time (and a last 32), every word with no early way out.
template <typename T> inline bool SameValues(const T &a, const T &b) {
    static_assert(std::has_unique_object_representations_v<T> && sizeof(T) % 4 == 0);
    const char *pa = reinterpret_cast<const char *>(&a), *pb = reinterpret_cast<const char *>(&b);
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + 8 <= sizeof(T); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        differ |= x ^ y;
    }
    if (i < sizeof(T)) {
        uint32_t x, y;
        std::memcpy(&x, pa + i, 4);
        std::memcpy(&y, pb + i, 4);
        differ |= x ^ y;
    }
    return differ == 0;
}

// An answer kept with all it was worked out from, `key`: a record of values alone. The same key
// gives the same answer again.
template <typename Key, typename Answer> struct Kept {
    Key key{};
    Answer answer{};
    bool known = false;
};

// The answer kept for `key`, worked out again by `workOut(key, answer)` where the key differs.
template <typename Key, typename Answer, typename WorkOut>
inline const Answer &KeptFor(Kept<Key, Answer> &kept, const Key &key, WorkOut workOut) {
    if (!kept.known || !SameValues(kept.key, key)) {
        kept.key = key;
        workOut(kept.key, kept.answer);
        kept.known = true;
    }
    return kept.answer;
}

// The lesser of running it and throwing it to each base from the point where a candidate will have
// the ball, by list entry, and what it was worked out from: at run speed `speed` it reads the
// point, his arm (FIELD_ThrowSpeed) and the bases and nothing else (the bases compared once for
// the nine). With the ball loose in the got-ball state every entry is asked for every base each
// step, and a list's points stay until it is made again.
struct FromPointKey {
    FieldPoint from;
    int32_t speed, arm;
};
struct CandidateTimesKept {
    FieldPoint bases[4]{}; // home, first, second, third
    Kept<FromPointKey, FourTicks> entries[kFielders];
};
CandidateTimesKept gCandidateTimes;

// The kept times, all forgotten where the bases have moved (asked once for the nine entries).
CandidateTimesKept &CandidateTimes() {
    CandidateTimesKept &kept = gCandidateTimes;
    const FieldPoint *bases = Bases();
    if (!SameFour(kept.bases, bases)) {
        std::memcpy(kept.bases, bases, sizeof kept.bases);
        for (auto &e : kept.entries)
            e.known = false;
    }
    return kept;
}

// Entry `i`'s times for f from `from` at run speed `speed` (PLAY_RunSpeed's answer for f), each
// base's (home to third) the lesser of the distance over the speed and PLAY_ThrowTicksFrom.
const int32_t *RunOrThrowFrom(CandidateTimesKept &kept, int i, FieldPlayer *f,
                              const FieldPoint &from, int32_t speed) {
    const FromPointKey key{from, speed, FIELD_ThrowSpeed(f)};
    return KeptFor(kept.entries[i], key,
                   [&](const FromPointKey &k, FourTicks &ticks) {
                       for (int b = 0; b < 4; ++b) {
                           const FieldPoint &base = kept.bases[b];
                           const int64_t d = vectorlength2d(base.x - k.from.x, base.z - k.from.z);
                           const int32_t run = k.speed > 0 ? int32_t((d << 16) / k.speed) : 0x7FFF;
                           const int32_t thrown = PLAY_ThrowTicksFrom(f, k.from, base);
                           ticks[b] = run < thrown ? run : thrown;
                       }
                   })
        .data();
}

bool FitsCover(int32_t base, int32_t slot) {
    const bool outfield = slot >= SLOT_LEFT;
    switch (base) {
    case 0: return slot == SLOT_CATCHER;
    case 1: return slot == SLOT_PITCHER || slot == SLOT_FIRST || outfield;
    case 2: return slot == SLOT_SECOND || slot == SLOT_SHORT || outfield;
    case 3: return slot == SLOT_THIRD || outfield;
    default: return false;
    }
}

// Every pad playing for the side is barred from the position.
bool AllPadsBarred(int32_t side, int32_t position) {
    for (int c = 0; c < PADCOUNT; ++c)
        if (gMatch.stats.padSide[c] == side && !PLAY_PadBarred(side, c, position)) return false;
    return true;
}

// A fielder the computer may move now.
bool Free(const FieldPlayer *f) {
    if (AnimHeld(f) || f == gMatch.throwReceiver || f == gMatch.thrower || f->delayTicks)
        return false;
    return !f->pad || FIELD_PadLeftToComputer(f);
}

void Boost(FieldPlayer *f) {
    const FieldPlayer *batter = gMatch.figBatter;
    if (!batter || !batter->pad || batter->pad->controlKind != 0) f->boostTicks = kBoost;
}

FieldPoint DugoutPoint(int32_t side) {
    FieldPoint p = gMatch.landmarks[LM_DUGOUT + (side ? 1 : 0)];
    const int32_t spread = GAME_Rand() % kDugoutSpread;
    if (side)
        p.z += spread;
    else
        p.x += spread;
    return p;
}

} // namespace

// ---- spots ----------------------------------------------------------------------------------

void FIELD_AssignFielders(int32_t mode) {
    const RunnersOn on = FindRunnersOn();
    const bool on1 = on.base[1] != nullptr;
    const bool on2 = on.base[2] != nullptr;
    const bool on3 = on.base[3] != nullptr;
    // Each slot's point in this mode (his spot, or a base) and the job he goes with, worked out
    // once for the nine: a fielder with JOB_STAY is not sent.
    const FieldPoint *points[kFielders];
    int32_t jobs[kFielders];
    for (int slot = 0; slot < kFielders; ++slot) {
        points[slot] = &gMatch.landmarks[int(LM_SPOTS) + slot];
        jobs[slot] = mode == 2 ? JOB_STAY : JOB_BACKUP_FIRST;
    }
    auto base = [&](int slot, int32_t b, int32_t j) {
        points[slot] = &FIELD_BasePoint(b);
        jobs[slot] = j;
    };
    switch (mode) {
    case 1:
        if (on1) base(SLOT_FIRST, 1, 9);
        if (on2) base(SLOT_SECOND, 2, 9);
        if (on3) base(SLOT_THIRD, 3, 9);
        break;
    case 2:
        base(SLOT_CATCHER, 0, 0);
        base(SLOT_FIRST, 1, 1);
        base(SLOT_SECOND, 2, 2);
        base(SLOT_THIRD, 3, 3);
        break;
    case 3:
        if (on3) base(SLOT_CATCHER, 0, 0);
        if (on1) base(SLOT_FIRST, 1, 1);
        if (on2 || on1) base(SLOT_SECOND, 2, 2);
        if (on3 || on2) base(SLOT_THIRD, 3, 3);
        break;
    default: break;
    }
    // The fielding side is read once: a move sent here never changes sides.
    FieldPlayer *const side = gMatch.fieldingSide;
    if (!side) return;
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer *f = &side[slot];
        if (!(f->idWord & ID_ACTIVE) || f->delayTicks || f == gMatch.throwReceiver || AnimHeld(f))
            continue;
        if (slot == SLOT_PITCHER && f->animSeq == SEQ_PITCHER_SET) continue;
        // A pitcher in his delivery pitches from where he stands: a person's pitcher may have
        // stepped along the rubber, off his spot, and sent there he would run off instead,
        // the wind-up and its release gone with the pitch never thrown.
        if (slot == SLOT_PITCHER && (f->animSeq == SEQ_WINDUP || f->animSeq == SEQ_STRETCH_PITCH))
            continue;
        if (jobs[slot] == JOB_STAY) continue;
        const FieldPoint &point = *points[slot];
        if (f->posX != point.x || f->posZ != point.z)
            PLAY_RunToPoint(f, FIG_Position(f), point, jobs[slot]);
    }
}

// ---- chasers and candidates -----------------------------------------------------------------

void FIELD_RankChasers() {
    const BallState &b = gMatch.ball;
    const bool rolling = b.flightKind == FLIGHT_BATTED && !b.notLanded;
    FieldPoint point = b.ballPos;
    if (rolling) {
        point.x += int32_t((int64_t(b.velFx.x) * kRollAhead) >> 16);
        point.z += int32_t((int64_t(b.velFx.z) * kRollAhead) >> 16);
    } else if (b.notLanded) {
        point = OBJ3D_LineBlocked(b.ballPos, b.landingPos) ? b.groundTarget : b.landingPos;
    }
    int32_t keys[kFielders], slots[kFielders];
    for (int slot = 0; slot < kFielders; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        slots[slot] = slot;
        keys[slot] = 0;
        if (!f) continue;
        int32_t ticks = -1;
        if (rolling && Distance2D(f, b.ballPos) <= kRollNear) {
            const int32_t t = FIELD_Intercept(
                FixPoint{b.posFx.x, 0, b.posFx.z}, FixPoint{b.velFx.x, 0, b.velFx.z},
                FixPoint{f->posX << 16, 0, f->posZ << 16}, PLAY_RunSpeed(f), nullptr);
            if (t != -1) ticks = (t + 0x8000) >> 16;
        }
        if (ticks < 0) ticks = PLAY_TicksToReach(f, point);
        keys[slot] = -ticks;
    }
    shellsortpairs(kFielders, keys, slots);
    for (int k = 0; k < 3; ++k) {
        gMatch.chasers[k] = FieldingSlot(slots[k]);
        const int32_t t = -keys[k];
        gMatch.chaserTicks[k] = uint16_t(t < 0 ? 0 : t > 0xFFFF ? 0xFFFF : t);
    }
}

namespace {

// The slots 0..8 in shellsortpairs' order of their keys (greatest first). With no two keys
// alike every sort gives that order, so an insertion sort in place finds it; at a tie the
// library's sort gives the order it gives equal keys.
void SortByKey(const int32_t *keys, int32_t *slots) {
    int32_t sorted[kFielders];
    for (int i = 0; i < kFielders; ++i) {
        const int32_t key = keys[i];
        int j = i;
        for (; j > 0 && sorted[j - 1] < key; --j) {
            sorted[j] = sorted[j - 1];
            slots[j] = slots[j - 1];
        }
        sorted[j] = key;
        slots[j] = i;
    }
    for (int i = 1; i < kFielders; ++i) {
        if (sorted[i] == sorted[i - 1]) {
            for (int slot = 0; slot < kFielders; ++slot) {
                sorted[slot] = keys[slot];
                slots[slot] = slot;
            }
            shellsortpairs(kFielders, sorted, slots);
            return;
        }
    }
}

// Works the candidate list out from what was taken and the ball's path `path` as it was then.
void WorkOutCandidates(const FixPoint *path) {
    CandidateCache &c = gCandidates;
    int32_t keys[kFielders], byTicks[kFielders];
    FieldPoint byPoint[kFielders];
    for (int slot = 0; slot < kFielders; ++slot) {
        byPoint[slot] = c.ballPos;
        byTicks[slot] = c.fielders[slot]
                            ? FIELD_InterceptSearch(c.from[slot], path, c.now, 0, &byPoint[slot])
                            : 0;
        keys[slot] = -byTicks[slot];
    }
    SortByKey(keys, c.slots);
    for (int i = 0; i < kFielders; ++i) {
        c.ticks[i] = byTicks[c.slots[i]];
        c.points[i] = byPoint[c.slots[i]];
    }
    c.known = true;
}

// Takes what the candidate list is worked out from, where it is stale: with `workOut` the list is
// worked out at once, else the ball's path is copied for later.
void TakeCandidates(bool workOut) {
    CandidateCache &c = gCandidates;
    if (!c.stale) return;
    const BallState &b = gMatch.ball;
    for (int slot = 0; slot < kFielders; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        c.fielders[slot] = f;
        if (f) c.from[slot] = FIELD_InterceptFrom(f, 0);
    }
    c.ballPos = b.ballPos;
    c.now = int32_t(b.flightTicks) - b.pathBase;
    c.stale = false;
    c.known = false;
    if (workOut)
        WorkOutCandidates(b.pathTable);
    else
        std::memcpy(c.path, b.pathTable, sizeof c.path);
}

// The candidate list, worked out where it is not yet.
const CandidateCache &Candidates() {
    TakeCandidates(true);
    if (!gCandidates.known) WorkOutCandidates(gCandidates.path);
    return gCandidates;
}

} // namespace

void FIELD_CandidateList(int32_t *slots, int32_t *ticks, FieldPoint *points) {
    const CandidateCache &c = Candidates();
    for (int i = 0; i < kFielders; ++i) {
        if (slots) slots[i] = c.slots[i];
        if (ticks) ticks[i] = c.ticks[i];
        if (points) points[i] = c.points[i];
    }
}

void FIELD_InvalidateCandidates() {
    gCandidates.stale = true;
}

void FIELD_ResetJobs() {
    gCandidates = CandidateCache{};
    gRequestOrder = RequestOrder{};
    gCandidateTimes = CandidateTimesKept{};
    gDefenceCase = 0;
}

namespace {

// A fielder's claim on covering a base, with his ticks to reach it in `ticks`, his run speed
// kept over the calls of one allocation (inline: some 18 claims are worked out a pass).
inline int32_t CoverClaim(int32_t base, int slot, RunSpeedKept &speed, int32_t *ticks) {
    FieldPlayer *f = FieldingSlot(slot);
    *ticks = f ? PLAY_TicksToReachKept(f, FIELD_BasePoint(base), speed) : 0;
    // Every caller loops over the slots 0..8; said here for the compiler, which cannot always
    // follow the loops through the inlining and would warn of a slot past the table.
    if (slot < 0 || slot >= kFielders) __builtin_unreachable();
    int32_t claim = kCoverPoints[base][slot] - *ticks;
    if (f && f == gMatch.covers[base]) claim += kCoverKept;
    if (f && f->pad) claim -= f == gMatch.ballHolder ? kPadHolderClaim : kPadClaim;
    return claim;
}

// The slots by claim, best first (shellsortpairs' order), and their ticks in that order.
void SortByClaim(const int32_t *claims, const int32_t *bySlot, int32_t *slots, int32_t *ticks) {
    int32_t keys[kFielders];
    for (int slot = 0; slot < kFielders; ++slot) {
        keys[slot] = claims[slot];
        slots[slot] = slot;
    }
    shellsortpairs(kFielders, keys, slots);
    for (int i = 0; i < kFielders; ++i)
        ticks[i] = bySlot[slots[i]];
}

// FIELD_CoverCandidates with each fielder's run speed kept over the calls of one allocation.
void CoverCandidatesKept(int32_t base, int32_t *slots, int32_t *ticks, RunSpeedKept *speeds) {
    if (base < 0 || base > 3) base = 0;
    int32_t claims[kFielders], bySlot[kFielders];
    for (int slot = 0; slot < kFielders; ++slot)
        claims[slot] = CoverClaim(base, slot, speeds[slot], &bySlot[slot]);
    SortByClaim(claims, bySlot, slots, ticks);
}

// The first slot in FIELD_CoverCandidates' order (base 0..3) that `takes` accepts, or -1, where
// `takes` refuses every slot marked in `refused` (whose claims are then left unworked unless a
// tie needs the whole order).
//
// The allocation nearly always takes one of the first few, so the order is found one best claim
// at a time among the slots not refused: a claim that no other left has ties with comes before
// all of theirs in any sort, so it is the next of them in the library's order too. At a tie the
// whole order comes from the library's sort, whose order for equal claims is the one kept.
template <typename Takes>
int CoverPick(int32_t base, RunSpeedKept *speeds, const bool *refused, Takes takes) {
    int32_t claims[kFielders], bySlot[kFielders];
    bool seen[kFielders];
    for (int slot = 0; slot < kFielders; ++slot) {
        seen[slot] = refused[slot];
        if (!refused[slot]) claims[slot] = CoverClaim(base, slot, speeds[slot], &bySlot[slot]);
    }
    for (;;) {
        int best = -1;
        bool tie = false;
        for (int slot = 0; slot < kFielders; ++slot) {
            if (seen[slot]) continue;
            if (best < 0 || claims[slot] > claims[best]) {
                best = slot;
                tie = false;
            } else if (claims[slot] == claims[best]) {
                tie = true;
            }
        }
        if (best < 0) return -1;
        if (tie) {
            for (int slot = 0; slot < kFielders; ++slot)
                if (refused[slot])
                    claims[slot] = CoverClaim(base, slot, speeds[slot], &bySlot[slot]);
            int32_t slots[kFielders], ticks[kFielders];
            SortByClaim(claims, bySlot, slots, ticks);
            for (int i = 0; i < kFielders; ++i)
                if (takes(slots[i], ticks[i])) return slots[i];
            return -1;
        }
        seen[best] = true;
        if (takes(best, bySlot[best])) return best;
    }
}

} // namespace

void FIELD_CoverCandidates(int32_t base, int32_t *slots, int32_t *ticks) {
    RunSpeedKept speeds[kFielders];
    CoverCandidatesKept(base, slots, ticks, speeds);
}

void FIELD_NearestFielders(const FieldPoint &point, int32_t n, FieldPlayer **out) {
    int32_t d[kFielders];
    bool taken[kFielders] = {};
    for (int slot = 0; slot < kFielders; ++slot) {
        const FieldPlayer *f = FieldingSlot(slot);
        d[slot] = f ? Distance2D(f, point) : INT32_MAX;
    }
    if (n > kFielders) n = kFielders;
    for (int k = 0; k < n; ++k) {
        int best = -1;
        for (int slot = 0; slot < kFielders; ++slot)
            if (!taken[slot] && (best < 0 || d[slot] < d[best])) best = slot;
        taken[best] = true;
        out[k] = FieldingSlot(best);
    }
}

// ---- jobs -----------------------------------------------------------------------------------

FieldPlayer *FIELD_RunnerOn(int32_t base) {
    return RUNNER_FindOnBase(base);
}

int32_t FIELD_JobRequests(int32_t *values, int32_t *order) {
    int32_t live = 0;
    for (FieldPlayer *r : gMatch.runners)
        if (Live(r)) ++live;
    const RunnersOn on = FindRunnersOn();
    int32_t off = 0;
    for (int b = 0; b <= 3; ++b) {
        const FieldPlayer *r = on.base[b];
        if (!r || (b == 0 && !gMatch.batter.hitKind)) continue;
        if (OffBase(r, b)) ++off;
    }
    for (int i = 0; i < kJobRequests; ++i)
        values[i] = 0;
    const uint8_t phase = gMatch.phaseNumber;
    if (phase == kPhaseContactMade || phase == kPhaseBallIsLoose) {
        values[JOB_CHASE] = kChaseValue;
        values[JOB_BACKUP] = kBackupValue;
    }
    int32_t result = 1;
    if (!gMatch.play.homeRunTrot && live) {
        result = 0;
        if (on.base[3]) {
            values[JOB_COVER_HOME] = kCoverRunnerComing;
            values[JOB_BACKUP_HOME] = off ? kBackupRunnerComing : 0;
        } else {
            values[JOB_COVER_HOME] = kCoverQuiet;
        }
        // Each base: a runner coming from the one before, else a runner on it (on the bag or
        // off it), else a quiet cover.
        for (int b = 1; b <= 3; ++b) {
            int32_t &cover = values[JOB_COVER_HOME + b];
            int32_t &backup = values[JOB_BACKUP_HOME + b];
            if (on.base[b - 1]) {
                cover = kCoverRunnerComing;
                backup = off ? kBackupRunnerComing : 0;
            } else if (on.base[b]) {
                cover = kCoverRunnerOn;
                backup = off ? kBackupRunnerOn : 0;
            } else {
                cover = kCoverQuiet;
            }
        }
    }
    SortRequests(values, order);
    return result;
}

void FIELD_AllocateJobs(int32_t *values, int32_t *order, int32_t *jobs, FieldPoint *chaserPoint,
                        FieldPoint *backupPoint, int32_t noChase) {
    const BallState &b = gMatch.ball;
    PlayState &play = gMatch.play;
    // A list taken now has asked every fielder's run speed (PLAY_RunSpeed, with its clearing of
    // the speed-kind flags), and nothing before the covers changes what that is worked out from.
    // Its meetings are worked out only for a chase (read in place: nothing in the allocation
    // marks the list stale).
    const bool listMadeNow = gCandidates.stale;
    bool chaseAsked = false;
    for (int k = 0; k < kJobRequests && !noChase; ++k) {
        if (order[k] == JOB_CHASE) {
            chaseAsked = values[k] != 0;
            break;
        }
    }
    TakeCandidates(chaseAsked);
    const CandidateCache &candidates = gCandidates;
    const int32_t *slots = candidates.slots, *ticks = candidates.ticks;
    const FieldPoint *points = candidates.points;
    for (int i = 0; i < kFielders; ++i)
        jobs[i] = JOB_NONE;
    int chaser = -1; // index into the candidate list
    bool closeRace = false;
    const int32_t left = b.ticksLeft;
    // Nothing in the allocation changes what a fielder's run speed is worked out from: a list
    // taken now has each fielder's answer already.
    RunSpeedKept speeds[kFielders];
    for (int slot = 0; slot < kFielders && listMadeNow; ++slot)
        if (candidates.fielders[slot])
            speeds[slot] = RunSpeedKept{candidates.fielders[slot], candidates.from[slot].speed};

    for (int k = 0; k < kJobRequests; ++k) {
        const int32_t job = order[k];
        if (values[k] == 0) continue;
        if (job == JOB_CHASE && !noChase) {
            Candidates();
            int pick = -1;
            bool outfieldSearch = false;
            if (b.notLanded) {
                for (int i = 0; i < kFielders && pick < 0; ++i) {
                    const FieldPlayer *f = FieldingSlot(slots[i]);
                    if (jobs[slots[i]] == JOB_NONE && f && f->pad && slots[i] != SLOT_PITCHER &&
                        ticks[i] <= left + kChaseSlack)
                        pick = i;
                }
                if (pick < 0 && b.landingDist > kDeepBall) {
                    for (int i = 0; i < kFielders && pick < 0; ++i)
                        if (jobs[slots[i]] == JOB_NONE && slots[i] >= SLOT_LEFT && ticks[i] <= left)
                            pick = i, outfieldSearch = true;
                }
            }
            for (int i = 0; i < kFielders && pick < 0; ++i)
                if (jobs[slots[i]] == JOB_NONE) pick = i;
            if (pick < 0) continue;
            jobs[slots[pick]] = JOB_CHASE;
            chaser = pick;
            *chaserPoint = points[pick];
            closeRace = ticks[pick] > left - kCloseRace;
            const int32_t flight = outfieldSearch ? kReachFlightOutfield : kReachFlight;
            play.reach = ticks[pick] <= left && left + b.flightTicks > flight ? 1 : 0;
            gMatch.jobChaser = FieldingSlot(slots[pick]);
        } else if (job == JOB_BACKUP && !noChase) {
            if (chaser < 0 || !(b.landingDist > kBackupDepth || closeRace)) continue;
            const bool infieldChaser = slots[chaser] < SLOT_LEFT;
            int pick = -1;
            for (int i = 0; i < kFielders && pick < 0; ++i)
                if (jobs[slots[i]] == JOB_NONE && (slots[i] >= SLOT_LEFT || infieldChaser))
                    pick = i;
            if (pick < 0) continue;
            jobs[slots[pick]] = JOB_BACKUP;
            const FieldPoint &c = points[chaser];
            const int64_t d = vectorlength2d(c.x, c.z);
            if (d == 0)
                *backupPoint = FieldPoint{c.x - kBackupAtHome, 0, c.z + kBackupAtHome};
            else
                *backupPoint = FieldPoint{int32_t(c.x * (d + kBackupBehind) / d), 0,
                                          int32_t(c.z * (d + kBackupBehind) / d)};
            gMatch.jobBackup = FieldingSlot(slots[pick]);
        } else if (job >= JOB_COVER_HOME && job <= JOB_COVER_HOME + 3) {
            const int32_t base = job - JOB_COVER_HOME;
            const bool anyFits = values[k] >= kCoverRunnerOn;
            // A fielder with a job, or one who does not fit a base asked for only quietly, is
            // refused whatever his claim: it is not worked out where the list was made in this
            // allocation (his run speed was asked there, and asking again changes nothing).
            bool refused[kFielders];
            for (int slot = 0; slot < kFielders; ++slot)
                refused[slot] =
                    listMadeNow && (jobs[slot] != JOB_NONE || (!anyFits && !FitsCover(base, slot)));
            const int pick = CoverPick(base, speeds, refused, [&](int32_t slot, int32_t t) {
                const FieldPlayer *f = FieldingSlot(slot);
                if (jobs[slot] != JOB_NONE || !f) return false;
                if (t >= kCoverFar && f == gMatch.ballHolder) return false;
                return anyFits || FitsCover(base, slot);
            });
            if (pick >= 0) jobs[pick] = job;
        } else if (job >= JOB_BACKUP_FIRST && job <= JOB_BACKUP_FIRST + 2 && !noChase) {
            // The right, centre and left fielder behind first, second and third.
            const int slot = SLOT_RIGHT - (job - JOB_BACKUP_FIRST);
            if (jobs[slot] == JOB_NONE) jobs[slot] = job;
        }
        // Job 6 (backing up home) is asked for but given to nobody.
    }

    if (noChase || jobs[SLOT_PITCHER] != JOB_NONE) return;
    if (b.ballPos.x + b.ballPos.z <= 0) return;
    if (b.notLanded && b.landingDist >= kBackupDepth) return;
    FieldPlayer *pitcher = gMatch.figPitcher, *first = gMatch.fig1B;
    if (!pitcher || !first) return;
    const FieldPoint &bag = FIELD_BasePoint(1);
    if (PLAY_TicksToReachKept(pitcher, bag, speeds[SLOT_PITCHER]) + kPitcherCoversFirst <
        PLAY_TicksToReachKept(first, bag, speeds[SLOT_FIRST]))
        jobs[SLOT_PITCHER] = JOB_BACKUP_FIRST;
}

int32_t FIELD_PadLeftToComputer(const FieldPlayer *f) {
    // The chase step runs a Rookie's fielder as the computer's: were he never free, a ball on
    // the ground beside him would lie there until his person steered him to it (the play
    // waited on a key nothing asked for). The practices' fielders are always their person's.
    if (!f || !f->pad || gMatch.phaseNumber != kPhaseBallIsLoose || PLAY_PadViewDirection(f) != 8)
        return 0;
    if (gGameOptions.autoFielding) return 1;
    return gMatch.playMode == PLAYMODE_GAME && f->pad->controlKind == 0 ? 1 : 0;
}

void FIELD_PositionFielders() {
    int32_t values[kJobRequests], order[kJobRequests], jobs[kFielders];
    FieldPoint chaserPoint{}, backupPoint{};
    const int32_t noRunnerPlay = FIELD_JobRequests(values, order);
    FIELD_AllocateJobs(values, order, jobs, &chaserPoint, &backupPoint, 0);
    const int32_t side = FieldingSideNo();
    for (int slot = 0; slot < kFielders; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        if (!f || !Free(f)) continue;
        const int32_t job = jobs[slot];
        const FieldPoint here = FIG_Position(f);
        if (job == JOB_CHASE) {
            if (!FIELD_SideHasHuman(side) || gMatch.ball.bounces || gGameOptions.autoFielding ||
                AllPadsBarred(side, slot)) {
                Boost(f);
                FIELD_ChaseStep(f, chaserPoint, 0);
            }
        } else if (job == JOB_BACKUP) {
            Boost(f);
            FIELD_ChaseStep(f, backupPoint, 1);
        } else if (job >= JOB_COVER_HOME && job <= JOB_COVER_HOME + 3) {
            gMatch.covers[job - JOB_COVER_HOME] = f;
            PLAY_RunToPoint(f, here, FIELD_BasePoint(job - JOB_COVER_HOME), kModeFollow);
        } else if (job >= JOB_BACKUP_FIRST && job <= JOB_BACKUP_FIRST + 2) {
            PLAY_RunToPoint(f, here, gMatch.landmarks[LM_OVERRUN + job - JOB_BACKUP_HOME],
                            kModeFollow);
        } else if (f != gMatch.ballHolder) {
            // The holder's moves are the throw decision's.
            if (!noRunnerPlay || slot < SLOT_LEFT)
                PLAY_RunToPoint(f, here, gMatch.landmarks[int(LM_SPOTS) + slot], kModeSpot);
            else
                FIELD_StandFacing(f, FIELD_HeadingTo(here, gMatch.ball.ballPos));
        }
    }
}

void FIELD_AssignCovers() {
    int32_t values[kJobRequests], order[kJobRequests], jobs[kFielders];
    FieldPoint chaserPoint{}, backupPoint{};
    FIELD_JobRequests(values, order);
    FIELD_AllocateJobs(values, order, jobs, &chaserPoint, &backupPoint, 1);
    for (int slot = 0; slot < kFielders; ++slot) {
        if (jobs[slot] >= JOB_COVER_HOME && jobs[slot] <= JOB_COVER_HOME + 3) {
            gMatch.covers[jobs[slot] - JOB_COVER_HOME] = FieldingSlot(slot);
            return;
        }
    }
}

// ---- between plays and half-innings ---------------------------------------------------------

void FIELD_ClearPlayFlags() {
    for (FieldPlayer *&c : gMatch.covers)
        c = nullptr;
    for (int slot = 0; slot < kFielders; ++slot) {
        if (FieldPlayer *f = FieldingSlot(slot)) {
            f->idWord &= ~ID_CAUGHTSAFE;
            f->playFlags &= ~(PF_CHASING | PF_CHASESTEP);
        }
    }
    FIELD_DefaultCovers();
}

void FIELD_DefaultCovers() {
    const RunnersOn on = FindRunnersOn();
    const bool on1 = on.base[1] != nullptr;
    const bool on2 = on.base[2] != nullptr;
    const bool on3 = on.base[3] != nullptr;
    FieldPlayer **c = gMatch.covers;
    if (!c[1]) c[1] = gMatch.fig1B;
    if (!c[2] && (on1 || on2)) c[2] = gMatch.fig2B;
    if (!c[3] && (on2 || on3)) c[3] = gMatch.fig3B;
    if (!c[0] && on3) c[0] = gMatch.figCatcher;
}

int32_t FIELD_AllStill() {
    for (int slot = 0; slot < kFielders; ++slot)
        if (const FieldPlayer *f = FieldingSlot(slot); f && f->moving) return 0;
    return 1;
}

int32_t FIELD_SideHasHuman(int32_t side) {
    for (int i = 0; i < PADCOUNT; ++i)
        if (gMatch.stats.padSide[i] == side && gMatch.pads[i].controlKind != 3) return 1;
    return 0;
}

void FIELD_LeaveField() {
    for (int slot = 0; slot < kFielders; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        if (!f) continue;
        f->playFlags = (f->playFlags & ~PF_SPEEDKINDMASK) | kLeavingSpeedKind;
        f->figFlags = 0;
        f->curBase = kModeDugout;
        PLAY_RunToPoint(f, FIG_Position(f), DugoutPoint(FIG_Side(f)), kModeDugout);
    }
    for (FieldPlayer *&c : gMatch.covers)
        c = nullptr;
}

int32_t FIG_MoveSideTo(int32_t side) {
    int32_t allMoving = 1;
    for (FieldPlayer &p : gMatch.players) {
        FieldPlayer *f = &p;
        if ((side != 2 && FIG_Side(f) != side) || !(f->idWord & ID_ACTIVE)) continue;
        f->curBase = 7;
        const uint32_t kind = (f->playFlags & PF_SPEEDKINDMASK) >> 1;
        // A figure already on his way off keeps his move; one whose move was refused (his
        // animation held him) or taken back is sent again.
        const bool leaving = (kind == 3 || kind == 4) && f->moving && f->moveMode == kModeDugout;
        if (!leaving) {
            // On his way off, at the leaving pace.
            f->playFlags = (f->playFlags & ~PF_SPEEDKINDMASK) | kLeavingSpeedKind;
            f->idWord &= ~ID_SLIDEMASK;
            const FieldPoint goal = DugoutPoint(FIG_Side(f));
            if (FIG_Side(f) == gMatch.battingSideNo)
                PLAY_MoveToTarget(f, FIG_Position(f), goal, kModeDugout);
            else
                PLAY_RunToPoint(f, FIG_Position(f), goal, kModeDugout);
        }
        if ((f->idWord & ID_ACTIVE) && f->moving == 0) allMoving = 0;
    }
    return allMoving;
}

int32_t FIELD_SendToSpots(int32_t side) {
    const FieldPoint centre = gMatch.gatherPoint;
    int32_t result = 1;
    for (FieldPlayer &p : gMatch.players) {
        FieldPlayer *f = &p;
        const bool active = (f->idWord & ID_ACTIVE) != 0;
        if (active && AnimHeld(f)) {
            result = 0;
            continue;
        }
        if (FIG_Side(f) != side) continue;
        f->curBase = 7;
        FieldPoint start = FIG_Position(f);
        if (!active) {
            start = gMatch.landmarks[LM_DUGOUT + (side ? 1 : 0)];
            const int32_t spread = GAME_Rand() % kDugoutSpread;
            if (side)
                start.z += spread;
            else
                start.x += spread;
        }
        const int32_t a = GAME_Rand() % 1024;
        const int32_t r = kGatherRadius + GAME_Rand() % kGatherSpread;
        const FieldPoint goal{centre.x + ((sinlookup(a) * r) >> 16), centre.y,
                              centre.z + ((sinlookup(a + 256) * r) >> 16)};
        if (!(f->moveMode == kModeGather && f->moving))
            PLAY_RunToPoint(f, start, goal, kModeGather);
    }
    return result;
}

void FIELD_BattingSideIdle(int32_t side) {
    for (int slot = 0; slot < kSideSlots; ++slot) {
        FieldPlayer *f = MATCH_Player(side, slot);
        if (!f || f->moving || f->animSeq == SEQ_CELEBRATE_JUMP || f->animSeq == SEQ_CELEBRATE_WAVE)
            continue;
        f->nextSeq = SEQ_NONE;
        const int32_t sequence = (GAME_Rand() & 1) ? SEQ_CELEBRATE_WAVE : SEQ_CELEBRATE_JUMP;
        PLAY_AnimSeq(f, sequence, FIELD_HeadingTo(FIG_Position(f), gMatch.gatherPoint), 0);
    }
}

// ---- the defence's times for the runners ----------------------------------------------------

namespace {

// Both estimates at once: without the fielders' time to reach the ball, and with it.
struct DefenceTicks {
    int32_t plain, reached;
};

DefenceTicks Same(int32_t t) {
    return DefenceTicks{t, t};
}

// Run speeds kept over the estimates of one reckoning of the bases (nothing in an estimate
// changes what they are worked out from): the last figure asked, and each fielder's where every
// fielder is weighed (the loose ball in the got-ball state), by fielding slot.
struct ReckoningSpeeds {
    RunSpeedKept last;
    RunSpeedKept bySlot[kFielders];
};

// The fielder after the loose ball: the one given the chase, else (taking the job) the first on
// the candidate list; none where that slot is empty.
FieldPlayer *LooseBallChaser() {
    if (!gMatch.jobChaser) {
        int32_t slots[kFielders];
        FIELD_CandidateList(slots, nullptr, nullptr);
        gMatch.jobChaser = FieldingSlot(slots[0]);
    }
    return gMatch.jobChaser;
}

// The loose ball's chaser, where he will meet the ball and his ticks to get there.
struct Meeting {
    FieldPlayer *chaser = nullptr;
    FieldPoint point{};
    int32_t reach = 0;
};

// The meeting for the estimates with the ball loose; false where nobody is after it.
bool LooseBallMeeting(Meeting *m) {
    m->chaser = LooseBallChaser();
    if (!m->chaser) return false;
    m->reach = FIELD_InterceptPoint(m->chaser, 0, &m->point, 0);
    gDefenceCase = 1;
    return true;
}

DefenceTicks Estimate(int32_t base, ReckoningSpeeds *speeds) {
    RunSpeedKept *kept = speeds ? &speeds->last : nullptr;
    if (base == 4) base = 0;
    const FieldPoint &bp = FIELD_BasePoint(base);
    const BallState &b = gMatch.ball;
    FieldPlayer *holder = gMatch.ballHolder;
    FieldPlayer *receiver = gMatch.throwReceiver;
    switch (gMatch.phaseNumber) {
    case kPhaseBallIsLoose: {
        Meeting m;
        if (!LooseBallMeeting(&m)) break;
        const int32_t thrown = PLAY_ThrowTicksFrom(m.chaser, m.point, bp);
        return DefenceTicks{thrown, thrown + m.reach};
    }
    case kPhaseGotBall:
        if (holder) {
            FieldPlayer *cover = base <= 3 ? gMatch.covers[base] : nullptr;
            if (cover && cover != holder) {
                gDefenceCase = 4;
                const int32_t thrown = PLAY_ThrowTicks(holder, FIG_Position(holder), bp);
                const int32_t there = TicksToReach(cover, bp, kept);
                return Same(thrown > there ? thrown : there);
            }
            gDefenceCase = 3;
            return Same(TicksToReach(holder, bp, kept));
        }
        if (!receiver) {
            gDefenceCase = 9;
            // Read in place: nothing in an estimate marks the list stale.
            const CandidateCache &candidates = Candidates();
            const int32_t *slots = candidates.slots, *ticks = candidates.ticks;
            const FieldPoint *points = candidates.points;
            const int at = base >= 0 && base <= 3 ? base : 0; // bp's place among the bases
            CandidateTimesKept &times = CandidateTimes();
            DefenceTicks best{kNoEstimate, kNoEstimate};
            for (int i = 0; i < kFielders; ++i) {
                FieldPlayer *f = FieldingSlot(slots[i]);
                if (!f) continue;
                RunSpeedKept *his = speeds ? &speeds->bySlot[slots[i]] : nullptr;
                if (his && his->who != f) *his = RunSpeedKept{f, PLAY_RunSpeed(f)};
                const int32_t speed = his ? his->value : PLAY_RunSpeed(f);
                const int32_t t = RunOrThrowFrom(times, i, f, points[i], speed)[at];
                if (t < best.plain) best.plain = t;
                if (t + ticks[i] < best.reached) best.reached = t + ticks[i];
            }
            return best;
        }
        if (receiver->moving < b.ticksLeft && std::abs(receiver->targetX - bp.x) <= kBaseSquare &&
            std::abs(receiver->targetZ - bp.z) <= kBaseSquare) {
            gDefenceCase = 8;
            return Same(b.ticksLeft);
        }
        gDefenceCase = 2;
        return Same(b.ticksLeft + RunOrThrow(receiver, bp, kept));
    case kPhaseSwingAway: {
        gDefenceCase = 5;
        FieldPlayer *p = gMatch.figPitcher;
        if (!p) return Same(0);
        int32_t t = PLAY_ThrowTicks(p, FIG_Position(p), bp);
        if (!b.moving && holder == p) {
            const int32_t hold = kPitchHoldMore - gMatch.play.pitchHold;
            t += kPitchHoldExtra + (hold > 0 ? hold : 0);
        } else if (b.moving) {
            t += b.ticksLeft;
        }
        return Same(t);
    }
    default: break;
    }
    if (gMatch.play.homeRunTrot) {
        gDefenceCase = 6;
        return Same(kTrotEstimate);
    }
    if (holder) {
        gDefenceCase = 10;
        return Same(RunOrThrow(holder, bp, kept));
    }
    if (receiver) {
        gDefenceCase = 11;
        return Same(b.ticksLeft + RunOrThrow(receiver, bp, kept));
    }
    gDefenceCase = 7;
    return Same(0);
}

} // namespace

int32_t FIELD_DefenceTicksToBase(int32_t base, int32_t withReach) {
    const DefenceTicks t = Estimate(base, nullptr);
    return withReach ? t.reached : t.plain;
}

void FIELD_DefenceTicksBoth(int32_t base, int32_t *ticks, int32_t *reachTicks) {
    const DefenceTicks t = Estimate(base, nullptr);
    *ticks = t.plain;
    *reachTicks = t.reached;
}

namespace {

// A standing figure's ticks to get the ball to first, second, third and home, and what they were
// worked out from. Between pitches they are asked every step of a figure that does not move (the
// pitcher on the rubber, the holder): while where he stands, his arm, his run speed and the bases
// are as they were, the same four come out again.
struct StandingKey {
    FieldPoint at;
    int32_t arm;
    int32_t withRun;     // the lesser of running and throwing, else the throw
    int32_t speed;       // the run speed, where withRun
    FieldPoint bases[4]; // home, first, second, third
};
Kept<StandingKey, FourTicks> gToBases;

// Works the four out again for f from `k` (kept out of line: most asks find them).
[[gnu::noinline]] void WorkOutToBases(const StandingKey &k, FourTicks &ticks, FieldPlayer *f) {
    RunSpeedKept known{f, k.speed};
    for (int i = 0; i < 4; ++i) {
        const FieldPoint &base = k.bases[kToBases[i]];
        const int32_t thrown = PLAY_ThrowTicks(f, k.at, base);
        const int32_t run = k.withRun ? PLAY_TicksToReachKept(f, base, known) : thrown;
        ticks[i] = run < thrown ? run : thrown;
    }
}

// PLAY_ThrowTicks from where f is to each base, or with `withRun`, for f standing (`moving` 0 or
// 1), the lesser of that and PLAY_TicksToReach at run speed `speed` (PLAY_RunSpeed's answer for
// him). These read his place, his arm, the speed and the bases and nothing else (not on a move,
// the time to a point is the distance over the speed), each in the key.
const int32_t *StandingToBases(FieldPlayer *f, bool withRun, int32_t speed) {
    StandingKey key{FIG_Position(f), FIELD_ThrowSpeed(f), withRun, speed, {}};
    std::memcpy(key.bases, Bases(), sizeof key.bases);
    return KeptFor(gToBases, key,
                   [f](const StandingKey &k, FourTicks &ticks) { WorkOutToBases(k, ticks, f); })
        .data();
}

// A standing holder's throws to the bases (StandingToBases without the run) and whether each is
// no slower than his run there at run speed `speed` in the key: then it is so at any speed up to
// that one, the time to a point being the distance over the speed.
struct ThrowsBeatRun {
    FourTicks thrown;
    bool beatRun;
};
Kept<StandingKey, ThrowsBeatRun> gHolderThrows;

// StandingToBases(f, true, PLAY_RunSpeed(f)) for f standing, with its clearing of f's speed-kind
// bits. Where f's speed has a ceiling (PLAY_RunSpeedCeiling) and his throws are no slower than
// his runs at that speed, the four are his throws whatever his speed below it, and the speed is
// not asked: the kept record reads his place, his arm, the ceiling and the bases, each in the key.
const int32_t *StandingHolderToBases(FieldPlayer *f) {
    if (const int32_t ceiling = PLAY_RunSpeedCeiling(f)) {
        StandingKey key{FIG_Position(f), FIELD_ThrowSpeed(f), true, ceiling, {}};
        std::memcpy(key.bases, Bases(), sizeof key.bases);
        const ThrowsBeatRun &kept =
            KeptFor(gHolderThrows, key, [f](const StandingKey &k, ThrowsBeatRun &out) {
                RunSpeedKept atCeiling{f, k.speed};
                out.beatRun = true;
                for (int i = 0; i < 4; ++i) {
                    const FieldPoint &base = k.bases[kToBases[i]];
                    out.thrown[i] = PLAY_ThrowTicks(f, k.at, base);
                    out.beatRun &= out.thrown[i] <= PLAY_TicksToReachKept(f, base, atCeiling);
                }
            });
        if (kept.beatRun) return kept.thrown.data();
    }
    return StandingToBases(f, true, PLAY_RunSpeed(f));
}

// PLAY_ThrowTicksFrom's answers from one point to first, second, third and home, and what they
// were worked out from: it reads the thrower's arm (FIELD_ThrowSpeed), the two points and nothing
// else. The loose ball's chaser is asked every step, and nearly always meets the ball where he
// met it the step before.
struct ThrowsFromKey {
    FieldPoint from;
    int32_t arm;
    FieldPoint bases[4]; // home, first, second, third
};
Kept<ThrowsFromKey, FourTicks> gChaserThrows;

// PLAY_ThrowTicksFrom(f, from, base) for first, second, third and home, kept in `kept` while the
// arm, the point and the bases are as they were.
const int32_t *ThrownFromToBases(Kept<ThrowsFromKey, FourTicks> &kept, FieldPlayer *f,
                                 const FieldPoint &from) {
    ThrowsFromKey key{from, FIELD_ThrowSpeed(f), {}};
    std::memcpy(key.bases, Bases(), sizeof key.bases);
    return KeptFor(kept, key,
                   [f](const ThrowsFromKey &k, FourTicks &thrown) {
                       for (int i = 0; i < 4; ++i)
                           thrown[i] = PLAY_ThrowTicksFrom(f, k.from, k.bases[kToBases[i]]);
                   })
        .data();
}

// Estimate's answers for the four bases with nobody holding the ball and a throw on its way to a
// receiver standing (not on a move): each base is the ball's ticks left and then his run or
// throw from where he stands; in the got-ball state a base he is to take the throw at, in time,
// is the ball's ticks left alone. False where Estimate must answer base by base.
bool FromReceiver(int32_t *ticks, int32_t *reachTicks, bool gotBall) {
    FieldPlayer *r = gMatch.throwReceiver;
    if (!r || r->moving > 1) return false;
    const int32_t left = gMatch.ball.ticksLeft;
    bool takesItThere[4];
    bool runOrThrow = false;
    for (int i = 0; i < 4; ++i) {
        const FieldPoint &bp = FIELD_BasePoint(kToBases[i]);
        takesItThere[i] = gotBall && r->moving < left &&
                          std::abs(r->targetX - bp.x) <= kBaseSquare &&
                          std::abs(r->targetZ - bp.z) <= kBaseSquare;
        runOrThrow |= !takesItThere[i];
    }
    // His run speed is asked only where a base needs it, as base by base.
    const int32_t *best = runOrThrow ? StandingToBases(r, true, PLAY_RunSpeed(r)) : nullptr;
    for (int i = 0; i < 4; ++i)
        ticks[i + 1] = reachTicks[i + 1] = takesItThere[i] ? left : left + best[i];
    gDefenceCase = !gotBall ? 11 : takesItThere[3] ? 8 : 2; // home's, asked last
    return true;
}

// Estimate's answers for the four bases with the ball held in the got-ball state: a base with a
// cover of its own is the later of the holder's throw there (his throws from where he stands
// kept, StandingToBases) and the cover's arrival, any other the holder's run there. The run
// speeds are kept as in a reckoning base by base: the last figure asked.
bool FromHolder(int32_t *ticks, int32_t *reachTicks) {
    FieldPlayer *holder = gMatch.ballHolder;
    const int32_t *thrown = nullptr;
    RunSpeedKept last;
    for (int i = 0; i < 4; ++i) {
        const int32_t base = kToBases[i];
        const FieldPoint &bp = FIELD_BasePoint(base);
        FieldPlayer *cover = gMatch.covers[base];
        int32_t t;
        if (cover && cover != holder) {
            if (!thrown) thrown = StandingToBases(holder, false, 0);
            const int32_t there = PLAY_TicksToReachKept(cover, bp, last);
            t = thrown[i] > there ? thrown[i] : there;
            gDefenceCase = 4;
        } else {
            t = PLAY_TicksToReachKept(holder, bp, last);
            gDefenceCase = 3;
        }
        ticks[i + 1] = reachTicks[i + 1] = t;
    }
    return true;
}

// Estimate's answers for the four bases where every one is worked out from the same figure
// standing: the pitcher's throw in the swing-away state, the holder's run or throw in the states
// the switch leaves (not on a move: a moving holder's time to his own target is his ticks left),
// a throw's receiver (FromReceiver), and the holder in the got-ball state with the covers
// (FromHolder). False where Estimate must answer base by base.
bool FromOneFigure(int32_t *ticks, int32_t *reachTicks) {
    const BallState &b = gMatch.ball;
    FieldPlayer *holder = gMatch.ballHolder;
    switch (gMatch.phaseNumber) {
    case kPhaseSwingAway: {
        FieldPlayer *p = gMatch.figPitcher;
        if (!p) return false;
        int32_t extra = 0;
        if (!b.moving && holder == p) {
            const int32_t hold = kPitchHoldMore - gMatch.play.pitchHold;
            extra = kPitchHoldExtra + (hold > 0 ? hold : 0);
        } else if (b.moving) {
            extra = b.ticksLeft;
        }
        const int32_t *thrown = StandingToBases(p, false, 0);
        for (int i = 0; i < 4; ++i)
            ticks[i + 1] = reachTicks[i + 1] = thrown[i] + extra;
        gDefenceCase = 5;
        return true;
    }
    case kPhaseBallIsLoose: return false;
    case kPhaseGotBall:
        return holder ? FromHolder(ticks, reachTicks) : FromReceiver(ticks, reachTicks, true);
    default: break;
    }
    if (gMatch.play.homeRunTrot) return false;
    if (!holder) return FromReceiver(ticks, reachTicks, false);
    if (holder->moving > 1) return false;
    const int32_t *best = StandingHolderToBases(holder);
    for (int i = 0; i < 4; ++i)
        ticks[i + 1] = reachTicks[i + 1] = best[i];
    gDefenceCase = 10;
    return true;
}

// Estimate's answers for the four bases with the ball loose and a chaser after it: each is the
// throw from where he will meet the ball (the four kept while it is the same throw). False where
// Estimate must answer base by base.
bool FromChaser(int32_t *ticks, int32_t *reachTicks) {
    if (gMatch.phaseNumber != kPhaseBallIsLoose) return false;
    Meeting m;
    if (!LooseBallMeeting(&m)) return false;
    const int32_t *thrown = ThrownFromToBases(gChaserThrows, m.chaser, m.point);
    for (int i = 0; i < 4; ++i) {
        ticks[i + 1] = thrown[i];
        reachTicks[i + 1] = thrown[i] + m.reach;
    }
    return true;
}

// Estimate's answers for the four bases with the ball loose in the got-ball state (nobody holds
// it and no throw is on its way): each base's the quickest of the candidates' runs or throws there
// from where each will have the ball, and of those with his ticks to get it. Each entry's four are
// kept (RunOrThrowFrom) and asked once here; the run speeds are asked in list order, once a
// fielder, as base by base. False where Estimate must answer base by base.
bool FromCandidates(int32_t *ticks, int32_t *reachTicks) {
    if (gMatch.phaseNumber != kPhaseGotBall || gMatch.ballHolder || gMatch.throwReceiver)
        return false;
    gDefenceCase = 9;
    const CandidateCache &candidates = Candidates();
    CandidateTimesKept &times = CandidateTimes();
    for (int base = 1; base <= 4; ++base)
        ticks[base] = reachTicks[base] = kNoEstimate;
    for (int i = 0; i < kFielders; ++i) {
        FieldPlayer *f = FieldingSlot(candidates.slots[i]);
        if (!f) continue;
        const int32_t *t = RunOrThrowFrom(times, i, f, candidates.points[i], PLAY_RunSpeed(f));
        for (int base = 1; base <= 4; ++base) {
            const int32_t there = t[base == 4 ? 0 : base]; // home to third
            if (there < ticks[base]) ticks[base] = there;
            if (there + candidates.ticks[i] < reachTicks[base])
                reachTicks[base] = there + candidates.ticks[i];
        }
    }
    return true;
}

} // namespace

void FIELD_DefenceTicksAll(int32_t *ticks, int32_t *reachTicks) {
    if (FromOneFigure(ticks, reachTicks) || FromChaser(ticks, reachTicks) ||
        FromCandidates(ticks, reachTicks))
        return;
    ReckoningSpeeds speeds;
    for (int32_t base = 1; base <= 4; ++base) {
        const DefenceTicks t = Estimate(base, &speeds);
        ticks[base] = t.plain;
        reachTicks[base] = t.reached;
    }
}

int32_t FIELD_DefenceCase() {
    return gDefenceCase;
}
