#include "game/present/anim.h"

#include "game/league/playerinfo_words.h"
#include "game/league/stock.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/motionroles.h"
#include "game/play/walls.h"
#include "game/present/drawlists.h"
#include "game/present/gameview.h"
#include "game/present/pose.h"
#include "lib/sys/fatal.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

MotionFile gMotion;

struct MotionRootEntry {
    int16_t x, y, z; // the root values of frame `from` - 1
    uint16_t from;   // 1 + the last frame at or before this one that decoded; 0: none did
};

namespace {

const char kModule[] = "game/present/anim";

constexpr int32_t kHeadingKeep = 1024;
constexpr int32_t kNoSequence = 9999;
constexpr int32_t kFactorHeightScale = 65536000; // ANIM_SetSpeed: "the height scale itself"
constexpr int32_t kJitterFirst = 1, kJitterLast = 11;
constexpr int32_t kJointBytes = 8 + 8 + 96; // angles, points, transform

bool gDecodeAlways = false; // joint angles decoded in games without display too

// The root values (the first three of every frame) of the loaded motion file, decoded once at
// load: most frames a game steps through need nothing else. Each frame's entry holds the values
// of the last frame at or before it that decoded (a frame whose data is damaged sets nothing),
// so a caller wanting the newest values up to a frame reads one entry. Each of gMotion's
// sequences points at its frame 0's entry (MotionSequence::roots): the table and the sequences
// it points from are moved together, never copied.
using RootEntry = MotionRootEntry;
std::vector<RootEntry> gRootValues;

// The root entries of a figure's sequence from the table, null when its file is not the one
// loaded (only the loaded file's sequences point into the table).
const RootEntry *RootValues(const FigureHead &f, const MotionSequence &s) {
    return f.skeleton == &gMotion ? s.roots : nullptr;
}

void BuildRootTable() {
    gRootValues.clear();
    std::vector<size_t> start(gMotion.sequences.size(), 0);
    for (size_t q = 0; q < gMotion.sequences.size(); ++q) {
        const MotionSequence &s = gMotion.sequences[q];
        start[q] = gRootValues.size();
        RootEntry newest{0, 0, 0, 0};
        for (int32_t fr = 0; fr < s.frameCount; ++fr) {
            int16_t v[kMotionMaxValues] = {};
            if (MOTION_DecodeFrame(gMotion, s, fr, 3, v))
                newest = RootEntry{v[0], v[1], v[2], uint16_t(fr + 1)};
            gRootValues.push_back(newest);
        }
    }
    for (size_t q = 0; q < start.size(); ++q)
        gMotion.sequences[q].roots = gRootValues.data() + start[q];
}
// The last motion file parsed, kept past ANIM_FreeMotion: every game loads the file again, and
// an image byte for byte the same parses to the same sequences, models and root values (only
// the image's address differs). While it is loaded the parse is gMotion's and the root table
// the game's (lent); ANIM_FreeMotion takes them back.
struct KeptMotion {
    std::vector<uint8_t> bytes;
    MotionFile parsed;                 // its data pointer null: it pointed into a purged image
    std::vector<RootEntry> rootValues; // parsed.sequences point into it (a move keeps it in place)
    bool lent = false;                 // gMotion and the root table are the parse of `bytes`
};
KeptMotion gKept;

void *gMotionImage = nullptr; // the loaded file
void *gJointBlock = nullptr;  // "AnimAngles"

// 16.16 product rounded by bit 15.
int64_t Mul16(int64_t a, int64_t b) {
    return (a * b + 0x8000) >> 16;
}

FigureHead *AnimFigure(int32_t i) {
    if (i < kFieldPlayers) return &gMatch.players[i];
    i -= kFieldPlayers;
    if (i < kUmpires) return &gMatch.umpires[i];
    return &gMatch.coaches[i - kUmpires];
}

const MotionSequence *Sequence(const FigureHead *figure, int32_t sequence) {
    if (!figure || !figure->skeleton) return nullptr;
    const std::vector<MotionSequence> &q = figure->skeleton->sequences;
    return uint32_t(sequence) < q.size() ? q.data() + sequence : nullptr; // negative: too large
}

void ResetHead(FigureHead &f) {
    f.figFlags = 0;
    f.animSeq = -1;
    f.heading = 640;
    f.animFrame = 0;
    f.animWork1 = 0;
    f.stepArg = -1;
    f.stepFn = nullptr;
    f.nextSeq = kNoSequence;
    f.nextHeading = 0;
    f.animSpeed = kAnimOne;
    f.animRate = kAnimOne;
    f.bodyScale = kAnimOne;
    f.animBaseSpeed = kAnimOne;
    f.strideScale = kAnimOne;
    f.animLink1 = -1;
    f.animLink2 = -1;
    f.skeleton = gMotion.joints ? &gMotion : nullptr;
    f.animWork5 = f.animWork6 = 0;
    f.animVisible = 1;
    f.animLink3 = -1;
    f.animWork11 = f.animWork12 = f.animWork13 = 0;
}

bool LeftHanded(const FieldPlayer &p) {
    if (!p.lineup) return false;
    if (FIG_Side(&p) != gMatch.battingSideNo) return PLAYERINFO_Throws(*p.lineup) != 0;
    const uint32_t bats = PLAYERINFO_Bats(*p.lineup);
    if (bats != 2) return bats == 1;
    // A switch hitter bats left against a right-handed pitcher.
    const FieldPlayer *pitcher = gMatch.figPitcher;
    return !(pitcher && pitcher->lineup && PLAYERINFO_Throws(*pitcher->lineup));
}

// The joint angles of the standing sequence's first frame, or all zero when the file has no
// such frame. Zero angles lay every bone along world x (a joint's length axis is its matrix's
// column 0): a figure drawn before it has played any sequence (the pitcher on the mound until
// his first delivery) would lie on his side, so each figure starts from this rest instead.
void RestAngles(const MotionFile &m, JointAngles *out, int32_t joints) {
    for (int32_t j = 0; j < joints; ++j)
        out[j] = JointAngles{};
    if (size_t(SEQ_STAND) >= m.sequences.size()) return;
    const MotionSequence &s = m.sequences[size_t(SEQ_STAND)];
    const int32_t n = std::min({int32_t(s.jointCount), joints, int32_t(kMotionMaxJoints)});
    int16_t v[kMotionMaxValues];
    if (s.frameCount < 1 || !MOTION_DecodeFrame(m, s, 0, 3 + 3 * n, v)) return;
    for (int32_t j = 0; j < n; ++j)
        out[j] = JointAngles{v[3 + 3 * j], v[4 + 3 * j], v[5 + 3 * j], 0};
}

// Inline in every step path (the compiler would put it out of line in the new frame's).
[[gnu::always_inline]] inline void RefreshRoleFlags(FigureHead &f) {
    const FieldPlayer *p = f.figPlayer;
    if (!p || gMatch.replayState == 1) return;
    uint32_t role = 0;
    if (LeftHanded(*p)) role |= FIGFLAG_LEFT;
    if (FIG_Side(p) != gMatch.battingSideNo) {
        role |= FIGFLAG_FIELDING;
        if (p == gMatch.figCatcher) role |= FIGFLAG_CATCHER;
    }
    if (p == gMatch.ballHolder) role |= FIGFLAG_HOLDSBALL;
    f.figFlags = (f.figFlags & ~uint32_t(FIGFLAG_ROLEMASK)) | role;
}

// (value >> 1) x (scale >> 1) >> 14: a value times a 16.16 scale.
int64_t Scaled(int64_t value, int32_t scale) {
    return ((value >> 1) * (int64_t(scale) >> 1)) >> 14;
}

// Decodes frames of the figure's sequence up to its present frame: joint angles (when wanted)
// and root words, and for a moving sequence the travel of each newly reached frame.
class Decoder {
public:
    Decoder(FigureHead &f, const MotionSequence &s, bool mirror, bool angles)
        : f_(f), s_(s), sign_(mirror ? 1 : -1) {
        isincos(1024 - f.heading, sin_, cos_);
        count_ = angles && f.boneAngles ? 3 + 3 * s.jointCount : 3;
        pos_ = FieldPoint{f.posX, f.posY, f.posZ};
        root_ = RootValues(f, s);
    }

