/*
 * Checks the motion file code from single packed frames up to whole files. Frame tests feed
 * hand-made bytes to the unpacker and send random values through packer and unpacker under both
 * layouts' mode maps. A small image built field by field is then parsed and compared with the
 * numbers put in, and damaged one way at a time to see that the parser gives the matching reason.
 * Last, the generated game file is cut and corrupted at random; whatever the parser still accepts
 * must decode in full.
 */
#include "game/present/motion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lib/sys/bytes.h"
#include "mkdata/motiondata.h"

namespace {

// ---- packed frames -----------------------------------------------------------------------

struct UnpackCase {
    const char *name;
    std::vector<uint8_t> bytes;
    int32_t count;
    // May list fewer values than count: only those listed are compared, so a case that fails
    // partway claims nothing about the rest of the output.
    std::vector<int16_t> values;
    int32_t used; // bytes read, -1 when the data ends first
    // Set when a run codes more values than count still has room for. The extra values are
    // dropped, but used still covers the whole run.
    bool overrun;
};

// A control byte holds the mode in its top two bits and the run length less one in the low six. In
// the game's map 0 is zeros, 1 nibbles, 2 signed bytes and 3 words. So 0x41 is mode 1 with two
// values, and 0x97 after it splits into 9 and 7, read as -7 and 7. A run of nibbles ends on a
// whole byte, which is why an odd one leaves its last low nibble unread.
TEST(PackedFrame, GameFileCoding) {
    const UnpackCase cases[] = {
        {"two nibbles", {0x41, 0x97}, 2, {-7, 7}, 2, false},
        {"an odd run skips the low nibble", {0x40, 0x97, 0x00}, 2, {-7, 0}, 3, false},
        {"nibble ends", {0x42, 0x80, 0x7F}, 3, {-8, 0, 7}, 3, false},
        {"zeros take no bytes", {0x02, 0x80, 0x05}, 4, {0, 0, 0, 5}, 3, false},
        {"signed bytes", {0x81, 0x80, 0x7F}, 2, {-128, 127}, 3, false},
        {"big-endian words", {0xC1, 0x80, 0x00, 0x01, 0x02}, 2, {-32768, 258}, 5, false},
        {"a run past the count is cut", {0x83, 1, 2, 3, 4}, 2, {1, 2}, 5, true},
        {"data ending inside a run", {0xC1, 0x00, 0x01, 0x02}, 2, {}, -1, false},
        {"data ending before the count", {0x80, 0x05}, 2, {5}, -1, false},
        {"64 values in one run", {0x3F}, 64, std::vector<int16_t>(64, 0), 1, false},
    };
    for (const UnpackCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with a pattern no case expects, so a run of zeros passes only if the unpacker
        // really writes them.
        std::vector<int16_t> out(size_t(c.count), int16_t(0x5A5A));
        bool overrun = false;
        const int32_t used = MOTION_UnpackFrame(c.bytes.data(), c.bytes.size(), c.count, out.data(),
                                                kGameMotionLayout.kinds, &overrun);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(overrun, c.overrun);
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(out[i], c.values[i]) << i;
    }
}

TEST(PackedFrame, FrontEndFileNumbersTheModesTheOtherWay) {
    // The same bytes read under the front end's map: mode 1 is signed bytes, mode 3 zeros.
    // 0x41: two bytes; 0xC1: two zeros; 0x00: one big-endian word.
    const uint8_t bytes[] = {0x41, 0x97, 0x05, 0xC1, 0x00, 0x00, 0x10};
    int16_t out[5];
    // Read as a signed byte, 0x97 is 151 - 256 = -105; the game's map would make the same byte the
    // nibbles -7 and 7. All seven bytes are used: 1 + 2 for the byte run, 1 for the zeros, 1 + 2
    // for the word.
    EXPECT_EQ(MOTION_UnpackFrame(bytes, sizeof bytes, 5, out, kFrontendMotionLayout.kinds), 7);
    const int16_t want[] = {-105, 5, 0, 0, 16};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], want[i]) << i;
}

