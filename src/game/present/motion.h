// Motion files: the figures' skeleton, joint-angle sequences and body-part models.
//
// Two files share the format: BBMot.mot, the in-game figures' (140 sequences, 21 models), and
// FEMot.mot, the front end's player figure (4 sequences, 4 models). Each places its tables at
// fixed offsets (MotionLayout) and stores every reference as an offset from a base of its own.
// The file is loaded whole and read in place; the offsets stay offsets (nothing is written back
// into the image), and the loader checks every offset, count and index before the game may use
// them, so a damaged file is refused with a reason instead of being trusted. Every array lies
// in the region its offset counts from, which ends where the next region begins (the quads'
// at the end of the file).
//
// A model keeps a vertex count for each joint up to the last that carries vertices; a body
// has one for every joint, a part placed by a transform of its own (ball, base, bat) one.
//
// File layout (little-endian), with the offsets of the in-game file:
//   0     u32 J, joints per figure (1..20)
//   4     u32 parent table offset, from 12;  8  u32 bone table offset, from 52
//   12    parents: J x i16 (negative = the root)
//   52    bones: J x {i16 x, y, z, spare}: the offset from the parent, in the parent's frame
//   212   sequences: 16 bytes each (MotionSequence)
//   2452  frame lists: u32 a frame, offsets from 23,340 of its packed data
//   349,204 models: 40 bytes each (MotionModel), with six offsets from six bases
//
// Packed frames: 3 + 3 x (joint count) i16 values (the root x, y, z in quarter field units,
// then three angles a joint, 1,024 a turn), coded in runs. A control byte holds the run's
// kind in bits 7-6 and its length - 1 in bits 5-0; the kinds are zeros, signed nibbles (high
// first, an odd run skips the last low nibble), signed bytes and big-endian 16-bit values, in
// an order that differs between the two files (MotionLayout::kinds). Frame 0 of a sequence
// holds absolute angles, later frames the change from the frame before.
//
// Joint frames: a joint's local x axis runs along its bone and is scaled by the figure's
// height scale; y and z are its girth, scaled by the width scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/present/r3d.h"

constexpr int kMotionMaxJoints = 20;
constexpr int kMotionMaxValues = 3 + 3 * kMotionMaxJoints;
// The largest model a render slot holds.
constexpr int kMotionMaxModelVertices = 672;

// Sequence flag bits (copied into the figure's flags when the sequence starts).
enum : uint16_t {
    MSEQ_LOOP = 1u << 0,
    MSEQ_MOVING = 1u << 1, // the root values are travel steps, not a body offset
    MSEQ_JITTER = 1u << 5,
    MSEQ_BAT = 1u << 6, // the bat is shown
};

enum class PackKind : uint8_t { Zeros, Nibbles, Bytes, Words };

struct MotionLayout {
    const char *name; // the file's name in the data folder
    int32_t sequences;
    int32_t models;
    int32_t maxMaterial;
    uint32_t sequenceTable, frameListBase, frameBase, modelTable;
    uint32_t modelBases[6]; // joint counts, vertices, blend counts, influences, triangles, quads
    PackKind kinds[4];      // the kind of each control-byte mode 0..3
};
extern const MotionLayout kGameMotionLayout;     // BBMot.mot
extern const MotionLayout kFrontendMotionLayout; // FEMot.mot

// An entry of the animation's table of root values (game/present/anim.cpp).
struct MotionRootEntry;

// One sequence, checked. 32 bytes a record: a sequence's place in the table is its index
// shifted, with no multiply.
struct alignas(32) MotionSequence {
    uint16_t jointCount;
    uint16_t rate; // frames a second x 10 at the figure's rate 1.0
    uint16_t flags;
    uint16_t frameCount;
    int16_t travelX, travelZ; // whole-sequence root travel, quarter field units
    uint32_t frameList;       // file offset of the frame list
    // Where a figure rests once the sequence has ended: its last frame and that frame's last
    // position (16.16), (frameCount - 1, frameCount x 65,536 - 1), in the order of the figure's
    // own frame and position (FigureHead::animFrame, animWork1), so that one compare tests both.
    struct Rest {
        int32_t frame;
        uint32_t position;
    } rest;
    // The animation's root values of this sequence (frame 0's entry) while the file is the
    // game's loaded one; null in any other.
    const MotionRootEntry *roots = nullptr;
};

struct MotionTriangle {
    uint16_t p[3];
    uint16_t material;
    uint8_t uv[6]; // u, v of each corner in 1/256 of the texture
};
struct MotionQuad {
    uint16_t p[4];
    uint8_t uv[8];
    uint16_t material;
};
struct MotionInfluence {
    uint16_t vertex;
    uint16_t weight; // 32,768 = the whole vertex
};

// One body-part model, checked and unpacked from the file.
struct MotionModel {
    uint16_t skeleton = 0;
    std::vector<uint16_t> jointCounts; // vertices of joints 0, 1, ... up to the last that has any
    std::vector<ShortPoint> vertices;  // grouped joint by joint, each in its joint's frame
    std::vector<uint16_t> blendCounts; // influences of each blended vertex
    std::vector<MotionInfluence> influences;
    std::vector<MotionTriangle> triangles;
    std::vector<MotionQuad> quads;
};

struct MotionFile {
    const MotionLayout *layout = nullptr;
    const uint8_t *data = nullptr; // the whole file (owned by the loader's caller)
    size_t size = 0;
    int32_t joints = 0;
    int16_t parent[kMotionMaxJoints] = {};
    ShortPoint bones[kMotionMaxJoints] = {};
    std::vector<MotionSequence> sequences;
    std::vector<MotionModel> models;
};

// Checks a whole file image and fills `out` (which then points into `data`). On bad data
// answers false with the reason in `error` (a text in capitals naming what is wrong).
bool MOTION_Parse(const uint8_t *data, size_t size, const MotionLayout &layout, MotionFile &out,
                  const char **error);

// Unpacks `count` values of one packed frame from data[0..size). A run that goes past `count`
// is cut there (*overrun, when given, says so: in a whole frame that is damage; a caller that
// wants only the first values expects it). Answers the bytes read, whole runs, or -1 when
// the data ends first; out then holds what was unpacked by then.
int32_t MOTION_UnpackFrame(const uint8_t *data, size_t size, int32_t count, int16_t *out,
                           const PackKind kinds[4], bool *overrun = nullptr);

// The packed data of frame f of a checked sequence (f in 0..frameCount - 1) and the bytes
// after it in the file.
const uint8_t *MOTION_FrameData(const MotionFile &file, const MotionSequence &sequence, int32_t f,
                                size_t *available);
// Unpacks the first `count` values of frame f (count at most 3 + 3 x joint count): all of
// them, or only the root's three.
bool MOTION_DecodeFrame(const MotionFile &file, const MotionSequence &sequence, int32_t f,
                        int32_t count, int16_t *out);