    void Run(int32_t target) {
        const int32_t last = s_.frameCount - 1;
        const int32_t t = target < 0 ? 0 : target > last ? last : target;
        int32_t p = f_.animLink1 == f_.animSeq ? f_.animLink2 : -1;
        bool travel = true;
        if (p >= 0 && t < p && (s_.flags & MSEQ_MOVING) && (s_.flags & MSEQ_LOOP)) {
            // Wrapped: the frames to the end still carry the figure, then a new cycle starts.
            for (int32_t fr = p + 1; fr <= last; ++fr)
                Frame(fr, true, 3);
            p = -1;
            travel = false;
        } else if (p < 0 || p > t) {
            p = -1;
            travel = false; // catching up to the start of a sequence does not move it
        }
        for (int32_t fr = p + 1; fr <= t; ++fr)
            Frame(fr, travel, count_);
        TakePosition();
    }

private:
    void Frame(int32_t fr, bool travel, int32_t count) {
        int16_t v[kMotionMaxValues];
        if (count == 3 && root_) {
            const RootEntry &root = root_[fr];
            if (root.from != fr + 1) return; // this frame did not decode
            v[0] = root.x, v[1] = root.y, v[2] = root.z;
        } else if (!MOTION_DecodeFrame(*f_.skeleton, s_, fr, count, v)) {
            return;
        }
        if (count > 3) {
            JointAngles *a = f_.boneAngles;
            for (int32_t j = 0; j < s_.jointCount; ++j) {
                const int16_t *d = v + 3 + 3 * j;
                if (fr == 0) {
                    a[j].a = d[0], a[j].b = d[1], a[j].c = d[2];
                } else {
                    a[j].a = int16_t(uint16_t(a[j].a) + uint16_t(d[0]));
                    a[j].b = int16_t(uint16_t(a[j].b) + uint16_t(d[1]));
                    a[j].c = int16_t(uint16_t(a[j].c) + uint16_t(d[2]));
                }
            }
        }
        const int16_t y = int16_t(Scaled(int64_t(v[1]) * 32, f_.animBaseSpeed));
        if (!(s_.flags & MSEQ_MOVING)) {
            const int64_t x = Scaled(int64_t(sign_) * v[0] * 32, f_.strideScale);
            const int64_t z = Scaled(int64_t(v[2]) * 32, f_.strideScale);
            ANIM_SetRootWord(&f_, 0, int16_t(Mul16(cos_, x) + Mul16(sin_, z)));
            ANIM_SetRootWord(&f_, 1, y);
            ANIM_SetRootWord(&f_, 2, int16_t(Mul16(cos_, z) - Mul16(sin_, x)));
            return;
        }
        ANIM_SetRootWord(&f_, 1, y);
        if (fr == 0) {
            ANIM_SetRootWord(&f_, 0, 0);
            ANIM_SetRootWord(&f_, 2, 0);
            return;
        }
        if (!travel) return;
        const int64_t x = int64_t(sign_) * v[0] * f_.strideScale;
        const int64_t z = int64_t(v[2]) * f_.strideScale;
        const int64_t ax = int64_t(ANIM_RootWord(&f_, 0)) * 2048 + Mul16(cos_, x) + Mul16(sin_, z);
        const int64_t az = int64_t(ANIM_RootWord(&f_, 2)) * 2048 + Mul16(cos_, z) - Mul16(sin_, x);
        const int64_t stepX = ((ax >> 2) + 32768) >> 16;
        const int64_t stepZ = ((az >> 2) + 32768) >> 16;
        pos_.x = int32_t(pos_.x + stepX);
        pos_.z = int32_t(pos_.z + stepZ);
        ANIM_SetRootWord(&f_, 0, int16_t((ax >> 11) - 128 * stepX));
        ANIM_SetRootWord(&f_, 2, int16_t((az >> 11) - 128 * stepZ));
        moved_ = true;
    }

