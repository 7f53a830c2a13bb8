/*
 * Reads a motion file, a skeleton, a set of motion sequences and a set of skinned models, into a
 * MotionFile, refusing it at the first value that breaks a rule. MOTION_Parse checks the fixed
 * tables first, then the skeleton, whose joint count bounds the sequences and models read after
 * it. Skeleton and models are copied out, but frames stay packed in the caller's buffer. Parsing
 * unpacks every frame once as a test; afterwards MOTION_DecodeFrame unpacks single frames on
 * demand and leans on those checks, so it may be used only with a file that parsed successfully.
 */
#include "game/present/motion.h"

#include "lib/sys/bytes.h"

#include <algorithm>

// The offsets follow from the counts and must change with them: 140 sequences of 16 bytes from 212
// end at 2452, where the frame lists begin, and 21 models of 40 bytes from 349204 end at 350044,
// the first model array.
const MotionLayout kGameMotionLayout = {
    "BBMot.mot",
    140,
    21,
    8,
    212,
    2452,
    23340,
    349204,
    {350044, 350772, 405444, 410648, 433416, 454220},
    {PackKind::Zeros, PackKind::Nibbles, PackKind::Bytes, PackKind::Words},
};

// The front end's file numbers its modes the other way round.
const MotionLayout kFrontendMotionLayout = {
    "FEMot.mot",
    4,
    4,
    9,
    212,
    276,
    5656,
    83272,
    {83432, 83556, 98932, 100408, 106860, 111900},
    {PackKind::Words, PackKind::Bytes, PackKind::Nibbles, PackKind::Zeros},
};

namespace {

// The skeleton's two regions have room for 20 joints: parents at 2 bytes each fill 12 to 52, bones
// at 8 bytes each fill 52 to 212, where both layouts start their sequence table.
constexpr uint32_t kParentBase = 12;
constexpr uint32_t kBoneBase = 52;
constexpr uint32_t kSkeletonEnd = 212;
constexpr uint32_t kSequenceSize = 16;
constexpr uint32_t kModelSize = 40;
// Three corner indices (6 bytes), the material (2) and three texture points (6); a quad has 8
// bytes of corners, 8 of texture points and the material last.
constexpr uint32_t kTriangleSize = 14;
constexpr uint32_t kQuadSize = 18;

// The file's bytes with the bounds tests and the error slot, passed to every parsing step. It owns
// nothing, so the buffer must outlive it.
struct Checker {
    const uint8_t *data;
    size_t size;
    const char **error;

