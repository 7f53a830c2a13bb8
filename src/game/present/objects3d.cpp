/*
 * Turns a model entry's raw bytes into one block holding the object and its arrays, and paints it
 * through either of two polygon fillers. OBJ_Build has OBJ_CheckModel test each index first, so
 * the draw loop can use them without tests of its own. Draw projects all the vertices into the
 * object's screen and depths arrays, then walks the faces, dropping or painting each. Those arrays
 * belong to the object, so a second draw overwrites the results of the first.
 */
#include "game/present/objects3d.h"

#include "game/present/assetneeds.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/polyfill.h"
#include "lib/gfx/textri.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

namespace {

const char kModule[] = "game/present/objects3d";

// The M skipped records are as long as a vertex, so kVertexBytes steps over both.
constexpr size_t kHead = 16, kVertexBytes = 8, kFaceBytes = 16;

// Rounds up to a multiple of 8: 20 gives 24, and 24 stays 24.
size_t Align8(size_t n) {
    return (n + 7) & ~size_t(7);
}

// Joined byte by byte, so p needs no alignment; the casts bring the sign back, FF FF giving -1.
int16_t Word(const uint8_t *p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

enum class Painter { Lin, Quad };

// Painter and direction are template arguments, so the four public draws share this loop and the
// choice is made at compile time.
template <Painter P, bool Backward> void Draw(R3dObject *o, const R3dView &view, double nearDepth) {
    if (!o) return;
    R3D_ProjectPoints(o->vertexCount, o->vertices, view, o->screen, o->depths);
    const int32_t w = gScreenWidth, h = gScreenHeight;
    for (int32_t n = 0; n < o->faceCount; ++n) {
        // Backward with three faces takes 2, 1, 0.
        const ObjectFace &f = o->faces[Backward ? o->faceCount - 1 - n : n];
        const int16_t *v = f.vertex;
        bool near = false;
        // One corner at or before the near depth drops the whole face; nothing is clipped. The
        // negated test also drops a face whose depth is not a number.
        for (int i = 0; i < 4; ++i)
            near |= !(o->depths[v[i]] > nearDepth);
        if (near) continue;
        const ScreenPoint a = o->screen[v[0]], b = o->screen[v[1]], c = o->screen[v[2]],
                          d = o->screen[v[3]];
        // All four corners must lie past the same edge. On a screen 640 wide, x values of 640,
        // 700, 650 and 900 drop the face, while -5, 700, 650 and 900 keep it.
        if ((a.x < 0 && b.x < 0 && c.x < 0 && d.x < 0) ||
            (a.x >= w && b.x >= w && c.x >= w && d.x >= w) ||
            (a.y < 0 && b.y < 0 && c.y < 0 && d.y < 0) ||
            (a.y >= h && b.y >= h && c.y >= h && d.y >= h))
            continue;
        const TextureEntry &t = o->textures[f.texture];
        // Tested before the image, because a flat face needs none.
        if (t.kind == 0) {
            vectorshape(t.pixel, 4, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
            continue;
        }
        if (t.kind > 3 || !t.image) continue;
        if constexpr (P == Painter::Lin) {
            const polypoint corners[4] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}};
            linpolyshape(t.image, corners, 0, t.kind == 2 ? 1 : 0);
        } else {
            const int32_t corners[8] = {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
            // The forward quad walk draws kind 2 unkeyed too (the mound has no keyed faces).
            if (Backward && t.kind == 2)
                drawshapequad2(t.image, corners);
            else
                drawshapequad(t.image, corners);
        }
    }
}

} // namespace

// The order matters: the head is known to be there before the counts are read, and the length is
// proved before a face is read.
const char *OBJ_CheckModel(const uint8_t *data, size_t size, int32_t textureCount) {
    if (!data || size < kHead) return "the head is cut short";
    const int32_t n = Word(data), f = Word(data + 2), k = Word(data + 4), m = Word(data + 6);
    if (n < 0 || f < 0 || m < 0) return "a negative count";
    if (k != 1) return "faces must carry one attribute word";
    // With N = 4, M = 1 and F = 2 the faces start at 16 + 5 x 8 = 56 and the entry needs 56 + 32 =
    // 88 bytes.
    const size_t faces = kHead + (size_t(n) + size_t(m)) * kVertexBytes;
    if (faces + size_t(f) * kFaceBytes > size) return "the vertices or faces run past the entry";
    for (int32_t i = 0; i < f; ++i) {
        const uint8_t *p = data + faces + size_t(i) * kFaceBytes;
        if (Word(p) != 4) return "a face without four corners";
        const int32_t t = Word(p + 6);
        if (t < 0 || t >= textureCount) return "a texture index out of range";
        for (int c = 0; c < 4; ++c) {
            const int32_t v = Word(p + 8 + 2 * c);
            if (v < 0 || v >= n) return "a vertex index out of range";
        }
    }
    return nullptr;
}

R3dObject *OBJ_Build(const uint8_t *data, size_t size, const char *name,
                     const TextureEntry *textures, int32_t textureCount) {
    // A null texture list counts as an empty one, so a model with any face is then refused.
    if (const char *why = OBJ_CheckModel(data, size, textures ? textureCount : 0)) {
        FATAL(kModule, "OBJ_Build - BAD MODEL\n'%s': %s\n", name ? name : "", why);
        return nullptr;
    }
    const int32_t n = Word(data), f = Word(data + 2), m = Word(data + 6);
    // Offsets within the one block. The screen array is padded so that the doubles after it start
    // on a multiple of 8; the faces hold only 16-bit fields and can come last unpadded.
    const size_t vertices = Align8(sizeof(R3dObject));
    const size_t screen = vertices + size_t(n) * sizeof(R3dPoint);
    const size_t depths = screen + Align8(size_t(n) * sizeof(ScreenPoint));
    const size_t faces = depths + size_t(n) * sizeof(double);
    const size_t total = faces + size_t(f) * sizeof(ObjectFace);
    auto *base = static_cast<uint8_t *>(safereservemem("R3D_Object", int32_t(total), MB_LOW));
    if (!base) return nullptr;
    auto *o = reinterpret_cast<R3dObject *>(base);
    o->vertexCount = n;
    o->vertices = reinterpret_cast<R3dPoint *>(base + vertices);
    // The screen and depths arrays are left unfilled here; they hold nothing useful before the
    // first draw.
    o->screen = reinterpret_cast<ScreenPoint *>(base + screen);
    o->depths = reinterpret_cast<double *>(base + depths);
    o->faceCount = f;
    o->faces = reinterpret_cast<ObjectFace *>(base + faces);
    o->textures = textures;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t *p = data + kHead + size_t(i) * kVertexBytes;
        o->vertices[i] = R3dPoint{double(Word(p)), double(Word(p + 2)), double(Word(p + 4))};
    }
    const uint8_t *p = data + kHead + (size_t(n) + size_t(m)) * kVertexBytes;
    for (int32_t i = 0; i < f; ++i, p += kFaceBytes) {
        ObjectFace &face = o->faces[i];
        face.corners = Word(p);
        face.flags = Word(p + 2);
        face.spare = Word(p + 4);
        face.texture = Word(p + 6);
        for (int c = 0; c < 4; ++c)
            face.vertex[c] = Word(p + 8 + 2 * c);
    }
    return o;
}

// Null is accepted. The arrays lie inside the object's block, so this one call releases them too.
void OBJ_Free(R3dObject *object) {
    if (object) purgemem(object);
}

void OBJ_DrawLinBackward(R3dObject *object, const R3dView &view, double nearDepth) {
    Draw<Painter::Lin, true>(object, view, nearDepth);
}
void OBJ_DrawLinForward(R3dObject *object, const R3dView &view, double nearDepth) {
    Draw<Painter::Lin, false>(object, view, nearDepth);
}
void OBJ_DrawQuadBackward(R3dObject *object, const R3dView &view, double nearDepth) {
    Draw<Painter::Quad, true>(object, view, nearDepth);
}
void OBJ_DrawQuadForward(R3dObject *object, const R3dView &view, double nearDepth) {
    Draw<Painter::Quad, false>(object, view, nearDepth);
}