    // A figure carried into a wall stays where it was (a replay shows what was recorded).
    void TakePosition() {
        if (!moved_) return;
        const FieldPoint from{f_.posX, f_.posY, f_.posZ};
        if (gMatch.replayState == 1 || OBJ3D_RayHit(from, pos_, nullptr, nullptr) == 0) {
            f_.posX = pos_.x;
            f_.posZ = pos_.z;
        }
    }

    FigureHead &f_;
    const MotionSequence &s_;
    int32_t sign_;
    int32_t sin_ = 0, cos_ = 0;
    int32_t count_ = 3;
    FieldPoint pos_{};
    bool moved_ = false;
    const RootEntry *root_ = nullptr; // the sequence's root values decoded at load, if loaded so
};

// Three draws for each of joints 1..11 in turn, drawn in one run; one draw in 32 (its low five
// bits clear) nudges its angle by one step, down when bit 8 is set. Whether any draw nudges is
// found without a branch a draw. Out of line: its draws' buffer would weigh on every figure's
// step.
[[gnu::noinline]] void JitterDraws(FigureHead &f, int32_t count) {
    constexpr int32_t kMost = 3 * (kJitterLast - kJitterFirst + 1);
    int32_t draws[kMost];
    GAME_RandFill(draws, count);
    for (int32_t i = count; i < kMost; ++i)
        draws[i] = 1; // no draw: no nudge
    int32_t nudges = 0;
    for (int32_t i = 0; i < kMost; ++i)
        nudges |= int32_t((draws[i] & 31) == 0);
    if (!nudges) return;
    f.animVisible = 1;
    // The angles themselves serve only the drawing: a game without display leaves them.
    if (!f.boneAngles || (gMatch.simulatedGame && !gDecodeAlways)) return;
    for (int32_t i = 0; i < count; ++i) {
        if (draws[i] & 31) continue;
        JointAngles &a = f.boneAngles[kJitterFirst + i / 3];
        int16_t &angle = i % 3 == 0 ? a.a : i % 3 == 1 ? a.b : a.c;
        angle = int16_t(angle + ((draws[i] & 256) ? -1 : 1));
    }
}

// The jitter's draws for a figure's skeleton: three for each of joints 1..11 it has.
int32_t JitterCount(const FigureHead &f) {
    const int32_t joints = f.skeleton ? f.skeleton->joints : 0;
    // The game's skeletons have every jittering joint.
    if (joints > kJitterLast) [[likely]]
        return 3 * (kJitterLast - kJitterFirst + 1);
    const int32_t last = joints - 1;
    return last < kJitterFirst ? 0 : 3 * (last - kJitterFirst + 1);
}

// A figure already marked changed whose angles are left alone (a game without display) takes
// nothing from the jitter's draws: the generator moves on as they would move it.
// (The game without display, the usual case, is tested before the joint buffers.)
bool JitterDrawsUnused(const FigureHead &f) {
    return f.animVisible && ((gMatch.simulatedGame && !gDecodeAlways) || !f.boneAngles);
}

} // namespace

