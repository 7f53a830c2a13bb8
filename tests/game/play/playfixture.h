// The play code's tests: the figures' heads as the animation module sets them up, and
// recorders in place of the presentation and the in-game interface the play code calls.
#pragma once

#include <cstring>

#include "game/play/matchstate.h"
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
