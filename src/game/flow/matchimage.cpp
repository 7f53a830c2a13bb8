/*
 * Turns a running match into a flat byte image and back. One set of templated field lists names
 * what is stored, and three visitors walk it: one adds up the length, one emits bytes, one fills
 * fields and validates them. The order of calls in the lists is therefore the image format itself.
 * Pointers into the match travel as one-byte indexes and function pointers as one-byte numbers. A
 * read works on a copy, replaces the live block only when the whole image has passed, and then
 * rebuilds the links that are not stored.
 */
#include "game/flow/matchimage.h"

#include "game/flow/atbat.h"
#include "game/flow/pads.h"
#include "lib/sys/bytes.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// ---------------------------------------------------------------------------------------------
// The three visitors: count, write, read. A field list calls them in the same order for every
// record; the reader also checks what it read (check() is ignored by the other two).

struct Counter {
    // Running total of bytes. Each overload must add exactly what Writer puts for the same call,
    // or the length reported by MATCH_ImageUsed no longer matches the image.
    size_t size = 0;
    template <class T> void num(T &) { size += sizeof(T); }
    // A counter is stored as a 32-bit value whatever its own size. Both overloads are needed:
    // without the non-const one, the template above would be the better match for a counter that
    // can be changed and would add sizeof instead.
    void num(const SharedCounter &) { size += 4; }
    void num(SharedCounter &) { size += 4; }
    template <class T, size_t N> void num(T (&a)[N]) {
        for (auto &e : a)
            num(e);
    }
    // Three coordinates of four bytes each.
    template <class P> void pt(P &) { size += 12; }
    // Figures, records, pads, lineup entries, steps and phases each take one byte, not the width
    // of a pointer.
    template <class P> void fig(P &) { size += 1; }
    template <class P> void rec(P &) { size += 1; }
    template <class P> void pad(P &) { size += 1; }
    template <class P> void entry(P &) { size += 1; }
    template <class F> void step(F &) { size += 1; }
    template <class H> void phase(H &) { size += 1; }
    void check(bool) {}
};

// Finds indexes by comparing addresses with those inside m, so the block being walked must be m
// itself. Walking a copy whose pointers lead elsewhere would turn them into wrong indexes.
struct Writer {
    const MatchState &m;
    uint8_t *out;
    size_t pos = 0;

    // Lowest byte first, whatever the machine's own order: 0x1234 in two bytes goes out as 34 12.
    void put(uint64_t v, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            out[pos++] = uint8_t(v >> (8 * i));
    }
    template <class T> void num(const T &x) {
        // Stops floats, enums and pointers at compile time, so a pointer cannot slip into the
        // image as a raw address. A bool field fails as well, on the next line, since it has no
        // unsigned counterpart.
        static_assert(std::is_integral_v<T>);
        put(uint64_t(std::make_unsigned_t<T>(x)), sizeof(T));
    }
    void num(const SharedCounter &c) { put(c.load(), 4); }
    template <class T, size_t N> void num(const T (&a)[N]) {
        for (const auto &e : a)
            num(e);
    }
    void pt(const FieldPoint &p) { num(p.x), num(p.y), num(p.z); }
    void pt(const FixPoint &p) { num(p.x), num(p.y), num(p.z); }
    // Compares addresses, not contents: &table[3] gives 3, and null or a pointer from elsewhere
    // gives -1, which is stored as 0xFF. The result is an int8_t, so a table must not have more
    // than 128 entries.
    template <class T, size_t N> int8_t indexIn(const T *p, const T (&table)[N]) {
        for (size_t i = 0; i < N; ++i)
            if (p == &table[i]) return int8_t(i);
        return -1;
    }
    void fig(const FieldPlayer *p) { put(uint8_t(indexIn(p, m.players)), 1); }
    void rec(const FigureRecord *p) {
        // Umpires and coaches share one range of numbers: umpire k is k, coach k is kUmpires + k.
        // The test of p keeps a null at -1 instead of moving it into the range.
        int8_t i = indexIn(p, m.umpires);
        if (i < 0 && p) i = int8_t(kUmpires + indexIn(p, m.coaches));
        put(uint8_t(i), 1);
    }
    void pad(const PadRecord *p) { put(uint8_t(indexIn(p, m.pads)), 1); }
    void entry(const LineupEntry *p) {
        int8_t i = -1;
        for (int s = 0; s < kLineupSides && i < 0; ++s) {
            const int8_t k = indexIn(p, m.lineups.entries[s]);
            // Both sides are flattened into one index: entry 2 of side 1 becomes kLineupSlots + 2.
            // Reader::entry undoes this by division and remainder.
            if (k >= 0) i = int8_t(s * kLineupSlots + k);
        }
        put(uint8_t(i), 1);
    }
    // A function's address can change from one build to the next, so its number is stored in its
    // place.
    void step(FigureStepFn fn) { put(uint8_t(PLAY_StepNumber(fn)), 1); }
    void phase(PhaseHandler h) { put(uint8_t(FLOW_PhaseNumber(h)), 1); }
    void check(bool) {}
};

