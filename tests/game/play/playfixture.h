// The play code's tests: the figures' heads as the animation module sets them up, and
// recorders in place of the presentation and the in-game interface the play code calls.
#pragma once

#include <array>
#include <cstring>

#include "game/play/matchstate.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"

struct PlayRecord {
    int32_t sounds = 0;
    int32_t lastSound = -1;
    int32_t lastPosted = -1;
    char callText[16] = {};
    int32_t comments = 0;
    char caption[24] = {};
    int32_t commentArgument = -1;
    int32_t classification = 0; // what the hit-location hook answers
    int32_t injuryNotices = 0;
    int32_t injurySide = -1, injuryPosition = -1;
};
inline PlayRecord gPlayRecord;

inline void RecordAnimSeq(FigureHead *f, int32_t sequence, int32_t heading, int32_t frame) {
    f->animSeq = sequence;
    if (heading != HEADING_KEEP) f->heading = heading & 1023;
    if (frame >= 0) f->animFrame = frame;
    f->figFlags &= FIGFLAG_ROLEMASK;
    f->stepFn = nullptr;
    f->stepArg = -1;
}
inline void RecordAnimSet(FigureHead *f, int32_t sequence, int32_t heading, int32_t frame,
                          int32_t rate, int32_t stride) {
    RecordAnimSeq(f, sequence, heading, frame);
    if (rate > 0) f->animRate = rate;
    if (stride > 0) f->strideScale = stride;
}
inline void RecordAnimQueue(FigureHead *f, int32_t sequence, int32_t heading, int32_t factor) {
    f->nextSeq = sequence;
    f->nextHeading = heading;
    f->animSpeed = factor == 65536000 ? f->animBaseSpeed : factor;
}
inline int32_t RecordGround(const FieldPoint &p) {
    // The mound's flat top around the rubber, enough to see the height added.
    const int32_t dx = p.x + 685, dz = p.z - 685;
    return dx * dx + dz * dz < 48 * 48 ? 22 : 0;
}
inline void RecordSound(int32_t code, int32_t, int32_t, int32_t) {
    ++gPlayRecord.sounds;
    gPlayRecord.lastSound = code;
}
inline void RecordPost(int32_t id, int32_t) {
    gPlayRecord.lastPosted = id;
}
inline void RecordCancel(int32_t id, const char *text) {
    if (id == 13) std::strncpy(gPlayRecord.callText, text, sizeof gPlayRecord.callText - 1);
}

inline void RecordComment(int32_t, const char *caption, int32_t argument) {
    ++gPlayRecord.comments;
    std::strncpy(gPlayRecord.caption, caption, sizeof gPlayRecord.caption - 1);
    gPlayRecord.commentArgument = argument;
}
inline int32_t RecordClassify(int32_t, int32_t, int32_t) {
    return gPlayRecord.classification;
}
inline void RecordInjury(int32_t side, int32_t position) {
    ++gPlayRecord.injuryNotices;
    gPlayRecord.injurySide = side;
    gPlayRecord.injuryPosition = position;
}

// A clear block with every figure's head as a game starts, and the recorders installed.
inline void StartPlayFixture() {
    gMatch = MatchState{};
    gPlayRecord = PlayRecord{};
    gPlayHooks = PlayHooks{};
    gPlayHooks.animSeq = RecordAnimSeq;
    gPlayHooks.animSet = RecordAnimSet;
    gPlayHooks.animQueue = RecordAnimQueue;
    gPlayHooks.groundHeight = RecordGround;
    gPlayHooks.sound = RecordSound;
    gPlayHooks.overlayPost = RecordPost;
    gPlayHooks.overlayCancel = RecordCancel;
    gPlayHooks.comment = RecordComment;
    gPlayHooks.classifyHit = RecordClassify;
    gPlayHooks.injuryNotice = RecordInjury;
    auto head = [](FigureHead &f) {
        f.animSeq = -1;
        f.heading = 640;
        f.stepArg = -1;
        f.nextSeq = SEQ_NONE;
    };
    for (FieldPlayer &p : gMatch.players) {
        head(p);
        p.figPlayer = &p;
    }
    for (FigureRecord &u : gMatch.umpires) {
        head(u);
        u.figUmpire = &u;
    }
    for (FigureRecord &c : gMatch.coaches) {
        head(c);
        c.figOther = &c;
    }
}

inline void StopPlayFixture() {
    gPlayHooks = PlayHooks{};
}