int16_t ANIM_RootWord(const FigureHead *figure, int32_t index) {
    switch (index) {
    case 0: return int16_t(figure->animWork5 & 0xFFFF);
    case 1: return int16_t(figure->animWork5 >> 16);
    default: return int16_t(figure->animWork6 & 0xFFFF);
    }
}

void ANIM_SetRootWord(FigureHead *figure, int32_t index, int16_t value) {
    const uint32_t v = uint16_t(value);
    switch (index) {
    case 0: figure->animWork5 = (figure->animWork5 & 0xFFFF0000u) | v; break;
    case 1: figure->animWork5 = (figure->animWork5 & 0xFFFFu) | (v << 16); break;
    default: figure->animWork6 = v; break;
    }
}

int32_t ANIM_LoadMotionFile(const char *path, int32_t report) {
    if (!path) return 0;
    void *image = report ? loadfiletomem(path, MB_LOW) : loadfiletomem0(path, MB_LOW);
    if (!image) return 0;
    const auto *bytes = static_cast<const uint8_t *>(image);
    const size_t size = size_t(memblocksize(image));
    const bool kept = !gKept.bytes.empty() && gKept.bytes.size() == size &&
                      std::memcmp(gKept.bytes.data(), bytes, size) == 0;
    MotionFile parsed;
    const char *why = "";
    if (!kept && !MOTION_Parse(bytes, size, kGameMotionLayout, parsed, &why)) {
        purgemem(image);
        if (report) FATAL(kModule, "ANIM_LoadMotion - %s: %s\n", path, why);
        return 0;
    }
    ANIM_FreeMotion(); // a lent parse goes back first
    if (kept) {
        gMotion = std::move(gKept.parsed);
        gMotion.data = bytes;
        gRootValues = std::move(gKept.rootValues);
    } else {
        gMotion = std::move(parsed);
        BuildRootTable();
        gKept.bytes.assign(bytes, bytes + size);
    }
    gKept.parsed = MotionFile{};
    gKept.rootValues.clear();
    gKept.lent = true;
    gMotionImage = image;
    ANIM_InitFigures();
    return 1;
}

void ANIM_LoadMotion() {
    ANIM_LoadMotionFile(LEAGUE_DataPath(kGameMotionLayout.name), 1);
    MODELBUF_Alloc();
}

void ANIM_FreeMotion() {
    MODELBUF_Free();
    for (int32_t i = 0; i < kAnimFigures; ++i) {
        FigureHead *f = AnimFigure(i);
        f->skeleton = nullptr;
        f->boneAngles = nullptr;
        f->boneAngles2 = nullptr;
        f->boneMatrices = nullptr;
    }
    if (gJointBlock) purgemem(gJointBlock);
    if (gMotionImage) purgemem(gMotionImage);
    gJointBlock = gMotionImage = nullptr;
    SCENE_ForgetPoses();
    if (gKept.lent) {
        gKept.parsed = std::move(gMotion);
        gKept.parsed.data = nullptr;
        gKept.rootValues = std::move(gRootValues);
        gKept.lent = false;
    }
    gMotion = MotionFile{};
    gRootValues.clear();
}