    bool fits(uint64_t offset, uint64_t length) const {
        // Subtracting instead of adding keeps a huge offset from wrapping round: with size 100,
        // offset 90 and length 20 the test is 20 <= 10 and fails. The first comparison has to come
        // first, or the subtraction itself would wrap.
        return offset <= size && length <= size - offset;
    }
    // [offset, offset + length) lies in the region [begin, end); a region without an end runs
    // to the end of the file.
    static bool inregion(uint64_t offset, uint64_t length, uint64_t begin, uint64_t end) {
        return offset >= begin && offset <= end && length <= end - offset;
    }
    // Returns false so that a caller can report and leave in one statement. The messages are
    // string literals, so the stored pointer stays valid; a null slot means the reason is not
    // wanted.
    bool fail(const char *why) const {
        if (error) *error = why;
        return false;
    }
    // Neither reader checks bounds: the range must have passed fits, or lie in the tables that
    // MOTION_Parse tested.
    uint16_t u16(uint64_t at) const { return getle16(data + at); }
    uint32_t u32(uint64_t at) const { return getle32(data + at); }
};

bool ParseSkeleton(const Checker &c, MotionFile &out) {
    const uint32_t joints = c.u32(0);
    if (joints < 1 || joints > uint32_t(kMotionMaxJoints)) return c.fail("BAD JOINT COUNT");
    out.joints = int32_t(joints);
    // Offsets in the file count from the start of their region, not of the file. The sum is made
    // in 64 bits so that it cannot wrap.
    const uint64_t parents = uint64_t(kParentBase) + c.u32(4);
    const uint64_t bones = uint64_t(kBoneBase) + c.u32(8);
    if (!c.fits(parents, joints * 2)) return c.fail("PARENT TABLE OUTSIDE THE FILE");
    if (!c.fits(bones, joints * 8)) return c.fail("BONE TABLE OUTSIDE THE FILE");
    if (!Checker::inregion(parents, joints * 2, kParentBase, kBoneBase))
        return c.fail("PARENT TABLE OUTSIDE ITS REGION");
    if (!Checker::inregion(bones, joints * 8, kBoneBase, kSkeletonEnd))
        return c.fail("BONE TABLE OUTSIDE ITS REGION");
    for (uint32_t j = 0; j < joints; ++j) {
        const int16_t p = int16_t(c.u16(parents + 2 * j));
        if (p >= int32_t(joints) || p == int32_t(j)) return c.fail("BAD PARENT JOINT");
        // Any negative parent marks a root and is stored as -1, the one value the walk below has
        // to expect. A parent may have a higher index than its child.
        out.parent[j] = p < 0 ? int16_t(-1) : p;
        const uint64_t b = bones + 8 * j;
        out.bones[j] =
            ShortPoint{int16_t(c.u16(b)), int16_t(c.u16(b + 2)), int16_t(c.u16(b + 4)), 0};
    }
    // Every chain of parents must reach the root: a cycle would hold the posing for ever.
    for (uint32_t j = 0; j < joints; ++j) {
        int32_t at = int32_t(j);
        uint32_t steps = 0;
        // Without a cycle a walk leaves the skeleton after at most as many steps as there are
        // joints. With 3 joints, 2 to 1 to 0 to -1 takes 3 steps; if 1 and 2 name each other, the
        // walk is still on a joint after 4 and the file is refused.
        while (at >= 0 && steps <= joints) {
            at = out.parent[at];
            ++steps;
        }
        if (at >= 0) return c.fail("PARENT CYCLE IN THE SKELETON");
    }
    return true;
}

// Needs out.joints from the skeleton. The layout, not the file, says how many sequences there are,
// and their table was already checked whole.
bool ParseSequences(const Checker &c, const MotionLayout &layout, MotionFile &out) {
    out.sequences.resize(size_t(layout.sequences));
    for (int32_t i = 0; i < layout.sequences; ++i) {
        const uint64_t at = layout.sequenceTable + uint64_t(i) * kSequenceSize;
        MotionSequence &s = out.sequences[size_t(i)];
        s.jointCount = c.u16(at);
        s.rate = c.u16(at + 2);
        s.flags = c.u16(at + 4);
        s.frameCount = c.u16(at + 6);
        s.travelX = int16_t(c.u16(at + 8));
        s.travelZ = int16_t(c.u16(at + 10));
        const uint64_t list = uint64_t(layout.frameListBase) + c.u32(at + 12);
        if (s.jointCount < 1 || s.jointCount > out.joints)
            return c.fail("BAD SEQUENCE JOINT COUNT");
        if (s.rate < 1) return c.fail("SEQUENCE RATE 0");
        if (s.frameCount < 1) return c.fail("SEQUENCE WITHOUT FRAMES");
        if (!c.fits(list, uint64_t(s.frameCount) * 4)) return c.fail("FRAME LIST OUTSIDE THE FILE");
        if (!Checker::inregion(list, uint64_t(s.frameCount) * 4, layout.frameListBase,
                               layout.frameBase))
            return c.fail("FRAME LIST OUTSIDE ITS REGION");
        s.frameList = uint32_t(list);
        // The last frame's index and the largest position still inside it with 16 fraction bits:
        // for 10 frames, 9 and 0x9FFFF. The check for no frames must come before, or both would
        // wrap.
        s.rest = MotionSequence::Rest{s.frameCount - 1, (uint32_t(s.frameCount) << 16) - 1};
        // Every frame must unpack whole inside the file.
        int16_t values[kMotionMaxValues];
        // Three values for the frame and three for each joint, so 20 joints make 63. The buffer
        // above must hold this for the largest joint count allowed.
        const int32_t count = 3 + 3 * s.jointCount;
        for (uint32_t f = 0; f < s.frameCount; ++f) {
            const uint64_t frame = uint64_t(layout.frameBase) + c.u32(list + 4 * f);
            if (frame >= c.size) return c.fail("FRAME OUTSIDE THE FILE");
            if (frame >= layout.modelTable) return c.fail("FRAME OUTSIDE ITS REGION");
            // The file reaches past the frames' region (its tables were checked whole).
            bool overrun = false;
            // The size passed ends at the model table, so a frame cannot borrow bytes from the
            // models that follow.
            if (MOTION_UnpackFrame(c.data + frame, size_t(layout.modelTable - frame), count, values,
                                   layout.kinds, &overrun) < 0)
                return c.fail("FRAME DATA RUNS PAST ITS REGION");
            if (overrun) return c.fail("FRAME DATA RUNS PAST THE FRAME");
        }
    }
    return true;
}

// Triangles and quads: the corner indices first, the texture points at 8, the material at
// `materialAt`.
template <typename Face>
bool ParseFaces(const Checker &c, uint64_t base, uint64_t region, uint64_t regionEnd,
                uint32_t count, uint32_t size, uint32_t materialAt, uint32_t vertexCount,
                int32_t maxMaterial, std::vector<Face> &out, const char *outside,
                const char *outsideRegion) {
    // An empty list skips both tests, so its offset may hold anything.
    if (count && !c.fits(base, uint64_t(count) * size)) return c.fail(outside);
    if (count && !Checker::inregion(base, uint64_t(count) * size, region, regionEnd))
        return c.fail(outsideRegion);
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t p = base + uint64_t(i) * size;
        Face &face = out[i];
        // The face type sets the number of corners: three for a triangle, four for a quad.
        constexpr size_t corners = sizeof face.p / sizeof face.p[0];
        for (size_t k = 0; k < corners; ++k) {
            face.p[k] = c.u16(p + 2 * k);
            if (face.p[k] >= vertexCount) return c.fail("FACE NAMES A MISSING VERTEX");
        }
        // Texture points start at byte 8 in both kinds. A triangle's corners end at 6 and its
        // material fills the gap; a quad's corners end at 8 exactly.
        for (size_t k = 0; k < 2 * corners; ++k)
            face.uv[k] = c.data[p + 8 + k];
        face.material = c.u16(p + materialAt);
        if (face.material > maxMaterial) return c.fail("FACE MATERIAL OUT OF RANGE");
    }
    return true;
}