struct Reader {
    MatchState &m; // the block the pointers will live in (fields go to a copy of it first)
    ByteReader in;
    // Once cleared it stays cleared. The lists run on to the end after a bad value, and
    // MATCH_ReadImage looks at the flag once, before anything reaches the live block.
    bool ok = true;

    template <class T> void num(T &x) {
        static_assert(std::is_integral_v<T>);
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= uint64_t(in.u8()) << (8 * i);
        // Going through the unsigned type of the same width brings the sign back: bytes FF FF make
        // 0xFFFF, which becomes -1 in an int16_t.
        x = T(std::make_unsigned_t<T>(v));
    }
    // The value is assembled in a plain integer first, so the counter sees a single store and no
    // half-read value.
    void num(SharedCounter &c) {
        uint32_t v = 0;
        num(v);
        c.store(v);
    }
    template <class T, size_t N> void num(T (&a)[N]) {
        for (auto &e : a)
            num(e);
    }
    void pt(FieldPoint &p) { num(p.x), num(p.y), num(p.z); }
    void pt(FixPoint &p) { num(p.x), num(p.y), num(p.z); }
    // Byte 0xFF becomes -1, an ordinary none that passes. 0xFE becomes -2 and fails the check, as
    // does any index from count upward.
    int32_t index(int32_t count) {
        // A damaged index reads as none, so no pointer is ever formed outside its array.
        const int8_t i = int8_t(in.u8());
        check(i >= -1 && i < count);
        return i >= -1 && i < count ? i : -1;
    }
    // The field being filled lies in the copy, but the pointer formed leads into the live block.
    // It is thus already right when the copy is assigned over that block, and does not dangle once
    // the copy is freed.
    void fig(FieldPlayer *&p) {
        const int32_t i = index(kFieldPlayers);
        p = i >= 0 ? &m.players[i] : nullptr;
    }
    void rec(FigureRecord *&p) {
        const int32_t i = index(kUmpires + kFurtherFigures);
        // Splits the shared range again: with i equal to kUmpires + 1 the result is coaches[1].
        p = i < 0 ? nullptr : i < kUmpires ? &m.umpires[i] : &m.coaches[i - kUmpires];
    }
    void pad(PadRecord *&p) {
        const int32_t i = index(PADCOUNT);
        p = i >= 0 ? &m.pads[i] : nullptr;
    }
    void entry(LineupEntry *&p) {
        const int32_t i = index(kLineupSides * kLineupSlots);
        // The quotient is the side and the remainder the slot, so kLineupSlots + 2 leads back to
        // side 1, slot 2.
        p = i >= 0 ? &m.lineups.entries[i / kLineupSlots][i % kLineupSlots] : nullptr;
    }
    void step(FigureStepFn &fn) { check(PLAY_StepByNumber(in.u8(), fn)); }
    void phase(PhaseHandler &h) {
        h = FLOW_PhaseHandler(in.u8());
        // A match must have a phase handler, so a null refuses the image, whereas a null figure or
        // pad is a normal value.
        check(h != nullptr);
    }
    void check(bool condition) {
        if (!condition) ok = false;
    }
};