void ANIM_InitFigures() {
    for (FieldPlayer &p : gMatch.players) {
        ResetHead(p);
        p.figPlayer = &p;
        p.figUmpire = nullptr;
        p.figOther = nullptr;
        const int32_t height = p.lineup ? int32_t(PLAYERINFO_Height(*p.lineup)) : 71;
        const int32_t weight = p.lineup ? int32_t(PLAYERINFO_Weight(*p.lineup)) : 175;
        ANIM_BodyBuildScale(&p.animBaseSpeed, &p.bodyScale, height, weight,
                            GAME_FigurePlayerId(&p));
        p.strideScale = p.animBaseSpeed;
    }
    for (FigureRecord &u : gMatch.umpires) {
        ResetHead(u);
        u.figPlayer = nullptr;
        u.figUmpire = &u;
        u.figOther = nullptr;
        int32_t r[8];
        for (int32_t &v : r)
            v = GAME_Rand() % 1024;
        u.animBaseSpeed = kAnimOne + 8 * (r[0] + r[1] - r[2] - r[3]);
        u.bodyScale = 91750 + 4 * (r[4] + r[5] - r[6] - r[7]);
        u.strideScale = u.animBaseSpeed;
    }
    for (FigureRecord &c : gMatch.coaches) {
        ResetHead(c);
        c.figPlayer = nullptr;
        c.figUmpire = nullptr;
        c.figOther = &c;
    }

    // Joint buffers for every figure: the further two may be switched on and posed too.
    if (gJointBlock) purgemem(gJointBlock);
    gJointBlock = nullptr;
    SCENE_ForgetPoses();
    const int32_t joints = gMotion.joints;
    if (!joints) return;
    gJointBlock = safereservemem("AnimAngles", kAnimFigures * joints * kJointBytes, MB_LOW);
    if (!gJointBlock) return; // reported; the figures pose nothing
    auto *angles = static_cast<JointAngles *>(gJointBlock);
    auto *points = reinterpret_cast<JointPoint *>(angles + kAnimFigures * joints);
    auto *transforms = reinterpret_cast<JointTransform *>(points + kAnimFigures * joints);
    RestAngles(gMotion, angles, joints);
    for (int32_t i = 0; i < kAnimFigures; ++i) {
        FigureHead *f = AnimFigure(i);
        f->boneAngles = angles + i * joints;
        f->boneAngles2 = points + i * joints;
        f->boneMatrices = transforms + i * joints;
        if (i > 0) std::copy(angles, angles + joints, f->boneAngles); // figure 0 holds the rest
        for (int32_t j = 0; j < joints; ++j) {
            f->boneAngles2[j] = JointPoint{};
            f->boneMatrices[j] = JointTransform{};
        }
    }
}

void ANIM_Set(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame, int32_t rate,
              int32_t strideScale) {
    const MotionSequence *s = Sequence(figure, sequence);
    if (!s || (figure->figFlags & FIGFLAG_HELD)) return;
    const bool sameHeading = heading == kHeadingKeep || heading == figure->heading;
    if (sequence == figure->animSeq && sameHeading && frame == -1) return;
    figure->animSeq = sequence;
    if (heading != kHeadingKeep) figure->heading = heading & 1023;
    int32_t f = frame < 0 ? figure->animFrame : frame;
    if (f > s->frameCount - 1) f = s->frameCount - 1;
    if (f < 0) f = 0;
    figure->animFrame = f;
    if (rate > 0) figure->animRate = rate;
    if (strideScale > 0) figure->strideScale = strideScale;
    figure->figFlags = (figure->figFlags & FIGFLAG_ROLEMASK) | s->flags;
    figure->stepFn = nullptr;
    figure->stepArg = -1;
    figure->animWork1 = uint32_t(f) << 16;
}

void ANIM_SetSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame) {
    if (!figure) return;
    ANIM_Set(figure, sequence, heading, frame, kAnimOne, figure->animBaseSpeed);
}

void ANIM_SetSeqScaled(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                       int32_t factor) {
    if (!figure) return;
    ANIM_Set(figure, sequence, heading, frame, kAnimOne,
             int32_t(Mul16(figure->animBaseSpeed, factor)));
}

void ANIM_SetSpeed(FigureHead *figure, int32_t nextSequence, int32_t nextHeading, int32_t factor) {
    if (!figure) return;
    figure->nextSeq = nextSequence;
    figure->nextHeading = nextHeading;
    figure->animSpeed = factor == kFactorHeightScale
                            ? figure->animBaseSpeed
                            : int32_t(Mul16(figure->animBaseSpeed, factor));
}

