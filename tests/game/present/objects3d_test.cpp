/*
 * Builds small models in memory and checks how they are validated, built and drawn. Model packs
 * vertices and faces into the byte layout that OBJ_CheckModel and OBJ_Build read, and kTextures
 * gives each texture its own grey so that painted pixels tell which face they came from. The
 * drawing tests follow one path: pack the bytes, build an object, draw it with a near depth of
 * 3.0, look at the screen pixels, then free the object. The death test stands apart from the
 * fixture and sets up memory for itself.
 */
#include "game/present/objects3d.h"

#include "stadiumfixture.h"

#include "lib/sys/bytes.h"
#include "mkdata/parkwriter.h"

#include <array>
#include <string>

namespace {

// The fields are signed so that a case can hold a bad index such as -1, and corners is stored
// apart from v so that a count of 3 can be written beside four indices.
struct Face {
    int16_t corners, texture;
    std::array<int16_t, 4> v;
};

// A model entry written byte by byte: head, vertices, faces.
std::vector<uint8_t> Model(const std::vector<R3dPoint> &vertices, const std::vector<Face> &faces,
                           int16_t attributes = 1) {
    // The two counts in the head come from the vector sizes, so they always agree with the records
    // that follow; a test that wants a mismatch has to alter the finished bytes.
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u16le(uint16_t(vertices.size()));
    w.u16le(uint16_t(faces.size()));
    w.u16le(uint16_t(attributes));
    w.u16le(0);
    w.fill(0, 8);
    for (const R3dPoint &p : vertices) {
        // Coordinates are cut to whole 16-bit units, so a fraction in a test vertex would be lost.
        // Going through int16_t first keeps the bit pattern of negative values: -5 is written as
        // 0xFFFB.
        w.u16le(uint16_t(int16_t(p.x)));
        w.u16le(uint16_t(int16_t(p.y)));
        w.u16le(uint16_t(int16_t(p.z)));
        w.u16le(0);
    }
    for (const Face &f : faces) {
        w.u16le(uint16_t(f.corners));
        w.u16le(0);
        w.u16le(0);
        w.u16le(uint16_t(f.texture));
        for (int16_t v : f.v)
            w.u16le(uint16_t(v));
    }
    return out;
}

// Flat grey 64, flat grey 128, a kind-4 face.
const TextureEntry kTextures[3] = {{0, 0x404040, nullptr, nullptr, 64},
                                   {0, 0x808080, nullptr, nullptr, 128},
                                   {4, 0xffffff, nullptr, nullptr, 255}};

// A square facing the eye at depth z, from (x0, y0) to (x1, y1) in view units.
std::vector<R3dPoint> Square(double x0, double y0, double x1, double y1, double z) {
    // The corners run around the outline, starting at (x0, y1), so the indices 0, 1, 2, 3 give a
    // square and not a crossed shape.
    return {{x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}};
}

using Objects = StadiumTest;

// Each bad case changes one thing in the sound model. The indices sit right at the limit: vertex 4
// of a list of four and texture 3 of a list of three are the first values out of range.
TEST_F(Objects, DamagedModelsAreRefusedWithTheReason) {
    const std::vector<R3dPoint> sq = Square(-5, -5, 5, 5, 20);
    const struct {
        const char *what;
        std::vector<uint8_t> model;
        const char *reason;
    } cases[] = {
        {"sound", Model(sq, {{4, 0, {0, 1, 2, 3}}}), nullptr},
        {"two attribute words", Model(sq, {{4, 0, {0, 1, 2, 3}}}, 2), "attribute"},
        {"three corners", Model(sq, {{3, 0, {0, 1, 2, 3}}}), "four corners"},
        {"vertex past the list", Model(sq, {{4, 0, {0, 1, 2, 4}}}), "vertex index"},
        {"negative vertex", Model(sq, {{4, 0, {0, -1, 2, 3}}}), "vertex index"},
        {"texture past the list", Model(sq, {{4, 3, {0, 1, 2, 3}}}), "texture index"},
    };
    for (const auto &c : cases) {
        const char *why = OBJ_CheckModel(c.model.data(), c.model.size(), 3);
        if (!c.reason) {
            EXPECT_EQ(why, nullptr) << c.what;
            continue;
        }
        // This has to stop the test on null, because the next line makes a string from the
        // pointer.
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    std::vector<uint8_t> cut = Model(sq, {{4, 0, {0, 1, 2, 3}}});
    // One byte short cuts into the last vertex index of the last face, while the counts in the
    // head still promise the whole record.
    cut.pop_back();
    EXPECT_NE(OBJ_CheckModel(cut.data(), cut.size(), 3), nullptr);
    // The data set's park and mound models are sound against their texture lists.
    const std::vector<uint8_t> park = parkobject(parkdimensions(0));
    EXPECT_EQ(OBJ_CheckModel(park.data(), park.size(), PARKTEX_COUNT), nullptr);
    const std::vector<uint8_t> mound = moundobject();
    EXPECT_EQ(OBJ_CheckModel(mound.data(), mound.size(), 1), nullptr);
}

TEST(ObjectsDeathTest, ADamagedModelIsFatalNamingTheEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<uint8_t> bad = Model(Square(0, 0, 1, 1, 5), {{4, 9, {0, 1, 2, 3}}});
    EXPECT_EXIT(
        {
            initmemmansize(400, 8 << 20);
            OBJ_Build(bad.data(), bad.size(), "zashf.viv:ashf.3ob", kTextures, 3);
        },
        ::testing::ExitedWithCode(3), "OBJ_Build - BAD MODEL\n'zashf.viv:ashf.3ob'");
}

// The near limit is exclusive: with a near depth of 3.0 a single corner at 3 drops the whole face,
// while 4, the next depth the file format can hold, lets it through. A face partly off the screen
// is still drawn.
TEST_F(Objects, NearFacesAndFacesOffOneSideAreSkipped) {
    const R3dView view = Straight();
    const struct {
        const char *what;
        std::vector<R3dPoint> vertices;
        bool drawn;
    } cases[] = {
        {"in front", Square(-5, -5, 5, 5, 20), true},
        {"a corner at the near depth",
         {{-5, 5, 20}, {5, 5, 20}, {5, -5, 3.0}, {-5, -5, 20}},
         false},
        {"a corner one unit beyond it", {{-5, 5, 20}, {5, 5, 20}, {5, -5, 4}, {-5, -5, 20}}, true},
        {"behind the eye", Square(-5, -5, 5, 5, -20), false},
        {"straddling the left edge", Square(-40, -5, -5, 5, 20), true},
        {"wholly right of the screen", Square(40, -5, 60, 5, 20), false},
        {"wholly below the screen", Square(-5, -60, 5, -40, 20), false},
    };
    for (const auto &c : cases) {
        // Clearing for each case keeps grey left by an earlier face from counting as drawn.
        Paint(kBlank);
        const std::vector<uint8_t> data = Model(c.vertices, {{4, 0, {0, 1, 2, 3}}});
        R3dObject *o = OBJ_Build(data.data(), data.size(), "t.3ob", kTextures, 3);
        ASSERT_NE(o, nullptr);
        OBJ_DrawLinForward(o, view, 3.0);
        EXPECT_EQ(Count(64) > 0, c.drawn) << c.what;
        OBJ_Free(o);
    }
}

TEST_F(Objects, TheWalkOrderDecidesWhichFaceEndsOnTop) {
    // Face 0 grey 64, face 1 grey 128, overlapping in the middle of the screen.
    std::vector<R3dPoint> v = Square(-6, -6, 2, 2, 20);
    const std::vector<R3dPoint> b = Square(-2, -2, 6, 6, 20);
    v.insert(v.end(), b.begin(), b.end());
    const std::vector<uint8_t> data =
        Model(v, {{4, 0, {0, 1, 2, 3}}, {4, 1, {4, 5, 6, 7}}, {4, 2, {0, 1, 6, 7}}});
    R3dObject *o = OBJ_Build(data.data(), data.size(), "t.3ob", kTextures, 3);
    ASSERT_NE(o, nullptr);
    const R3dView view = Straight();
    const ScreenPoint middle = {W / 2, H / 2};
    using Draw = void (*)(R3dObject *, const R3dView &, double);
    const struct {
        Draw draw;
        // Whichever face is painted last shows in the middle: walking forward that is face 1 with
        // 0x80, walking backward face 0 with 0x40.
        uint8_t top;
    } cases[] = {{OBJ_DrawLinForward, 0x80},
                 {OBJ_DrawQuadForward, 0x80},
                 {OBJ_DrawLinBackward, 0x40},
                 {OBJ_DrawQuadBackward, 0x40}};
    for (const auto &c : cases) {
        Paint(kBlank);
        c.draw(o, view, 3.0);
        EXPECT_EQ(At(middle.x, middle.y), c.top);
        // The kind-4 face (spanning both) is never drawn: its pixel appears nowhere.
        EXPECT_EQ(Count(255), 0);
    }
    OBJ_Free(o);
}

TEST_F(Objects, AModelWithoutFacesProjectsItsVerticesAndDrawsNothing) {
    const std::vector<uint8_t> data = Model(Square(-5, -5, 5, 5, 20), {});
    R3dObject *o = OBJ_Build(data.data(), data.size(), "t.3ob", kTextures, 3);
    ASSERT_NE(o, nullptr);
    // The marker shows that the draw call itself stores the depth, which must become 20 even
    // though no face uses the vertex.
    o->depths[0] = -1;
    OBJ_DrawQuadBackward(o, Straight(), 3.0);
    EXPECT_DOUBLE_EQ(o->depths[0], 20.0);
    EXPECT_EQ(Count(kBlank), W * H);
    OBJ_Free(o);
}

} // namespace