// The sizes of the records the lists below store. A field added to one of them is lost by
// every stored game until it is added to its list: add it there, then change the size here.
#define STORED(record, bytes)                                                                      \
    static_assert(sizeof(record) == (bytes), #record " changed: store the new field in its list")
// These are sizes in memory, with padding and full-width pointers, not byte counts in the image.
// They also depend on the width of a pointer on the platform.
STORED(MatchState, 28144);
STORED(FieldPlayer, 312);
STORED(FigureRecord, 216);
STORED(PadRecord, 32);
STORED(BallState, 2412);
STORED(PitchPlate, 32);
STORED(BallTuning, 20);
STORED(BatterState, 44);
STORED(PitchState, 64);
STORED(PlayState, 56);
STORED(BullpenState, 16);
STORED(DerbyBlock, 160);
STORED(PracticeBlock, 76);
#undef STORED

// The field's reach: every position the game keeps in whole units (a figure's, the ball's, a
// landmark) lies within 32,767 units (2,048 feet) of home plate on every axis, as its 16.16
// copy does: no park's walls come near it, and a home run's flight ends well inside it. Within
// it a whole unit times 65,536 stays in 32 bits.
constexpr int32_t kFieldReach = 32767;
// The largest value times 65,536 is 2,147,418,112, just under the 32-bit limit of 2,147,483,647;
// 32,768 would already overflow.
bool InField(int32_t v) {
    return v >= -kFieldReach && v <= kFieldReach;
}
bool InField(const FieldPoint &p) {
    return InField(p.x) && InField(p.y) && InField(p.z);
}

// Accepts 0 to 7 and the none marker. Any value between the two is refused here, though
// IsBaseOrMove lets it through.
bool IsBase(uint8_t b) {
    return b <= 7 || b == BASE_NONE;
}
// A figure's base fields also hold the move mode he arrived with (a fielder's job, his spot).
bool IsBaseOrMove(uint8_t b) {
    return b <= BASE_NONE;
}
// The marker is a parameter because the records differ: position slots use 0xFF, the bullpen
// kNoPitcherOfRecord.
bool IsSlotOrNone(uint8_t s, uint8_t none) {
    return s < kLineupSlots || s == none;
}

// ---------------------------------------------------------------------------------------------
// The field lists, one per record.

template <class V, class H> void HeadFields(V &v, H &f) {
    // Shared by players, umpires and coaches, and called first by both of their lists. A change
    // here therefore moves the bytes of every figure in the image.
    v.num(f.figFlags);
    v.num(f.animSeq);
    v.num(f.heading);
    // A check has to follow the num that fills its field. Placed before it, the reader would test
    // the value copied from the live match and not the one in the image.
    v.check(f.heading >= 0 && f.heading < 1024);
    v.num(f.animFrame);
    v.num(f.animWork1);
    v.num(f.stepArg);
    v.step(f.stepFn);
    v.num(f.nextSeq);
    v.num(f.nextHeading);
    v.num(f.animSpeed);
    v.num(f.animRate);
    v.num(f.bodyScale);
    v.num(f.animBaseSpeed);
    v.num(f.strideScale);
    v.num(f.animLink1);
    v.num(f.animLink2);
    v.num(f.animWork5);
    v.num(f.animWork6);
    v.num(f.animVisible);
    v.num(f.animLink3);
    v.num(f.animWork11);
    v.num(f.animWork12);
    v.num(f.animWork13);
    v.num(f.posX);
    v.num(f.posY);
    v.num(f.posZ);
    v.check(InField(f.posX) && InField(f.posY) && InField(f.posZ));
}

// The figPlayer, figUmpire and figOther links are left out on purpose: they follow from the
// figure's place in the block, and FixFigures sets them.
template <class V, class P> void PlayerFields(V &v, P &p) {
    HeadFields(v, p);
    v.num(p.targetX);
    v.num(p.targetY);
    v.num(p.targetZ);
    v.check(InField(p.targetX) && InField(p.targetY) && InField(p.targetZ));
    v.num(p.figWork1);
    v.num(p.figWork2);
    v.num(p.figWork3);
    v.num(p.velX);
    v.num(p.figWork4);
    v.num(p.velZ);
    v.num(p.posFx);
    v.num(p.posFy);
    v.num(p.posFz);
    v.pad(p.pad);
    v.entry(p.lineup);
    v.num(p.runSpeed);
    v.num(p.runAnim);
    v.num(p.moving);
    v.num(p.figWork5);
    v.num(p.boostTicks);
    v.num(p.slot);
    v.check(p.slot < kSideSlots);
    v.num(p.delayTicks);
    v.num(p.reactTicks);
    v.num(p.figWork6);
    v.num(p.curBase);
    v.check(IsBaseOrMove(p.curBase));
    v.num(p.moveMode);
    v.num(p.figWork7);
    // figWork6 was read a few lines earlier. A check may come late like this, as long as its field
    // has been read by then.
    v.check(IsBaseOrMove(p.figWork6) && IsBaseOrMove(p.figWork7));
    v.num(p.resultPhase);
    v.num(p.resultCode);
    v.num(p.resultPlayState);
    v.num(p.resultValue);
    v.num(p.resultError);
    v.num(p.resultBases);
    v.num(p.figWork8);
    v.num(p.resultInning);
    v.num(p.figWork10);
    v.num(p.idWord);
    // Only the slot bits are held to a range; the other bits of the word pass through as they are.
    v.check((p.idWord & ID_SLOTMASK) < uint32_t(kLineupSlots));
    v.num(p.playFlags);
}

template <class V, class R> void RecordFields(V &v, R &r) {
    HeadFields(v, r);
    v.num(r.umpActive);
}

template <class V, class P> void PadFields(V &v, P &p) {
    v.fig(p.figure);
    v.num(p.pressed);
    v.num(p.held);
    v.num(p.configuration);
    // FixFigures hands this number to PAD_ButtonMapFor to get the button map, which is not stored.
    // The range must therefore be settled here, before that lookup.
    v.check(p.configuration <= 4);
    v.num(p.controlKind);
    v.check(p.controlKind <= 3);
    v.num(p.deviceWord);
    // The device index picks from eight-entry tables.
    v.check((p.deviceWord & PADDEV_INDEXMASK) < uint32_t(PADCOUNT));
}

template <class V, class B> void BallFields(V &v, B &b) {
    v.pt(b.ballPos);
    v.pt(b.launchPos);
    v.pt(b.landingPos);
    v.pt(b.groundTarget);
    v.pt(b.throwFrom);
    v.pt(b.throwTo);
    v.pt(b.prevPos);
    v.pt(b.posFx);
    v.pt(b.velFx);
    v.pt(b.plateCross);
    // The points held in whole units are tested together once all of them are read. The reader
    // notes a failure without stopping, so nothing is gained by testing sooner.
    for (const FieldPoint *p : {&b.ballPos, &b.launchPos, &b.landingPos, &b.groundTarget,
                                &b.throwFrom, &b.throwTo, &b.prevPos, &b.plateCross})
        v.check(InField(*p));
    v.num(b.spin);
    v.pt(b.spinAxis);
    v.num(b.wobble.angle);
    v.num(b.wobble.countdown);
    v.num(b.wobble.amplitude);
    v.num(b.wobble.index);
    // The index is tested at both ends: -1 and 16 are refused, 0 and 15 pass.
    v.check(b.wobble.index >= 0 && b.wobble.index < 16);
    v.num(b.wobble.words);
    v.num(b.ticksLeft);
    v.num(b.ticksTotal);
    v.num(b.flightTicks);
    v.num(b.speedWord);
    v.num(b.landingDist);
    v.num(b.throwSpeed);
    v.num(b.throwDelay);
    v.num(b.throwKind);
    v.num(b.moving);
    v.num(b.inFlight);
    v.num(b.notLanded);
    v.num(b.overWall);
    v.num(b.overHeight);
    v.num(b.struckWall);
    v.num(b.flightKind);
    v.num(b.fairForGood);
    v.num(b.foul);
    v.num(b.bounces);
    v.num(b.shown);
    v.num(b.replayFlags);
    v.num(b.targetShown);
    v.num(b.stopped);
    v.num(b.pathBase);
    // The whole table goes out, whatever part of it is in use. No list leaves a field out
    // depending on the state, which is what keeps the image length the same for every match.
    for (auto &e : b.pathTable)
        v.pt(e);
}

template <class V, class P> void PlateFields(V &v, P &p) {
    v.num(p.strikeZone);
    v.num(p.pitchStrike);
    v.num(p.batBox);
    v.num(p.contactTiming);
    v.num(p.pitchLocation);
    v.num(p.batOffset);
    v.num(p.pitchMode);
}

template <class V, class T> void TuningFields(V &v, T &t) {
    v.num(t.restitution);
    v.num(t.bounceFriction);
    v.num(t.rollFriction);
    v.num(t.drag);
    v.num(t.dragAlt);
}

template <class V, class L> void LineupAreaFields(V &v, L &a) {
    for (auto &side : a.entries)
        for (auto &e : side)
            v.num(e.words);
    for (auto &side : a.ratings)
        for (auto &r : side)
            v.num(r.words);
    v.num(a.condition);
    v.num(a.playerIds);
    // The array is read whole first and then tested in a second pass. -1 is allowed beside the ids
    // up to 850.
    for (auto &side : a.playerIds)
        for (int16_t id : side)
            v.check(id >= -1 && id <= 850);
    v.num(a.names);
    // Here name is a reference to the array, so sizeof gives the length of the field, and the
    // search for the closing zero cannot run into the next name.
    for (auto &side : a.names)
        for (auto &name : side)
            v.check(std::memchr(name, 0, sizeof name) != nullptr); // every name ends in the field
    v.num(a.battingOrder);
    // The batting order has no none marker: each place must hold a slot below kSideSlots.
    for (auto &side : a.battingOrder)
        for (uint8_t slot : side)
            v.check(slot < kSideSlots);
    v.num(a.positionSlots);
    for (auto &side : a.positionSlots)
        for (uint8_t e : side)
            v.check(IsSlotOrNone(e, 0xFF));
    v.num(a.lineupCount);
    // These are counts, not indexes, so a full lineup of kLineupSlots is valid.
    v.check(a.lineupCount[0] <= kLineupSlots && a.lineupCount[1] <= kLineupSlots);
    v.num(a.gameOfDay);
    v.num(a.reserved);
    v.num(a.seasonDay);
}

template <class V, class S> void StatsAreaFields(V &v, S &a) {
    for (auto &side : a.batters)
        for (auto &box : side)
            for (auto &r : box.rec)
                v.num(r.words);
    for (auto &side : a.pitchers)
        for (auto &box : side)
            for (auto &r : box.rec)
                v.num(r.words);
    v.num(a.pitcherIndex);
    for (auto &side : a.pitcherIndex)
        for (uint8_t i : side)
            v.check(i < kBoxPitchers || i == kNoPitcherIndex);
    v.num(a.sideTeam);
    v.check(a.sideTeam[0] < kTeams && a.sideTeam[1] < kTeams);
    v.num(a.padSide);
    for (uint8_t s : a.padSide)
        v.check(s <= PADSIDE_NONE);
    v.num(a.fairBallCredited);
    v.num(a.firstDealt);
    // May equal kBoxPitchers, unlike the pitcher indexes above, which must stay below it or hold
    // kNoPitcherIndex.
    v.check(a.firstDealt[0] <= kBoxPitchers && a.firstDealt[1] <= kBoxPitchers);
    v.num(a.reserved);
    v.num(a.stadium);
    // Stadiums are held to the range of the teams, so kTeams is the limit for both.
    v.check(a.stadium < uint32_t(kTeams));
}

template <class V, class B> void BatterFields(V &v, B &b) {
    v.num(b.swingKind);
    v.check(b.swingKind <= 3);
    v.num(b.swingFrames);
    v.num(b.swinging);
    v.num(b.checkSwing);
    v.num(b.swingTiming);
    v.num(b.aimLow);
    v.num(b.aimHigh);
    v.num(b.spray);
    v.num(b.taken);
    v.num(b.forcedHit);
    v.num(b.lateralContact);
    v.num(b.contactStrength);
    v.num(b.contactVertical);
    v.num(b.contactHalfTiming);
    v.num(b.side);
    v.check(b.side <= 1);
    v.num(b.stanceIndex);
    v.check(b.stanceIndex <= 7);
    v.num(b.stanceMode);
    v.num(b.timer);
    v.num(b.contactMark);
    v.num(b.planSwing);
    v.num(b.planCode);
    v.num(b.planOffset);
    v.num(b.planColumn);
    v.num(b.hitKind);
    v.check(b.hitKind <= 5);
}

template <class V, class P> void PitchFields(V &v, P &p) {
    v.num(p.kind);
    // PITCH_NONE is the highest value accepted, so a match stored with no pitch chosen reads back.
    v.check(p.kind <= PITCH_NONE);
    v.num(p.cell);
    v.check(p.cell <= 17); // 17: a pad pitcher's pitch to the middle, no aim given
    v.num(p.heldFrames);
    v.num(p.countedFrames);
    v.num(p.charge);
    v.num(p.mph);
    v.num(p.units);
    v.num(p.aimOffset);
    v.num(p.averageSpeed);
    v.num(p.managerWord);
    v.num(p.steer);
    v.num(p.steerFraction);
    v.num(p.cpuSteerStart);
    v.num(p.cpuSteerDirection);
    v.num(p.selection);
    v.num(p.selectionPage);
}

template <class V, class P> void PlayStateFields(V &v, P &p) {
    v.num(p.state);
    v.num(p.aggressiveness);
    v.num(p.playOver);
    v.num(p.flyBall);
    v.num(p.dropComment);
    v.num(p.homeRunPossible);
    v.num(p.throwResult);
    v.num(p.playStop);
    v.num(p.batterNotRunning);
    v.num(p.runnerAdvanced);
    v.num(p.spare0);
    v.num(p.homeRunTrot);
    v.num(p.catcherReceiving);
    v.num(p.throwBase);
    // This field may also hold 10, a value IsBase need not cover, so it is let through by name.
    v.check(IsBase(p.throwBase) || p.throwBase == 10);
    v.num(p.errorKind);
    v.num(p.droppedFly);
    v.num(p.droppingSlot);
    v.num(p.robbedHomeRun);
    v.num(p.catchStarted);
    v.num(p.hardThrow);
    v.num(p.badThrow);
    v.num(p.callSuppressed);
    v.num(p.rubberOffset);
    v.num(p.stretch);
    v.num(p.batterRunnerBeaten);
    v.num(p.throwWindow);
    v.num(p.reach);
    v.num(p.pitcherThrowTimes);
    v.num(p.pickoffBase);
    v.num(p.pendingForce);
    v.num(p.runnerMovement);
    v.num(p.pitchHold);
    v.num(p.runningMarker);
    v.num(p.pitchArgument);
    v.num(p.forcedOutcome);
}

template <class V, class B> void BullpenFields(V &v, B &b) {
    v.num(b.starter);
    v.num(b.current);
    v.num(b.winCandidate);
    v.num(b.lossCandidate);
    v.num(b.saveCandidate);
    // Each side has its own pitchers of record. Any of them may still be open, which the marker
    // stands for.
    for (int s = 0; s < 2; ++s)
        v.check(IsSlotOrNone(b.starter[s], kNoPitcherOfRecord) &&
                IsSlotOrNone(b.current[s], kNoPitcherOfRecord) &&
                IsSlotOrNone(b.winCandidate[s], kNoPitcherOfRecord) &&
                IsSlotOrNone(b.lossCandidate[s], kNoPitcherOfRecord));
    // There is one save candidate for both sides together, so the test stands outside the loop.
    v.check(IsSlotOrNone(b.saveCandidate, kNoPitcherOfRecord));
    v.num(b.saveStatus);
    v.num(b.pitcherChanged);
    v.num(b.results);
}

template <class V, class D> void DerbyFields(V &v, D &d) {
    v.num(d.count);
    v.check(d.count <= kDerbyBatters);
    v.num(d.outs);
    v.num(d.team);
    v.num(d.slot);
    // All places are tested, even those past d.count. Unused places must therefore hold a valid
    // team and slot too, or the image is refused.
    for (int i = 0; i < kDerbyBatters; ++i)
        v.check(d.team[i] < kTeams && d.slot[i] < kLineupSlots);
    v.num(d.controller);
    v.num(d.present);
    v.num(d.current);
    // Runs from -1 up to and including kDerbyBatters, one past the last batter, so code that
    // indexes by it has to rule out both ends.
    v.check(d.current >= -1 && d.current <= kDerbyBatters);
    v.num(d.homeRuns);
    v.num(d.longest);
    v.num(d.longestStreak);
    v.num(d.totalDistance);
    v.num(d.streak);
    v.num(d.batterOuts);
    v.num(d.hitDistance);
    v.num(d.homeRun);
    v.num(d.countedOut);
    v.num(d.distanceFrames);
    v.num(d.pitchSpeed);
    v.num(d.pitchKind);
    v.num(d.pitchHand);
}

template <class V, class P> void PracticeFields(V &v, P &p) {
    v.num(p.kind);
    v.check(p.kind <= PLAYMODE_FIELDING);
    v.num(p.club);
    v.num(p.slot);
    v.num(p.limit);
    v.num(p.done);
    v.num(p.counters);
    v.num(p.settings);
    v.num(p.hitKind);
    v.num(p.spread);
    v.num(p.fielderIndex);
    v.num(p.target);
    v.check(p.target < kSideSlots);
    v.num(p.pad);
    // -1 is accepted beside the real pads, so the value must be tested before it is used as an
    // index.
    v.check(p.pad >= -1 && p.pad < PADCOUNT);
    v.num(p.userPitching);
    v.num(p.zoneShown);
    v.num(p.parameters);
    v.num(p.pauseOptions);
}

// The root list, which calls all the others. Inserting, removing or moving a line shifts every
// byte after it, so images written before such a change no longer match the lists.
template <class V, class M> void MatchFields(V &v, M &m) {
    v.phase(m.phaseHandler);
    // Figure pointers.
    v.fig(m.fieldingSide);
    v.fig(m.battingSide);
    v.fig(m.ballHolder);
    v.fig(m.figPitcher);
    v.fig(m.figCatcher);
    v.fig(m.fig1B);
    v.fig(m.fig2B);
    v.fig(m.fig3B);
    v.fig(m.figSS);
    v.fig(m.figLF);
    v.fig(m.figCF);
    v.fig(m.figRF);
    v.fig(m.figBatter);
    v.fig(m.thrower);
    v.fig(m.throwReceiver);
    v.fig(m.onDeck);
    v.fig(m.prevHolder);
    for (auto &c : m.chasers)
        v.fig(c);
    v.num(m.chaserTicks);
    v.fig(m.jobChaser);
    v.fig(m.jobBackup);
    for (auto &c : m.covers)
        v.fig(c);
    for (auto &c : m.baseClaims)
        v.fig(c);
    // An umpire lies outside m.players, so this goes through rec; fig would not find him and would
    // store none.
    v.rec(m.plateUmpire);
    for (auto &r : m.runners)
        v.fig(r);
    v.fig(m.rundownRunner);
    v.fig(m.lastMarked);
    // The field.
    for (auto &p : m.landmarks) {
        v.pt(p);
        v.check(InField(p));
    }
    v.num(m.infieldAlignment);
    v.num(m.outfieldAlignment);
    v.num(m.batterSpot);
    // The batter's spot is a position in the landmarks just read, hence the same limit.
    v.check(m.batterSpot < kLandmarks);
    v.pt(m.gatherPoint);
    v.check(InField(m.gatherPoint));
    // Figures, pads, lineups, boxes, ball.
    for (auto &p : m.players)
        PlayerFields(v, p);
    for (auto &u : m.umpires)
        RecordFields(v, u);
    for (auto &c : m.coaches)
        RecordFields(v, c);
    for (auto &p : m.pads)
        PadFields(v, p);
    // From here each area goes through its own list. Their order among themselves is part of the
    // format, like that of single fields.
    LineupAreaFields(v, m.lineups);
    StatsAreaFields(v, m.stats);
    BallFields(v, m.ball);
    PlateFields(v, m.plate);
    TuningFields(v, m.tuning);
    // Clocks.
    v.num(m.accumulator);
    v.num(m.stepCounter);
    v.num(m.stepsSeen);
    v.num(m.steps);
    v.num(m.frameClock);
    v.num(m.demoSteps);
    v.num(m.replayClock);
    v.num(m.deadlines);
    v.num(m.pregameSteps);
    v.num(m.skipCountdown);
    v.num(m.crowdCueSteps);
    v.num(m.fieldingAccumulator);
    v.num(m.celebrationClock);
    v.num(m.celebrationWord);
    v.num(m.endPlayTimer);
    v.num(m.slideTravel);
    v.num(m.diveTravel);
    // Game status.
    v.num(m.networkGame);
    v.num(m.phaseNumber);
    // The phase number is stored beside the handler's own byte at the head of the image, and gets
    // a range of its own.
    v.check(m.phaseNumber < kPhaseNumbers);
    v.num(m.inning);
    v.num(m.innings);
    v.num(m.inningLimit);
    v.num(m.battingSideNo);
    v.check(m.battingSideNo <= 1);
    v.num(m.endCode);
    v.num(m.demoGame);
    v.num(m.simulatedGame);
    v.num(m.replayState);
    v.check(m.replayState <= 2);
    v.num(m.replayViewer);
    v.num(m.strikes);
    v.num(m.balls);
    v.num(m.outs);
    // The limits include the values that end a turn: a third strike, a fourth ball or a third out
    // may stand in the state when it is stored, before the count is cleared.
    v.check(m.strikes <= 3 && m.balls <= 4 && m.outs <= 3);
    v.num(m.playMode);
    v.check(m.playMode <= PLAYMODE_FIELDING);
    v.num(m.weekday);
    v.num(m.orderPos);
    // Nine places in the batting order, counted from 0 to 8 for each side.
    v.check(m.orderPos[0] < 9 && m.orderPos[1] < 9);
    v.num(m.padPositionMask);
    v.num(m.firstSlotOfSide);
    v.num(m.nextSlotOfSide);
    // -1 stands for no slot, so both fields are tested from below as well as above.
    for (int s = 0; s < 2; ++s)
        v.check(m.firstSlotOfSide[s] >= -1 && m.firstSlotOfSide[s] < PADCOUNT &&
                m.nextSlotOfSide[s] >= -1 && m.nextSlotOfSide[s] < PADCOUNT);
    // Score.
    v.num(m.tally);
    v.num(m.lineScore);
    v.num(m.halfInningRuns);
    v.num(m.outsOnPlay);
    v.num(m.runsOnPlay);
    v.num(m.hitsAllowed);
    v.num(m.pitchCount);
    v.num(m.scored);
    v.num(m.appeared);
    v.num(m.homeBattedLast);
    v.num(m.batterMark);
    // The pitch cycle.
    v.num(m.defenceReady);
    v.num(m.pickoffFlag);
    v.num(m.strikeFlag);
    v.num(m.ballFlag);
    v.num(m.strikeOutFlag);
    v.num(m.hitBatsman);
    v.num(m.swingMade);
    v.num(m.stealAnnounce);
    v.num(m.runPhase);
    v.check(m.runPhase <= RUNPHASE_IDLE);
    v.num(m.pendingCode);
    v.num(m.intentionalWalk);
    v.num(m.pickoffBaseChoice);
    // Narrower than IsBase: only 0 to 3 or the none marker.
    v.check(m.pickoffBaseChoice <= 3 || m.pickoffBaseChoice == BASE_NONE);
    v.num(m.pickoffThreshold);
    v.num(m.pickoffAttempts);
    v.num(m.throwStarted);
    v.num(m.quickThrow);
    v.num(m.managerCall);
    v.check(m.managerCall <= 8);
    v.num(m.pick);
    v.num(m.strategyPage);
    // PADCOUNT itself is accepted, one more than a pad index may be.
    v.check(m.strategyPage[0] <= PADCOUNT && m.strategyPage[1] <= PADCOUNT);
    v.num(m.sidesSet);
    v.num(m.betweenPlays);
    v.num(m.playSettled);
    v.num(m.playOverShown);
    // The ball in play and the end of the play.
    v.num(m.foulFlag);
    v.num(m.foulTimer);
    v.num(m.handover);
    v.num(m.longBall);
    v.num(m.contactRemark);
    v.num(m.homeRunFlag);
    v.num(m.groundDoubleFlag);
    v.num(m.oneBase);
    v.num(m.homeRunTimer);
    v.num(m.deadDeclared);
    v.num(m.looseBall);
    v.num(m.holdCounter);
    v.num(m.idleCounter);
    v.num(m.lastZone);
    v.num(m.contactHeight);
    v.num(m.remarkWord);
    v.num(m.touchChain);
    v.num(m.plateAppearance);
    v.num(m.errorFlag);
    v.num(m.errorFielder);
    v.num(m.fieldersChoice);
    v.num(m.caughtFly);
    v.num(m.sacrifice);
    v.num(m.reliefComment);
    v.num(m.scoreRemark);
    v.num(m.gameOverBanner);
    v.num(m.sideChange);
    v.num(m.celebrationMode);
    // The play code's parts.
    BatterFields(v, m.batter);
    PitchFields(v, m.pitch);
    PlayStateFields(v, m.play);
    BullpenFields(v, m.bullpen);
    // Stadium, derby, practice.
    v.num(m.windHeading);
    v.num(m.windSpeed);
    DerbyFields(v, m.derby);
    PracticeFields(v, m.practice);
    // What the presentation and the interface read.
    v.num(m.atBatFlag);
    v.num(m.showCamera);
    v.num(m.battingView);
    v.num(m.betweenInnings);
    v.num(m.held);
    v.num(m.paused);
    v.num(m.noPresentation);
    v.num(m.ballInPlay);
    v.num(m.musicTrack);
    v.num(m.afterPlay);
    v.num(m.targetFlag);
    v.num(m.playoffStage);
    v.num(m.announcerCount);
    v.num(m.pitchCommentOutcome);
    v.num(m.baseSituation);
    // The last field stored. After it the writer's position equals MATCH_ImageUsed().
    v.num(m.resultsList);
}

// What a figure's place says about it, and what the image does not carry.
void FixFigures(MatchState &m) {
    // Must run on the live block after the copy has been assigned, as the links are addresses of
    // the records themselves. Each record gets exactly one of the three links, the one for its
    // kind, and null in the other two.
    for (FieldPlayer &p : m.players) {
        p.figPlayer = &p;
        p.figUmpire = nullptr;
        p.figOther = nullptr;
    }
    for (FigureRecord &u : m.umpires) {
        u.figPlayer = nullptr;
        u.figUmpire = &u;
        u.figOther = nullptr;
    }
    for (FigureRecord &c : m.coaches) {
        c.figPlayer = nullptr;
        c.figUmpire = nullptr;
        c.figOther = &c;
    }
    // The map follows from the configuration, which the reader has already held to 0 to 4.
    for (PadRecord &pad : m.pads)
        pad.buttonMap = PAD_ButtonMapFor(pad.configuration);
    // The hook came along from the live match through the copy. It is cleared, so whoever needs it
    // has to set it again after a read.
    m.flowEventHook = nullptr;
}

} // namespace