namespace {

// A left-handed player is decoded mirrored.
bool Mirrored(const FigureHead &f) {
    return f.figPlayer && (f.figFlags & FIGFLAG_LEFT);
}

// The root words alone of a sequence that does not carry the figure, from the root table: each
// frame sets all three words from its own values, so only the newest frame that decoded among
// the new ones counts, and the target frame's entry names it.
void RootWordsOnly(FigureHead &f, const MotionSequence &s, const RootEntry *root) {
    const int32_t last = s.frameCount - 1;
    const int32_t target = f.animFrame;
    const int32_t t = target < 0 ? 0 : target > last ? last : target;
    // The last frame already decoded; -1: every frame up to the target is new.
    int32_t p = f.animLink1 == f.animSeq ? f.animLink2 : -1;
    if (p < 0 || p > t) p = -1;
    const RootEntry &v = root[t];
    if (int32_t(v.from) - 1 <= p) return; // none of the new frames decoded
    const int16_t y = int16_t(Scaled(int64_t(v.y) * 32, f.animBaseSpeed));
    // A frame with no sideways or forward offset (most standing frames) turns to 0 at any
    // heading and scale.
    int16_t w0 = 0, w2 = 0;
    if (v.x | v.z) {
        int32_t sn = 0, cs = 0;
        isincos(1024 - f.heading, sn, cs);
        const int64_t x = Scaled(int64_t(Mirrored(f) ? 1 : -1) * v.x * 32, f.strideScale);
        const int64_t z = Scaled(int64_t(v.z) * 32, f.strideScale);
        w0 = int16_t(Mul16(cs, x) + Mul16(sn, z));
        w2 = int16_t(Mul16(cs, z) - Mul16(sn, x));
    }
    f.animWork5 = uint32_t(uint16_t(w0)) | (uint32_t(uint16_t(y)) << 16);
    f.animWork6 = uint16_t(w2);
}

// The pose marked changed and decoded at the figure's present sequence and frame.
void MarkDecoded(FigureHead &f) {
    f.animVisible = 1;
    f.animLink1 = f.animSeq;
    f.animLink2 = f.animFrame;
}

// The Decoder's way, out of line: its set-up would weigh on the root words' way.
[[gnu::noinline]] void DecodeFrames(FigureHead &f, const MotionSequence &s, bool mirror,
                                    bool angles) {
    Decoder(f, s, mirror, angles).Run(f.animFrame);
    MarkDecoded(f);
}

// The decoding of a frame not decoded yet, apart from the pose's quick check (most steps reach
// no new frame).
void DecodePose(FigureHead *figure, const MotionSequence &s) {
    const bool angles = !gMatch.simulatedGame || gDecodeAlways;
    // A sequence that does not carry the figure, with no angles wanted: the root words alone.
    // (Angles first: in a game without display that test answers without the figure.)
    const bool rootOnly = !(angles && figure->boneAngles) && !(s.flags & MSEQ_MOVING);
    if (const RootEntry *root = rootOnly ? RootValues(*figure, s) : nullptr) {
        RootWordsOnly(*figure, s, root);
        MarkDecoded(*figure);
    } else {
        DecodeFrames(*figure, s, Mirrored(*figure), angles);
    }
}

} // namespace