TEST(PackedFrame, WriterAndReaderAgreeOnEveryKind) {
    std::mt19937 rng(5);
    for (const MotionLayout *layout : {&kGameMotionLayout, &kFrontendMotionLayout}) {
        for (int trial = 0; trial < 200; ++trial) {
            // One to 63 values, never an empty frame.
            std::vector<int16_t> v(size_t(1 + rng() % 63));
            for (int16_t &x : v) {
                // Picks the range of each value separately: zero, -8 to 7, -128 to 127, or any
                // 16-bit word. Neighbours thus often need different codings and the packer has to
                // change mode within a frame.
                const int kind = int(rng() % 4);
                x = kind == 0   ? 0
                    : kind == 1 ? int16_t(int(rng() % 16) - 8)
                    : kind == 2 ? int16_t(int(rng() % 256) - 128)
                                : int16_t(rng());
            }
            const std::vector<uint8_t> packed =
                MOTION_PackFrame(v.data(), int32_t(v.size()), layout->kinds);
            std::vector<int16_t> back(v.size());
            // Starts true so that the check below proves the reader clears it.
            bool overrun = true;
            // The count of bytes read must equal the packed size, so the writer leaves no spare
            // bytes behind the last run.
            ASSERT_EQ(MOTION_UnpackFrame(packed.data(), packed.size(), int32_t(v.size()),
                                         back.data(), layout->kinds, &overrun),
                      int32_t(packed.size()));
            EXPECT_FALSE(overrun);
            EXPECT_EQ(back, v);
        }
    }
}

// ---- a file written byte by byte from the layout --------------------------------------------

// Three joints; every sequence one frame but sequence 7, which has two; model 0 four vertices,
// one blended vertex, a triangle and a quad; the other models empty.
struct Golden {
    std::vector<uint8_t> file;
    // The zero fill is part of the content: offsets, counts and padding not written below rely on
    // being 0. The last array starts at 454,220 and its one quad takes 18 bytes, so 64 are enough.
    Golden() : file(454220 + 64, 0) {
        put32(0, 3);
        put32(4, 0);
        put32(8, 0);
        // Parents -1, 0, 1 make a chain with joint 0 as the root.
        put16(12, uint16_t(-1)), put16(14, 0), put16(16, 1);
        for (int j = 0; j < 3; ++j)
            put16(52 + 8 * j, uint16_t(10 * j)), put16(54 + 8 * j, 0),
                put16(56 + 8 * j, uint16_t(-j));
        // Frame A at 23,340: root (0, 200, 0) and nine angles as bytes 1..9.
        const uint8_t a[] = {0x00, 0xC0, 0x00, 0xC8, 0x00, 0x88, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Fifteen bytes: 0x00 is one zero, 0xC0 one word (0x00C8 = 200), 0x00 another zero, and
        // 0x88 a run of nine signed bytes. The damage case at 23,345 hits that last control byte.
        std::memcpy(&file[23340], a, sizeof a);
        // Frame B at 23,360: root (4, 200, -8), angles +1 each (nibbles).
        const uint8_t b[] = {0x40, 0x40, 0xC0, 0x00, 0xC8, 0x40, 0x80,
                             0x48, 0x11, 0x11, 0x11, 0x11, 0x10};
        // Each root value has its own run: nibble 4, word 200, nibble -8 (0x80 with the low half
        // unused). 0x48 then starts nine nibbles, which need five bytes, the last half empty.
        std::memcpy(&file[23360], b, sizeof b);
        for (int s = 0; s < 140; ++s) {
            // Sequence records are 16 bytes: joints, rate, flags, frame count, travel x and z,
            // then the frame list's offset. 140 of them from 212 end at 2,452, just where the
            // frame lists begin.
            const size_t e = 212 + 16 * size_t(s);
            put16(e, 3), put16(e + 2, 300), put16(e + 4, s == 7 ? 3 : 0);
            put16(e + 6, s == 7 ? 2 : 1);
            put16(e + 8, uint16_t(s == 7 ? 4 : 0)), put16(e + 10, uint16_t(s == 7 ? -8 : 0));
            put32(e + 12, s == 7 ? 8 : 0); // lists: [0] at 2,452 for all, [0, 20] at 2,460 for 7
        }
        put32(2452, 0);
        put32(2460, 0);
        // List entries count from 23,340, so 20 leads to frame B at 23,360.
        put32(2464, 20);
        // Model 0: joint counts {2, 1, 1} at 350,044 + 8; the empty models point at {0, 0, 0}.
        put16(350044 + 8, 2), put16(350046 + 8, 1), put16(350048 + 8, 1);
        for (int m = 0; m < 21; ++m) {
            // Model records are 40 bytes, and 21 of them from 349,204 end at 350,044, where the
            // joint counts start.
            const size_t r = 349204 + 40 * size_t(m);
            put16(r, 0);
            put16(r + 2, m == 0 ? 4 : 0);
            put32(r + 4, m == 0 ? 8 : 0);
        }
        const size_t r0 = 349204;
        // The rest of the record: vertex offset, then count and offset of the blended vertices,
        // the influence offset, and count and offset for triangles and for quads. Each offset
        // counts from its own array's base, so 0 means the first element there.
        put32(r0 + 8, 0), put32(r0 + 12, 1), put32(r0 + 16, 0), put32(r0 + 20, 0);
        put32(r0 + 24, 1), put32(r0 + 28, 0), put32(r0 + 32, 1), put32(r0 + 36, 0);
        const int16_t verts[4][3] = {{1, 2, 3}, {-4, 5, -6}, {7, 8, 9}, {0, 0, -1}};
        // A vertex takes eight bytes; the fourth word stays 0.
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 3; ++k)
                put16(350772 + 8 * size_t(v) + 2 * size_t(k), uint16_t(verts[v][k]));
        // The one blended vertex has two influences, stored below as pairs of vertex and weight:
        // (1, 0) and (2, 32768).
        put16(405444, 2);
        put16(410648, 1), put16(410650, 0), put16(410652, 2), put16(410654, 32768);
        // A triangle has its material before the six texture bytes; the quad below has it after
        // its eight.
        put16(433416, 0), put16(433418, 1), put16(433420, 2), put16(433422, 8);
        for (int k = 0; k < 6; ++k)
            file[433424 + size_t(k)] = uint8_t(10 * k);
        put16(454220, 0), put16(454222, 1), put16(454224, 2), put16(454226, 3);
        for (int k = 0; k < 8; ++k)
            file[454228 + size_t(k)] = uint8_t(k);
        put16(454236, 5);
    }
    // Fields are little-endian, unlike the words inside packed frames. There is no range check, so
    // the whole field must lie within the file.
    void put16(size_t at, uint16_t v) { putle16(&file[at], v); }
    void put32(size_t at, uint32_t v) { putle32(&file[at], v); }
};