size_t MATCH_ImageUsed() {
    // Worked out once, on the first call, and kept. A fresh MatchState will do because the length
    // does not depend on the contents.
    static const size_t used = [] {
        Counter c;
        // The block is over 28,000 bytes, so it is put on the heap. The temporary pointer lives to
        // the end of this statement, which covers the whole walk.
        MatchFields(c, *std::make_unique<MatchState>());
        return c.size;
    }();
    return used;
}

void MATCH_WriteImage(const MatchState &m, uint8_t *image) {
    // The image buffer must hold kMatchImageSize bytes. Clearing it first leaves zeros behind the
    // last field, so the same state gives the same bytes each time.
    std::memset(image, 0, kMatchImageSize);
    Writer w{m, image};
    MatchFields(w, m);
}

int32_t MATCH_ReadImage(const uint8_t *image, size_t size, MatchState &m) {
    // Only an image of the full fixed size is accepted, not one cut down to the bytes in use. 0
    // means refused, 1 means the match was replaced.
    if (!image || size != kMatchImageSize) return 0;
    // Read into a copy: the live pointers the image does not carry come along, and a refused
    // image leaves the block untouched.
    auto copy = std::make_unique<MatchState>(m);
    // The reader is given m and not the copy, since m is where the pointers it forms must lead.
    Reader r{m, ByteReader(image, size)};
    MatchFields(r, *copy);
    // Two verdicts count: the lists' own checks, and the byte reader's state. Either one refuses
    // the image with m unchanged.
    if (!r.ok || !r.in.ok()) return 0;
    // The first write to the live block. FixFigures has to follow at once, because the button maps
    // still belong to the configurations held before the read.
    m = *copy;
    FixFigures(m);
    return 1;
}