namespace {

// The decoding out of line: most steps reach no frame not decoded yet.
[[gnu::noinline]] void DecodeNewPose(FigureHead *figure, const MotionSequence &s) {
    DecodePose(figure, s);
}

// The pose brought up to the figure's frame (s null: the sequence, changed by a callback, is one
// the file does not have, and nothing is decoded).
// (The frame is compared first: a step that reaches a new frame answers on it.)
inline void PoseToFrame(FigureHead *figure, const MotionSequence *s) {
    if (!s || (figure->animFrame == figure->animLink2 && figure->animSeq == figure->animLink1))
        return;
    DecodeNewPose(figure, *s);
}

// The jitter's draws, then the role flags and the pose. Out of line: most jittering figures only
// skip the draws.
[[gnu::noinline]] void JitterThenRest(FigureHead *figure, const MotionSequence *s, int32_t count) {
    JitterDraws(*figure, count);
    RefreshRoleFlags(*figure);
    PoseToFrame(figure, s);
}

// The rest of a figure's step once its frame is settled: an ended sequence's idle jitter, the
// role flags and the pose.
inline void FinishStep(FigureHead *figure, const MotionSequence *s) {
    constexpr uint32_t kEndedJitter = FIGFLAG_ENDED | FIGFLAG_JITTER;
    if ((figure->figFlags & kEndedJitter) == kEndedJitter) {
        const int32_t count = JitterCount(*figure);
        if (count > 0) {
            if (!JitterDrawsUnused(*figure)) {
                JitterThenRest(figure, s, count);
                return;
            }
            GAME_RandSkip(count);
        }
    }
    RefreshRoleFlags(*figure);
    PoseToFrame(figure, s);
}

// What a step's advance to a new frame leaves due before the rest of the step.
enum class Due : uint8_t {
    stepCallback, // the step callback, its frame just reached
    end,          // the sequence has just ended: the ended flag, end callback, queued sequence
};

// The step of a figure with a callback or the end of its sequence due: either may change its
// sequence, and the rest of the step goes with the one it plays after them. Out of line: few
// steps have one due.
[[gnu::noinline]] void StepWithDue(FigureHead *figure, const MotionSequence &s, Due due) {
    const int32_t sequence = figure->animSeq;
    const MotionFile *skeleton = figure->skeleton;
    if (due == Due::stepCallback) {
        const FigureStepFn fn = figure->stepFn;
        figure->stepFn = nullptr;
        fn(figure);
    } else {
        figure->figFlags = (figure->figFlags | FIGFLAG_ENDED) & ~uint32_t(FIGFLAG_HELD);
        if (figure->stepFn && figure->stepArg == 0) figure->stepFn(figure);
        if ((figure->figFlags & FIGFLAG_ENDED) && figure->nextSeq != kNoSequence) {
            const int32_t next = figure->nextSeq;
            figure->nextSeq = kNoSequence;
            ANIM_Set(figure, next, figure->nextHeading, 0, kAnimOne, figure->animSpeed);
        }
    }
    const bool same = figure->animSeq == sequence && figure->skeleton == skeleton;
    FinishStep(figure, same ? &s : Sequence(figure, figure->animSeq));
}

// The step of a figure whose advance takes its position past the present frame: a loop's wrap,
// the frame reached, or at the end the last frame held. Out of line: most steps stay on their
// frame.
[[gnu::noinline]] void StepNewFrame(FigureHead *figure, const MotionSequence &s, int64_t position) {
    const int32_t frame = int32_t(position >> 16);
    const int64_t end = int64_t(s.frameCount) << 16;
    if (figure->figFlags & FIGFLAG_LOOP) {
        // A step's advance is less than a whole cycle but for odd rates: a position within the
        // cycle stays, one past its end comes round by one subtraction.
        if (position >= end && position < 2 * end)
            position -= end;
        else if (position < 0 || position >= end)
            position %= end;
        figure->animWork1 = uint32_t(position);
        figure->animFrame = int32_t(position >> 16);
    } else if (position < end) {
        // The callback is due when its frame is passed (taken before the frame moves on).
        const bool due =
            figure->stepFn && figure->animFrame < figure->stepArg && figure->stepArg <= frame;
        figure->animWork1 = uint32_t(position);
        figure->animFrame = frame;
        if (due) {
            StepWithDue(figure, s, Due::stepCallback);
            return;
        }
    } else {
        figure->animWork1 = uint32_t(end - 1);
        figure->animFrame = s.frameCount - 1;
        if (!(figure->figFlags & FIGFLAG_ENDED)) {
            StepWithDue(figure, s, Due::end);
            return;
        }
    }
    FinishStep(figure, &s);
}

} // namespace

namespace {

// The step of a figure whose sequence plays on (or has just been set). Out of line: the held
// figures' step is a few tests.
[[gnu::noinline]] void StepPlaying(FigureHead *figure, const MotionSequence &s) {
    // The frame position moved on by the step's advance.
    const int64_t advance = int64_t(gMatch.steps) * figure->animRate * s.rate / 600;
    const int64_t position = int64_t(figure->animWork1) + advance;
    if (int32_t(position >> 16) != figure->animFrame) {
        StepNewFrame(figure, s, position);
        return;
    }
    figure->animWork1 = uint32_t(position);
    FinishStep(figure, &s);
}

// The figure on the sequence's resting frame and position, both tested by one compare of the
// pair (the figure keeps its frame and position side by side, as MotionSequence::Rest does).
bool AtRest(const FigureHead &f, const MotionSequence &s) {
    static_assert(offsetof(FigureHead, animWork1) == offsetof(FigureHead, animFrame) + 4);
    static_assert(offsetof(MotionSequence::Rest, position) == 4 && sizeof(s.rest) == 8);
    uint64_t here = 0, rest = 0;
    std::memcpy(&here, reinterpret_cast<const char *>(&f) + offsetof(FigureHead, animFrame), 8);
    std::memcpy(&rest, &s.rest, 8);
    return here == rest;
}

} // namespace