TEST(MotionFileLoad, GoldenFileReadsAsTheLayoutSays) {
    Golden g;
    MotionFile m;
    const char *why = "";
    ASSERT_TRUE(MOTION_Parse(g.file.data(), g.file.size(), kGameMotionLayout, m, &why)) << why;
    EXPECT_EQ(m.joints, 3);
    EXPECT_EQ(m.parent[0], -1);
    EXPECT_EQ(m.parent[2], 1);
    EXPECT_EQ(m.bones[2].x, 20);
    EXPECT_EQ(m.bones[2].z, -2);
    ASSERT_EQ(m.sequences.size(), 140u);
    const MotionSequence &s = m.sequences[7];
    EXPECT_EQ(s.frameCount, 2);
    EXPECT_EQ(s.flags, 3);
    EXPECT_EQ(s.travelX, 4);
    EXPECT_EQ(s.travelZ, -8);
    // Three root values and three angles for each of the three joints.
    int16_t v[12];
    ASSERT_TRUE(MOTION_DecodeFrame(m, s, 0, 12, v));
    const int16_t a[] = {0, 200, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(std::equal(v, v + 12, a));
    ASSERT_TRUE(MOTION_DecodeFrame(m, s, 1, 12, v));
    const int16_t b[] = {4, 200, -8, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(std::equal(v, v + 12, b));
    // The root alone: a partial decode.
    ASSERT_TRUE(MOTION_DecodeFrame(m, s, 1, 3, v));
    EXPECT_EQ(v[2], -8);
    // The sequence has frames 0 and 1, so index 2 is the first one past the end.
    EXPECT_FALSE(MOTION_DecodeFrame(m, s, 2, 12, v));

    const MotionModel &model = m.models[0];
    EXPECT_EQ(model.vertices.size(), 4u);
    EXPECT_EQ(model.jointCounts, (std::vector<uint16_t>{2, 1, 1}));
    EXPECT_EQ(model.vertices[1].x, -4);
    EXPECT_EQ(model.vertices[1].z, -6);
    ASSERT_EQ(model.influences.size(), 2u);
    EXPECT_EQ(model.influences[1].vertex, 2);
    EXPECT_EQ(model.influences[1].weight, 32768);
    ASSERT_EQ(model.triangles.size(), 1u);
    EXPECT_EQ(model.triangles[0].material, 8);
    EXPECT_EQ(model.triangles[0].uv[5], 50);
    ASSERT_EQ(model.quads.size(), 1u);
    EXPECT_EQ(model.quads[0].p[3], 3);
    EXPECT_EQ(model.quads[0].uv[7], 7);
    EXPECT_EQ(model.quads[0].material, 5);
    EXPECT_TRUE(m.models[20].vertices.empty());
}

TEST(MotionFileLoad, DamagedFilesAreRefusedWithTheReason) {
    // The damage runs on a fresh image, and the reason must match the parser's text exactly.
    struct Case {
        const char *name;
        std::function<void(Golden &)> damage;
        const char *reason;
    };
    // Each case should break one rule only, or another check may answer first. Region cases stay
    // inside the file: parent offset 36 puts the table at 48, and its six bytes run to 54, past
    // the bones' start at 52.
    const Case cases[] = {
        {"no joints", [](Golden &g) { g.put32(0, 0); }, "BAD JOINT COUNT"},
        {"21 joints", [](Golden &g) { g.put32(0, 21); }, "BAD JOINT COUNT"},
        {"parent table outside", [](Golden &g) { g.put32(4, 0xFFFFFFF0u); },
         "PARENT TABLE OUTSIDE THE FILE"},
        {"bone table outside", [](Golden &g) { g.put32(8, uint32_t(g.file.size())); },
         "BONE TABLE OUTSIDE THE FILE"},
        {"parent past the joints", [](Golden &g) { g.put16(16, 3); }, "BAD PARENT JOINT"},
        {"its own parent", [](Golden &g) { g.put16(14, 1); }, "BAD PARENT JOINT"},
        {"a cycle", [](Golden &g) { g.put16(12, 2); }, "PARENT CYCLE IN THE SKELETON"},
        {"sequence joints past J", [](Golden &g) { g.put16(212 + 16 * 9, 4); },
         "BAD SEQUENCE JOINT COUNT"},
        {"rate 0", [](Golden &g) { g.put16(212 + 16 * 139 + 2, 0); }, "SEQUENCE RATE 0"},
        {"no frames", [](Golden &g) { g.put16(212 + 6, 0); }, "SEQUENCE WITHOUT FRAMES"},
        {"frame list outside", [](Golden &g) { g.put32(212 + 12, 0x7FFFFFFF); },
         "FRAME LIST OUTSIDE THE FILE"},
        {"frame outside", [](Golden &g) { g.put32(2452, uint32_t(g.file.size())); },
         "FRAME OUTSIDE THE FILE"},
        {"a run past the frame", [](Golden &g) { g.file[23345] = 0x89; },
         "FRAME DATA RUNS PAST THE FRAME"},
        {"frame data past its region into the models",
         [](Golden &g) {
             // The frame now starts two bytes before the model table. 0xFF announces 64 words, so
             // its data runs into the table though the file goes on far beyond.
             g.put32(2452, 349204 - 23340 - 2);
             g.file[349204 - 2] = 0xFF;
         },
         "FRAME DATA RUNS PAST ITS REGION"},
        // Offsets that stay inside the file but leave their array's region.
        {"parent table across the bones", [](Golden &g) { g.put32(4, 36); },
         "PARENT TABLE OUTSIDE ITS REGION"},
        {"bone table in the sequences", [](Golden &g) { g.put32(8, 160); },
         "BONE TABLE OUTSIDE ITS REGION"},
        {"frame list in the frames", [](Golden &g) { g.put32(212 + 12, 23340 - 2452); },
         "FRAME LIST OUTSIDE ITS REGION"},
        {"frame in the models", [](Golden &g) { g.put32(2452, 349204 + 40 - 23340); },
         "FRAME OUTSIDE ITS REGION"},
        {"joint counts running into the vertices",
         [](Golden &g) {
             // Offset 726 leaves room for just one count before the vertices at 350,772. That
             // count is 2 of the 4 vertices, so the parser needs a second one, which lies outside.
             g.put32(349204 + 4, 726);
             g.put16(350044 + 726, 2);
         },
         "MODEL JOINT COUNTS OUTSIDE THEIR REGION"},
        {"vertices in the blend counts", [](Golden &g) { g.put32(349204 + 8, 405444 - 350772); },
         "MODEL VERTICES OUTSIDE THEIR REGION"},
        {"blend counts in the influences", [](Golden &g) { g.put32(349204 + 16, 410648 - 405444); },
         "MODEL BLEND COUNTS OUTSIDE THEIR REGION"},
        {"influences in the triangles",
         [](Golden &g) { g.put32(349204 + 20, 433416 - 410648 - 4); },
         "MODEL INFLUENCES OUTSIDE THEIR REGION"},
        {"triangles in the quads", [](Golden &g) { g.put32(349204 + 28, 454220 - 433416); },
         "MODEL TRIANGLES OUTSIDE THEIR REGION"},
        {"a second skeleton", [](Golden &g) { g.put16(349204 + 40 * 3, 1); },
         "MODEL NAMES A MISSING SKELETON"},
        {"vertex count not the joint counts' sum", [](Golden &g) { g.put16(349206, 5); },
         "MODEL JOINT COUNTS DO NOT MAKE ITS VERTICES"},
        {"too many vertices",
         [](Golden &g) {
             // The second joint count is raised as well: 2 + 670 + 1 = 673. The sum still agrees,
             // and only the size limit can refuse the model.
             g.put16(349206, 673);
             g.put16(350054, 670);
         },
         "MODEL TOO LARGE"},
        {"vertices outside", [](Golden &g) { g.put32(349204 + 8, 0x7FFFFFFF); },
         "MODEL VERTICES OUTSIDE THE FILE"},
        {"influence past the vertices", [](Golden &g) { g.put16(410652, 4); },
         "INFLUENCE NAMES A MISSING VERTEX"},
        {"more blends than vertices", [](Golden &g) { g.put32(349204 + 12, 5); },
         "MORE BLENDED VERTICES THAN VERTICES"},
        {"a blend without influences", [](Golden &g) { g.put16(405444, 0); },
         "BLENDED VERTEX WITHOUT INFLUENCES"},
        {"triangle corner past the vertices", [](Golden &g) { g.put16(433420, 4); },
         "FACE NAMES A MISSING VERTEX"},
        {"quad corner past the vertices", [](Golden &g) { g.put16(454226, 9); },
         "FACE NAMES A MISSING VERTEX"},
        {"material 9", [](Golden &g) { g.put16(433422, 9); }, "FACE MATERIAL OUT OF RANGE"},
        {"triangles outside", [](Golden &g) { g.put32(349204 + 24, 0x10000000); },
         "MODEL TRIANGLES OUTSIDE THE FILE"},
        {"cut before the models", [](Golden &g) { g.file.resize(349204 + 40 * 20); },
         "FILE TOO SHORT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Golden g;
        c.damage(g);
        MotionFile m;
        // Empty at first, so the text compared below must come from the parser.
        const char *why = "";
        EXPECT_FALSE(MOTION_Parse(g.file.data(), g.file.size(), kGameMotionLayout, m, &why));
        EXPECT_STREQ(why, c.reason);
    }
}

TEST(MotionFileLoad, CutOrDamagedDataSetFilesNeverReadOutside) {
    // The data set's own file: every cut inside its tables and random damage anywhere is
    // either refused or read within the file (the sanitizers watch every read).
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(MOTION_WriteImage(GameMotionDescription(), kGameMotionLayout, file, error))
        << error;
    MotionFile m;
    const char *why = "";
    ASSERT_TRUE(MOTION_Parse(file.data(), file.size(), kGameMotionLayout, m, &why)) << why;
    // A fixed seed gives the same cuts and damage on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 60; ++trial) {
        // Every byte of the file belongs to a table, a frame or a model, so a cut one is
        // refused, with its reason.
        const size_t size = rng() % file.size();
        std::vector<uint8_t> cut(file.begin(), file.begin() + ptrdiff_t(size));
        why = "";
        EXPECT_FALSE(MOTION_Parse(cut.data(), cut.size(), kGameMotionLayout, m, &why))
            << "cut to " << size << " of " << file.size() << " bytes";
        EXPECT_STRNE(why, "") << "cut to " << size;
        std::vector<uint8_t> bad = file;
        for (int k = 0; k < 8; ++k)
            bad[rng() % bad.size()] = uint8_t(rng());
        // Either answer is fine here, since random bytes may land where any value is valid. But
        // acceptance is a promise: every frame of every sequence must then decode.
        if (MOTION_Parse(bad.data(), bad.size(), kGameMotionLayout, m, &why)) {
            int16_t v[kMotionMaxValues];
            for (const MotionSequence &s : m.sequences)
                for (int32_t f = 0; f < s.frameCount; ++f)
                    ASSERT_TRUE(MOTION_DecodeFrame(m, s, f, 3 + 3 * s.jointCount, v));
        }
    }
    // No data at all must be refused too, without reading through the null pointer.
    EXPECT_FALSE(MOTION_Parse(nullptr, 0, kGameMotionLayout, m, &why));
}

} // namespace