// The record at `at` must lie in the checked model table. A failure leaves m partly filled.
bool ParseModel(const Checker &c, const MotionLayout &layout, uint64_t at, int32_t joints,
                MotionModel &m) {
    // The six arrays: joint counts, vertices, blend counts, influences, triangles, quads. Each
    // lies in its own region, from its base to the next base (the quads' to the end of the
    // file).
    uint64_t base[6], end[6];
    // Where the six array offsets sit in the 40-byte record; the counts at 2, 12, 24 and 32 lie
    // between them.
    const uint32_t fields[6] = {4, 8, 16, 20, 28, 36};
    for (int k = 0; k < 6; ++k) {
        base[k] = uint64_t(layout.modelBases[k]) + c.u32(at + fields[k]);
        // The larger of the two keeps the last region from ending before it begins when the offset
        // points past the file; fits then refuses such an array if it has entries.
        end[k] = k < 5 ? layout.modelBases[k + 1] : std::max<uint64_t>(c.size, base[k]);
    }
    m.skeleton = c.u16(at);
    const uint32_t vertexCount = c.u16(at + 2);
    const uint32_t blended = c.u32(at + 12);
    const uint32_t triangles = c.u32(at + 24);
    const uint32_t quads = c.u32(at + 32);
    if (m.skeleton != 0) return c.fail("MODEL NAMES A MISSING SKELETON");
    if (vertexCount > uint32_t(kMotionMaxModelVertices)) return c.fail("MODEL TOO LARGE");
    // A model keeps counts for the joints that carry its vertices, up to its last such joint:
    // a ball or a bat on the root joint has one, a body one a joint. The counts are read until
    // they make the vertex count.
    m.jointCounts.clear();
    uint32_t total = 0;
    // For 10 vertices, counts of 4, 0 and 6 give three entries and reading stops; 4 and 8
    // overshoot to 12 and are refused below. A model without vertices gets no entries.
    for (int32_t j = 0; j < joints && total < vertexCount; ++j) {
        const uint64_t p = base[0] + 2 * uint64_t(j);
        if (!c.fits(p, 2)) return c.fail("MODEL JOINT COUNTS OUTSIDE THE FILE");
        if (!Checker::inregion(p, 2, layout.modelBases[0], end[0]))
            return c.fail("MODEL JOINT COUNTS OUTSIDE THEIR REGION");
        m.jointCounts.push_back(c.u16(p));
        total += m.jointCounts.back();
    }
    if (total != vertexCount) return c.fail("MODEL JOINT COUNTS DO NOT MAKE ITS VERTICES");

    if (vertexCount && !c.fits(base[1], uint64_t(vertexCount) * 8))
        return c.fail("MODEL VERTICES OUTSIDE THE FILE");
    if (vertexCount &&
        !Checker::inregion(base[1], uint64_t(vertexCount) * 8, layout.modelBases[1], end[1]))
        return c.fail("MODEL VERTICES OUTSIDE THEIR REGION");
    m.vertices.resize(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint64_t p = base[1] + 8 * uint64_t(v);
        // A vertex takes 8 bytes, but only the three coordinates are read; the fourth member is
        // set to 0.
        m.vertices[v] =
            ShortPoint{int16_t(c.u16(p)), int16_t(c.u16(p + 2)), int16_t(c.u16(p + 4)), 0};
    }

    if (blended > vertexCount) return c.fail("MORE BLENDED VERTICES THAN VERTICES");
    if (blended && !c.fits(base[2], uint64_t(blended) * 2))
        return c.fail("MODEL BLEND COUNTS OUTSIDE THE FILE");
    if (blended && !Checker::inregion(base[2], uint64_t(blended) * 2, layout.modelBases[2], end[2]))
        return c.fail("MODEL BLEND COUNTS OUTSIDE THEIR REGION");
    m.blendCounts.resize(blended);
    // The influences have no count of their own: it is the sum of the blend counts, so those must
    // be read first. The pairs of one blended vertex follow those of the one before.
    uint64_t pairs = 0;
    for (uint32_t b = 0; b < blended; ++b) {
        m.blendCounts[b] = c.u16(base[2] + 2 * uint64_t(b));
        if (m.blendCounts[b] < 1) return c.fail("BLENDED VERTEX WITHOUT INFLUENCES");
        pairs += m.blendCounts[b];
    }
    if (pairs && !c.fits(base[3], pairs * 4)) return c.fail("MODEL INFLUENCES OUTSIDE THE FILE");
    if (pairs && !Checker::inregion(base[3], pairs * 4, layout.modelBases[3], end[3]))
        return c.fail("MODEL INFLUENCES OUTSIDE THEIR REGION");
    m.influences.resize(size_t(pairs));
    for (uint64_t k = 0; k < pairs; ++k) {
        MotionInfluence &in = m.influences[size_t(k)];
        in.vertex = c.u16(base[3] + 4 * k);
        in.weight = c.u16(base[3] + 4 * k + 2);
        // Only the vertex index is checked; the weight is taken as it is.
        if (in.vertex >= vertexCount) return c.fail("INFLUENCE NAMES A MISSING VERTEX");
    }

    return ParseFaces(c, base[4], layout.modelBases[4], end[4], triangles, kTriangleSize, 6,
                      vertexCount, layout.maxMaterial, m.triangles,
                      "MODEL TRIANGLES OUTSIDE THE FILE", "MODEL TRIANGLES OUTSIDE THEIR REGION") &&
           ParseFaces(c, base[5], layout.modelBases[5], end[5], quads, kQuadSize, 16, vertexCount,
                      layout.maxMaterial, m.quads, "MODEL QUADS OUTSIDE THE FILE",
                      "MODEL QUADS OUTSIDE THEIR REGION");
}

} // namespace