// Out of line: inlined into the figure loop it would take the loop's registers on every figure.
[[gnu::noinline]] void ANIM_StepFigure(FigureHead *figure) {
    // The figure's sequence (none: no file, or a sequence the file does not have: nothing to do).
    const MotionFile *file = figure ? figure->skeleton : nullptr;
    if (!file) return;
    // The index checked by the sequence's address against the table's end (one add and compare:
    // the table's size is not worked out), reckoned as integers so that no pointer is formed
    // for an index past the end (a negative one is, as unsigned).
    const std::vector<MotionSequence> &table = file->sequences;
    const uint32_t index = uint32_t(figure->animSeq);
    if (uintptr_t(table.data()) + uintptr_t(index) * sizeof(MotionSequence) >=
        uintptr_t(table.data() + table.size()))
        return;
    const MotionSequence *s = table.data() + index;
    // An ended sequence (not a loop) held on its last frame stays there at any advance that is
    // not negative (a rate below 0 comes only from a stored game's bytes): its position and
    // frame would be written back as they are and nothing called. Most figures stand so.
    const bool held = (figure->figFlags & (FIGFLAG_ENDED | FIGFLAG_LOOP)) == FIGFLAG_ENDED &&
                      figure->animRate >= 0 && AtRest(*figure, *s);
    if (!held) {
        StepPlaying(figure, *s);
        return;
    }
    FinishStep(figure, s);
}

void ANIM_DecodeJointsAlways(bool on) {
    gDecodeAlways = on;
}

void ANIM_UpdatePose(FigureHead *figure) {
    if (!figure) return;
    RefreshRoleFlags(*figure);
    const MotionSequence *s = Sequence(figure, figure->animSeq);
    if (!s) return;
    if (figure->animSeq == figure->animLink1 && figure->animFrame == figure->animLink2) return;
    DecodePose(figure, *s);
}

void ANIM_SeqTravelAtHeading(int32_t sequence, int32_t heading, int32_t scale, int32_t *x,
                             int32_t *y, int32_t *z, int32_t mirror) {
    int32_t rx = 0, rz = 0;
    if (sequence >= 0 && sequence < int32_t(gMotion.sequences.size())) {
        const MotionSequence &s = gMotion.sequences[size_t(sequence)];
        // The same sense as the decoding: x is negated for a figure that is not mirrored.
        const int64_t tx = mirror ? s.travelX : -int64_t(s.travelX);
        const int64_t tz = s.travelZ;
        int32_t sn = 0, cs = 0;
        isincos(1024 - heading, sn, cs);
        auto product = [](int64_t a, int64_t b) { return ((a >> 1) * (b >> 1)) >> 14; };
        const int64_t qx = (product(cs, tx) + product(sn, tz)) / 4;
        const int64_t qz = (product(cs, tz) - product(sn, tx)) / 4;
        rx = int32_t(Mul16(qx, scale));
        rz = int32_t(Mul16(qz, scale));
    }
    if (x) *x = rx;
    if (y) *y = 0;
    if (z) *z = rz;
}

void ANIM_SeqTravel(int32_t sequence, int32_t *x, int32_t *z) {
    ANIM_SeqTravelAtHeading(sequence, 0, kAnimOne, x, nullptr, z, 0);
}

void ANIM_BodyBuildScale(int32_t *heightScale, int32_t *widthScale, int32_t heightInches,
                         int32_t weightPounds, int32_t playerId) {
    struct Special {
        int32_t id, height, width;
    };
    static constexpr Special kSpecial[] = {
        {802, 26214, 39321}, {812, 163840, 255590}, {821, 117964, 124518}, {824, 58982, 19660}};
    for (const Special &s : kSpecial) {
        if (playerId == s.id) {
            if (heightScale) *heightScale = s.height;
            if (widthScale) *widthScale = s.width;
            return;
        }
    }
    const int64_t height = heightInches < 60 ? 60 : heightInches > 90 ? 90 : heightInches;
    const int64_t weight = weightPounds < 120 ? 120 : weightPounds > 350 ? 350 : weightPounds;
    const int64_t hs = height * 65536 / 71;
    const int64_t w = 71 * weight * 65536 / (175 * height);
    const int64_t w1 = 65536 + Mul16(w - 65536, 45875);
    const int64_t d = (w1 << 16) / hs - 65536;
    int64_t f;
    if (d > 0)
        f = 139264 - (int64_t(82944) << 16) / (73728 + Mul16(d, 75366));
    else
        f = 36864 - 822083584 / (d - 28672);
    if (heightScale) *heightScale = int32_t(hs);
    if (widthScale) *widthScale = int32_t(Mul16(f, hs));
}

int32_t ANIM_ZoneModifier(const FieldPoint &point) {
    if (point.x < -829 || point.x > -541 || point.z < 541 || point.z > 829) return 0;
    const int32_t d = int32_t(vectorlength2d(point.x + 685, point.z - 685));
    if (d < 48) return 22;
    if (d < 144) return 22 * (144 - d) / 96;
    return 0;
}
