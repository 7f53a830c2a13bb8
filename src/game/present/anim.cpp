#include "game/present/anim.h"

#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int32_t kOne = 0x10000;

void InitHead(FigureHead &f) {
    f.figFlags = 0;
    f.animSeq = -1;
    f.heading = 640;
    f.animFrame = 0;
    f.animWork1 = 0;
    f.stepArg = -1;
    f.stepFn = nullptr;
    f.nextSeq = SEQ_NONE;
    f.nextHeading = 0;
    f.animSpeed = kOne;
    f.animRate = kOne;
    f.bodyScale = kOne;
    f.animBaseSpeed = kOne;
    f.strideScale = kOne;
    f.animLink1 = -1;
    f.animLink2 = -1;
    f.animVisible = 1;
    f.animLink3 = -1;
}

} // namespace

void ANIM_InitFigures() {
    for (FieldPlayer &p : gMatch.players) {
        InitHead(p);
        p.figPlayer = &p;
        p.figUmpire = nullptr;
        p.figOther = nullptr;
    }
    for (FigureRecord &u : gMatch.umpires) {
        InitHead(u);
        u.figPlayer = nullptr;
        u.figUmpire = &u;
        u.figOther = nullptr;
    }
    for (FigureRecord &c : gMatch.coaches) {
        InitHead(c);
        c.figPlayer = nullptr;
        c.figUmpire = nullptr;
        c.figOther = &c;
    }
}

void ANIM_LoadMotion() {
    ANIM_InitFigures();
}
void ANIM_FreeMotion() {}

void ANIM_Set(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame, int32_t speed,
              int32_t rate) {
    if (!figure || (figure->figFlags & FIGFLAG_HELD)) return;
    if (sequence == figure->animSeq && (heading == HEADING_KEEP || heading == figure->heading) &&
        frame == -1)
        return;
    figure->animSeq = sequence;
    if (heading != HEADING_KEEP) figure->heading = heading & 1023;
    if (frame >= 0) figure->animFrame = frame;
    if (speed > 0) figure->strideScale = speed;
    if (rate > 0) figure->animRate = rate;
    figure->figFlags &= FIGFLAG_ROLEMASK;
    figure->stepFn = nullptr;
    figure->stepArg = -1;
}

void ANIM_SetSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame) {
    ANIM_Set(figure, sequence, heading, frame, kOne, kOne);
}

void ANIM_SetSeqScaled(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                       int32_t factor) {
    ANIM_Set(figure, sequence, heading, frame, factor, kOne);
}

void ANIM_SetSpeed(FigureHead *figure, int32_t sequence, int32_t heading, int32_t factor) {
    if (!figure) return;
    figure->nextSeq = sequence;
    figure->nextHeading = heading;
    figure->animSpeed = factor;
}

void ANIM_StepFigure(FigureHead *figure) {
    if (!figure || (figure->figFlags & FIGFLAG_ENDED)) return;
    figure->figFlags = (figure->figFlags | FIGFLAG_ENDED) & ~FIGFLAG_HELD;
    if (figure->stepFn) {
        const FigureStepFn fn = figure->stepFn;
        if (figure->stepArg != 0) {
            figure->stepFn = nullptr;
            figure->stepArg = -1;
        }
        fn(figure);
    }
    if ((figure->figFlags & FIGFLAG_ENDED) && figure->nextSeq != SEQ_NONE) {
        const int32_t next = figure->nextSeq;
        figure->nextSeq = SEQ_NONE;
        ANIM_Set(figure, next, figure->nextHeading, 0, figure->animSpeed, kOne);
    }
}

void ANIM_SeqTravel(int32_t sequence, int32_t *x, int32_t *z) {
    // The slide and dive sequences carry a runner about 8 and 10 feet.
    const int32_t travel = sequence == 35 ? 128 : sequence == 36 ? 160 : 0;
    if (x) *x = -travel;
    if (z) *z = 0;
}

int32_t ANIM_ZoneModifier(const FieldPoint &point) {
    if (point.x < -829 || point.x > -541 || point.z < 541 || point.z > 829) return 0;
    const int32_t d = int32_t(vectorlength2d(point.x + 685, point.z - 685));
    if (d < 48) return 22;
    if (d < 144) return 22 * (144 - d) / 96;
    return 0;
}