// Keeps pointers to both data and layout without copying them, so both must outlive out. After a
// false return out may be partly filled and must not be used.
bool MOTION_Parse(const uint8_t *data, size_t size, const MotionLayout &layout, MotionFile &out,
                  const char **error) {
    out = MotionFile{};
    // Null data counts as an empty file and fails the length test below, whatever size was given.
    const Checker c{data, data ? size : 0, error};
    // This one test covers everything from the first byte to the end of the model table, so the
    // fixed records can be read without further checks.
    const uint64_t tables = uint64_t(layout.modelTable) + uint64_t(layout.models) * kModelSize;
    if (!c.fits(0, tables) ||
        !c.fits(layout.sequenceTable, uint64_t(layout.sequences) * kSequenceSize))
        return c.fail("FILE TOO SHORT");
    out.layout = &layout;
    out.data = data;
    out.size = size;
    if (!ParseSkeleton(c, out) || !ParseSequences(c, layout, out)) return false;
    out.models.resize(size_t(layout.models));
    for (int32_t i = 0; i < layout.models; ++i)
        if (!ParseModel(c, layout, layout.modelTable + uint64_t(i) * kModelSize, out.joints,
                        out.models[size_t(i)]))
            return false;
    return true;
}

// Unpacks runs until count values are written and returns the number of bytes used, or -1 when the
// data ends first, in which case out may be partly written. A frame needs nothing from the frames
// before it.
int32_t MOTION_UnpackFrame(const uint8_t *data, size_t size, int32_t count, int16_t *out,
                           const PackKind kinds[4], bool *overrun) {
    if (overrun) *overrun = false;
    size_t at = 0;
    int32_t done = 0;
    while (done < count) {
        if (at >= size) return -1;
        const uint8_t control = data[at++];
        // The low six bits hold the run length less one, giving 1 to 64, and the top two pick the
        // packing. 0x42 is a run of 3 in mode 1, which is nibbles in the game's file and bytes in
        // the front end's.
        const int32_t run = (control & 63) + 1;
        const PackKind kind = kinds[control >> 6];
        // Writing stops at count even inside a run, while the bytes of the whole run are still
        // tested and skipped.
        const int32_t take = run < count - done ? run : count - done;
        size_t bytes = 0;
        switch (kind) {
        case PackKind::Zeros: bytes = 0; break;
        // Rounded up, as an odd run leaves its last low nibble unused: 3 values take 2 bytes.
        case PackKind::Nibbles: bytes = size_t(run + 1) / 2; break;
        case PackKind::Bytes: bytes = size_t(run); break;
        case PackKind::Words: bytes = size_t(run) * 2; break;
        }
        if (bytes > size - at) return -1;
        const uint8_t *p = data + at;
        for (int32_t i = 0; i < take; ++i) {
            int32_t v = 0;
            switch (kind) {
            case PackKind::Zeros: v = 0; break;
            case PackKind::Nibbles: {
                // High nibble first, each from -8 to 7: the bytes 0x1F 0x80 give 1, -1 and -8.
                const int32_t nib = (i & 1) ? (p[i >> 1] & 15) : (p[i >> 1] >> 4);
                v = nib >= 8 ? nib - 16 : nib;
                break;
            }
            case PackKind::Bytes: v = int8_t(p[i]); break;
            // Packed words are big-endian, unlike the little-endian tables around them.
            case PackKind::Words: v = int16_t(getbe16(p + 2 * i)); break;
            }
            out[done + i] = int16_t(v);
        }
        at += bytes;
        done += take;
        if (take < run && overrun) *overrun = true;
    }
    return int32_t(at);
}

// Finds a packed frame without checking f, which must be from 0 to frameCount - 1. The available
// size runs to the end of the file, not just of the frames' region.
const uint8_t *MOTION_FrameData(const MotionFile &file, const MotionSequence &sequence, int32_t f,
                                size_t *available) {
    const uint64_t offset = uint64_t(file.layout->frameBase) +
                            getle32(file.data + sequence.frameList + 4 * uint32_t(f));
    if (available) *available = file.size - size_t(offset);
    return file.data + offset;
}

// A count below the full frame is allowed and yields its first values, so a caller can ask for the
// leading joints alone. The buffer must hold count values.
bool MOTION_DecodeFrame(const MotionFile &file, const MotionSequence &sequence, int32_t f,
                        int32_t count, int16_t *out) {
    if (f < 0 || f >= sequence.frameCount || count > 3 + 3 * sequence.jointCount) return false;
    size_t available = 0;
    const uint8_t *p = MOTION_FrameData(file, sequence, f, &available);
    // No overrun flag is asked for, because stopping inside a run is normal when fewer values are
    // wanted.
    return MOTION_UnpackFrame(p, available, count, out, file.layout->kinds, nullptr) >= 0;
}