// The figure's sequence reaches its end: a callback fires (and stays only with trigger 0).
inline void FinishAnimation(FigureHead &f) {
    f.figFlags |= FIGFLAG_ENDED;
    if (FigureStepFn fn = f.stepFn) {
        if (f.stepArg != 0) {
            f.stepFn = nullptr;
            f.stepArg = -1;
        }
        fn(&f);
    }
}

// Both sides on the field as a half-inning starts: side 1 bats, side 0 fields, each record
// with its slot, side and lineup entry, the figure pointers set, the landmarks filled, no pad
// in play and one tick a step. Fielders stand on their spots, the batting side at home.
inline void SetUpSides() {
    MATCH_UseAreas();
    FIELD_InitGeometry();
    gMatch.battingSideNo = 1;
    gMatch.fieldingSide = &gMatch.players[0];
    gMatch.battingSide = &gMatch.players[kSideSlots];
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        const int slot = i % kSideSlots;
        p.slot = uint8_t(slot);
        p.idWord = uint32_t(slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
        p.lineup = &gMatch.lineups.entries[i / kSideSlots][slot];
        p.strideScale = p.animBaseSpeed = p.animSpeed = p.animRate = 0x10000;
        const FieldPoint &spot = i < kSideSlots ? gMatch.landmarks[slot] : FIELD_BasePoint(0);
        p.posX = p.targetX = spot.x;
        p.posZ = p.targetZ = spot.z;
        p.curBase = i < kSideSlots ? BASE_NONE : 0;
        p.moveMode = MOVE_NOJOB;
    }
    for (int i = 0; i < kLineupSides; ++i)
        for (int s = 0; s < kLineupSlots; ++s)
            gMatch.lineups.playerIds[i][s] = int16_t(100 + s);
    gMatch.figCatcher = &gMatch.players[SLOT_CATCHER];
    gMatch.figPitcher = &gMatch.players[SLOT_PITCHER];
    gMatch.figBatter = &gMatch.players[kSideSlots];
    gMatch.plateUmpire = &gMatch.umpires[0];
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    gMatch.steps = 1;
    gMatch.inning = 1;
}

// The batting side's figure of `slot` standing on `base`, active, in the runner slot of that
// base (a runner on home, base 4, is left out of the slots).
inline FieldPlayer &PutOnBase(int slot, int base) {
    FieldPlayer &r = gMatch.players[kSideSlots + slot];
    const FieldPoint &p = FIELD_BasePoint(base);
    r.posX = r.targetX = p.x;
    r.posZ = r.targetZ = p.z;
    r.curBase = r.moveMode = uint8_t(base);
    r.idWord |= ID_ACTIVE;
    if (base < 4) gMatch.runners[base] = &r;
    return r;
}

// A lineup rating of a figure.
inline void SetRating(FieldPlayer &p, const StatField &field, uint32_t value) {
    STATS_WriteField(p.lineup->words, field, value);
}

// Steps the figure's move until it ends (or the limit); the steps taken.
inline int32_t RunOut(FieldPlayer &p, int32_t limit = 2000) {
    int32_t steps = 0;
    while (p.moving && steps < limit) {
        PLAY_ActorStep(&p);
        ++steps;
    }
    return steps;
}

// A rested pitcher on the mound: figure slot 1 of side 0 (roster slot 1, pitcher entry 0), rated
// ratings[k] for pitch kind k, with the delivery (break) field and the speeds least..most for
// every kind.
inline GameRatings &SetUpPitcher(const std::array<uint32_t, 9> &ratings, uint32_t brk = 0,
                                 uint32_t least = 80, uint32_t most = 90) {
    FieldPlayer &p = gMatch.players[1];
    p.idWord = 1;
    gMatch.figPitcher = &p;
    p.lineup = &gMatch.lineups.entries[0][1];
    gMatch.lineups.playerIds[0][1] = 100;
    std::memset(gMatch.stats.pitcherIndex, 0xFF, sizeof gMatch.stats.pitcherIndex);
    gMatch.stats.pitcherIndex[0][1] = 0;
    GameRatings &r = gMatch.lineups.ratings[0][0];
    r = GameRatings{};
    for (int k = 0; k < 9; ++k) {
        r.words[kRatingsPitch[k].word] |= ratings[k] << kRatingsPitch[k].shift;
        const StatField s = kRatingsSpeedLeast[k];
        r.words[s.word] |= least << s.shift | most << (s.shift + 7);
    }
    r.words[kRatingsDelivery.word] |= brk << kRatingsDelivery.shift;
    r.words[kRatingsStamina.word] |= 7u << kRatingsStamina.shift;
    r.words[0] |= 255; // energy: rested
    return r;
}
