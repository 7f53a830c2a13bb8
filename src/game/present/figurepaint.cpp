/*
 * Turns posed figures, the bat, the ball and the bases into textured triangles on the screen. Each
 * draw empties one shared painting, projects model points into it, adds faces that index those
 * points, then sorts the faces by depth and paints them. There is no depth buffer, so models that
 * can overlap, such as a batter and his bat, must be added before the single paint. The ball's
 * turning is kept apart from its drawing: the spin step leaves a rotation in shared state, and the
 * ball draw adds the place and uses both.
 */
#include "game/present/figurepaint.h"

#include "game/league/gamelineup.h"
#include "game/play/matchstate.h"
#include "game/present/anim.h"
#include "game/present/assetneeds.h"
#include "game/present/detail.h"
#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "game/present/headjersey.h"
#include "game/present/presentrand.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/textri.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/fixmath.h"

#include <cmath>
#include <vector>

// SCENE_SpinBall writes the angles and the rotation part of the transform; SCENE_DrawBall fills in
// the translation just before it draws.
BallSpin gBallSpin;
// Side in pixels of the square drawn for a ball too far off to show as a model.
int32_t gFarBallDot = 2;
int32_t gBallRotation[3] = {}, gBallScale = 0x10000;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Indexes into a motion file's model list. A file with fewer models gives null from FileModel, and
// the callers then do without the model.
constexpr int32_t kBallModel = 18, kBaseModel = 19, kBatModel = 20;
constexpr double kNearDepth = 1.0;

// One face of a painting: its corners in the painting's point list, its texture and texture
// points (already in texels), and whether it takes the back-face test.
struct Face {
    int32_t corners; // 3 or 4
    int32_t p[4];
    // Pairs u, v in corner order; a triangle leaves the last pair at zero.
    int32_t uv[8];
    const shape *texture;
};

// The painting being put together: projected points, faces and their sort.
struct Painting {
    std::vector<ScreenPoint> screen;
    std::vector<double> depth;
    std::vector<Face> faces;
    std::vector<int32_t> keys, order;

    // Clearing keeps the vectors' storage for the next draw. The keys and order are left alone
    // because Paint resizes and refills them.
    void Reset() {
        screen.clear();
        depth.clear();
        faces.clear();
    }
    // Projects n points and answers the index of the first.
    int32_t Project(int32_t n, const R3dPoint *points, const R3dView &view) {
        // Points of several models share one list, so a face stores base plus the model's own
        // vertex number. Indexes stay good when a later resize moves the storage, where pointers
        // would not.
        const int32_t base = int32_t(screen.size());
        screen.resize(size_t(base + n));
        depth.resize(size_t(base + n));
        R3D_ProjectPoints(n, points, view, screen.data() + base, depth.data() + base);
        return base;
    }
    // A face is left out whole when its material has no texture or one of its corners lies outside
    // the model's vertices; the rest of the model is still added.
    void AddFaces(const MotionModel &model, int32_t base, int32_t vertices,
                  const shape *(*textureOf)(const void *, int32_t), const void *context) {
        auto corner = [&](uint16_t v, int32_t &out) {
            // Tested before base is added, or a bad number could land on a point of another model
            // in the same painting.
            if (v >= vertices) return false;
            out = base + v;
            return true;
        };
        for (const MotionTriangle &t : model.triangles) {
            Face f{3, {}, {}, textureOf(context, t.material)};
            if (!f.texture) continue;
            bool ok = true;
            for (int k = 0; k < 3; ++k)
                ok = ok && corner(t.p[k], f.p[k]);
            if (!ok) continue;
            Texels(f, t.uv, 3);
            faces.push_back(f);
        }
        for (const MotionQuad &q : model.quads) {
            Face f{4, {}, {}, textureOf(context, q.material)};
            if (!f.texture) continue;
            bool ok = true;
            for (int k = 0; k < 4; ++k)
                ok = ok && corner(q.p[k], f.p[k]);
            if (!ok) continue;
            Texels(f, q.uv, 4);
            faces.push_back(f);
        }
    }
    static void Texels(Face &f, const uint8_t *uv, int32_t n) {
        // The model's texture points are fractions of 256, scaled here to the picture: u = 128 on
        // a picture 64 wide gives 32, and u = 255 gives 63, still inside it.
        const int32_t w = uint8_t(shapewidth(f.texture)), h = uint8_t(shapeheight(f.texture));
        for (int32_t k = 0; k < n; ++k) {
            f.uv[2 * k] = (uv[2 * k] * w) >> 8;
            f.uv[2 * k + 1] = (uv[2 * k + 1] * h) >> 8;
        }
    }
    // Covers every projected point, including those of faces the paint later drops, so call it
    // after the last model is added.
    void Dirty() const {
        if (!gStillFrames) return;
        DISPLAY_DirtyRectBegin();
        for (const ScreenPoint &p : screen)
            DISPLAY_DirtyRectExtend(p.x, p.y);
    }
    // Sorts the faces farthest first and paints them; cull: the back-face test, mirrored or not.
    void Paint(bool cull, int32_t mirror) {
        const int32_t n = int32_t(faces.size());
        keys.resize(size_t(n));
        order.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            const Face &f = faces[size_t(i)];
            double sum = 0;
            for (int32_t k = 0; k < f.corners; ++k)
                sum += depth[size_t(f.p[k])];
            // The sort key is the mean corner depth cut to a whole number: a quad at 300, 304, 308
            // and 312 gets 306. Faces less than one unit apart can share a key.
            const double key = f.corners == 3 ? sum * (1.0 / 3.0) : sum * 0.25;
            // Clamped first, because converting a double outside the int32_t range is undefined.
            keys[size_t(i)] = key > 2147483647.0    ? 2147483647
                              : key < -2147483648.0 ? INT32_MIN
                                                    : int32_t(key);
            order[size_t(i)] = i;
        }
        shellsortpairs(n, keys.data(), order.data());
        for (int32_t i = 0; i < n; ++i)
            PaintFace(faces[size_t(order[size_t(i)])], cull, mirror);
    }
    void PaintFace(const Face &f, bool cull, int32_t mirror) const {
        // One corner at or before the near depth drops the whole face; nothing is clipped. The
        // negated test also drops a depth that is not a number.
        for (int32_t k = 0; k < f.corners; ++k)
            if (!(depth[size_t(f.p[k])] > kNearDepth)) return;
        const ScreenPoint &a = screen[size_t(f.p[0])], &b = screen[size_t(f.p[1])],
                          &c = screen[size_t(f.p[2])];
        if (cull) {
            // A quad need not be flat on the screen, so it counts as facing front if either of its
            // halves does, and then both halves are painted.
            bool front = SCENE_FaceFront(a, b, c, mirror) != 0;
            if (!front && f.corners == 4)
                front = SCENE_FaceFront(a, c, screen[size_t(f.p[3])], mirror) != 0;
            if (!front) return;
        }
        // The quad is split along the diagonal from corner 0 to corner 2, the same split the
        // facing test uses.
        Triangle(f, 0, 1, 2);
        if (f.corners == 4) Triangle(f, 0, 2, 3);
    }
    void Triangle(const Face &f, int i, int j, int k) const {
        const int idx[3] = {i, j, k};
        int32_t tex[6], scr[6];
        for (int n = 0; n < 3; ++n) {
            const ScreenPoint &p = screen[size_t(f.p[idx[n]])];
            tex[2 * n] = f.uv[2 * idx[n]];
            tex[2 * n + 1] = f.uv[2 * idx[n] + 1];
            scr[2 * n] = p.x;
            scr[2 * n + 1] = p.y;
        }
        drawtextri(f.texture, tex, scr);
    }
};

// Shared by all the draws below, so one must finish painting before the next resets it.
Painting gPainting;

const shape *SharedArt(const char *tag) {
    const InGameShape *s = STADIUM_FindInGameShape(ART_INGAME, tag);
    return s ? s->image : nullptr;
}

// Goes from the model's material number through the slot's own table to the shared texture table.
// Null at any stage makes AddFaces skip the face, so a slot can leave a part undrawn.
const shape *SlotTexture(const void *context, int32_t material) {
    const ModelRend &slot = *static_cast<const ModelRend *>(context);
    if (material < 0 || material >= kModelParts) return nullptr;
    const int32_t id = slot.materials[material];
    if (id < 0 || id >= kModelTextures) return nullptr;
    return ModelTextureTable[id].image;
}

// For models that wear one picture: the context is the picture itself and the material number is
// ignored.
const shape *OneTexture(const void *context, int32_t) {
    return static_cast<const shape *>(context);
}

// The figure's own motion file comes first; without a figure or a skeleton the common gMotion
// serves.
const MotionModel *FileModel(const FigureHead *figure, int32_t index) {
    const MotionFile *file = figure && figure->skeleton ? figure->skeleton : &gMotion;
    if (index < 0 || size_t(index) >= file->models.size()) return nullptr;
    return &file->models[size_t(index)];
}

int32_t VertexCount(const MotionModel &m) {
    return int32_t(m.vertices.size());
}

// The body of a figure into the painting (its slot's posed vertices).
bool AddBody(const ModelRend &slot, const R3dView &view) {
    if (!slot.model || !slot.vertices) return false;
    const int32_t n = VertexCount(*slot.model);
    // The slot's vertex buffer may be smaller than the model needs; projecting n points from it
    // would then read past its end.
    if (n > slot.capacity) return false;
    const int32_t base = gPainting.Project(n, slot.vertices, view);
    gPainting.AddFaces(*slot.model, base, n, SlotTexture, &slot);
    return true;
}

// A rigid model (ball, base, bat) through a transform into the painting.
void AddRigid(const MotionModel &model, const R3dTransform &t, const R3dView &view,
              const shape *texture) {
    // Scratch space kept between calls to save allocations; its contents matter only until they
    // are projected.
    static std::vector<R3dPoint> points;
    const int32_t n = VertexCount(model);
    points.resize(size_t(n));
    R3D_TransformShortPoints(n, model.vertices.data(), t, points.data());
    const int32_t base = gPainting.Project(n, points.data(), view);
    gPainting.AddFaces(model, base, n, OneTexture, texture);
}

} // namespace

int32_t SCENE_FaceFront(const ScreenPoint &p0, const ScreenPoint &p1, const ScreenPoint &p2,
                        int32_t mirror) {
    // Twice the signed area of the triangle. For (0,0), (10,0), (0,10) it is 100: a back face
    // normally, a front face when mirrored, since mirroring reverses the corner order. A triangle
    // of no area passes only in the mirrored case.
    const double d =
        double(p1.x - p0.x) * double(p2.y - p0.y) - double(p1.y - p0.y) * double(p2.x - p0.x);
    return mirror ? d >= 0 : d < 0;
}

// The axis is 16.16 and must have unit length, as it is not normalised here; the angle is 65,536 a
// turn. Axis (0, 0, 65536) with angle 16384 gives, to rounding, the rows 0 1 0, -1 0 0 and 0 0 1.
void SCENE_AxisAngleMatrix(const int32_t axis[3], int32_t angle, double out[9]) {
    const double x = axis[0] / 65536.0, y = axis[1] / 65536.0, z = axis[2] / 65536.0;
    const double theta = angle * 2.0 * kPi / 65536.0;
    const double c = std::cos(theta), s = std::sin(theta), k = 1.0 - c;
    out[0] = k * x * x + c, out[1] = k * x * y + s * z, out[2] = k * x * z - s * y;
    out[3] = k * y * x - s * z, out[4] = k * y * y + c, out[5] = k * y * z + s * x;
    out[6] = k * z * x + s * y, out[7] = k * z * y - s * x, out[8] = k * z * z + c;
}

void SCENE_ResetBall() {
    gBallSpin = BallSpin{};
    gBallScale = 0x10000;
    gFarBallDot = 2;
}

const char *SCENE_BatTag(int32_t kind) {
    static const char *const kTags[4] = {"bat1", "bat4", "bat3", "bat2"};
    // The mask keeps any kind inside the table: 4 comes round to bat1.
    return kTags[kind & 3];
}

// Player 825 holds each kind for 20 counts and repeats after 80: a counter of 45 gives kind 2,
// which is bat3.
int32_t SCENE_BatKind(const FigureHead *figure) {
    const FieldPlayer *p = figure ? figure->figPlayer : nullptr;
    if (!p) return 0;
    // The stock player 825 changes bats as he is shown; the kind comes from the step counter
    // alone, so drawing him changes nothing of the game.
    if (GAME_FigurePlayerId(p) == 825) return int32_t((gMatch.stepCounter.load() / 20) % 4);
    return p->lineup ? int32_t(LINEUP_BatKind(*p->lineup)) : 0;
}

// Needs a figure that is not null. Answers null, with out untouched, when the bat model or the
// figure's bone data is missing or the skeleton has no joint 7.
const MotionModel *SCENE_BatTransform(const FigureHead *figure, R3dTransform *out) {
    const MotionModel *batModel = FileModel(figure, kBatModel);
    if (!batModel || !figure->boneAngles || !figure->boneMatrices || !figure->skeleton ||
        figure->skeleton->joints <= 7)
        return nullptr;
    const int32_t mirror = (figure->figFlags & FIGFLAG_LEFT) ? 1 : 0;
    const int32_t sigma = mirror ? 1 : -1;
    const JointAngles &j = figure->boneAngles[7];
    R3dTransform &t = *out;
    // The rotation is rebuilt from joint 7's angles, with the heading worked into the third. With
    // j.c = 100 and a heading of 256 that angle is -668, or 868 for a mirrored figure.
    SCENE_AngleMatrix(t.m, j.a, j.b, j.c + sigma * (1024 - figure->heading), mirror);
    // Without a player the id is -1, which matches none of the special bats below, so the matrix
    // keeps its plain scale.
    const int32_t id = figure->figPlayer ? GAME_FigurePlayerId(figure->figPlayer) : -1;
    for (int r = 0; r < 3; ++r) {
        double *row = t.m + 3 * r;
        if (id == 810) {
            row[0] *= 2.0, row[1] *= 2.0, row[2] *= 2.0;
        } else if (id == 825) {
            row[0] *= 0.6, row[1] *= 0.6, row[2] *= 1.6;
        } else if (id == 824) {
            row[0] *= 2.0, row[1] *= 2.0;
        }
    }
    // Only the translation comes from the bone matrix; it puts the bat at joint 7.
    const R3dTransform &hand = figure->boneMatrices[7];
    t.t[0] = hand.t[0], t.t[1] = hand.t[1], t.t[2] = hand.t[2];
    return batModel;
}

void SCENE_DrawFigure(const ModelRend &slot, const R3dView &view, const FigureHead *figure) {
    gPainting.Reset();
    if (!AddBody(slot, view)) return;
    gPainting.Dirty();
    // The flag must match the way the body was posed, or the facing test would keep the back faces
    // and drop the front ones.
    gPainting.Paint(true, figure && (figure->figFlags & FIGFLAG_LEFT) ? 1 : 0);
}

// Body and bat go into one painting so that their faces sort against each other and the bat can
// pass behind the body. Without the bat's picture nothing is drawn; without its model the body is
// drawn alone.
void SCENE_DrawBatter(const ModelRend &slot, const R3dView &view, const FigureHead *figure) {
    if (!figure) return;
    const shape *bat = SharedArt(SCENE_BatTag(SCENE_BatKind(figure)));
    if (!bat) return;
    gPainting.Reset();
    if (!AddBody(slot, view)) return;
    R3dTransform t;
    if (const MotionModel *batModel = SCENE_BatTransform(figure, &t))
        AddRigid(*batModel, t, view, bat);
    gPainting.Dirty();
    gPainting.Paint(true, (figure->figFlags & FIGFLAG_LEFT) ? 1 : 0);
}

void SCENE_DrawBall(const R3dView &view, const int32_t position[3]) {
    // Game positions are scaled by 4 to the units of the view; SCENE_DrawBase does the same.
    const R3dPoint p{4.0 * position[0], 4.0 * position[1], 4.0 * position[2]};
    ScreenPoint at;
    double depth;
    R3D_ProjectPoints(1, &p, view, &at, &depth);
    const int32_t scale = gScreenHeight * 300 / 240;
    // Depth weighed by the view's vertical scale, so that zoom counts as well as distance. On a
    // screen 480 high, scale is 600.
    const double measure = depth * scale / view.sy;
    // Too near, or behind the view: nothing is drawn, not even the dot.
    if (!(measure >= 64.0)) return;
    const int32_t s = measure > 2147483647.0 ? 2147483647 : int32_t(measure);
    const int64_t l = gScreenWidth > 640 ? 6400 : 4800;
    // Works out to l times gBallScale in 16.16: at 0x10000 the limit is 4800, and doubling the
    // scale doubles the distance at which the model is still used.
    const int64_t limit = ((l >> 1) * (int64_t(gBallScale) >> 1)) >> 14;
    const shape *ball = SharedArt("ball");
    const MotionModel *model = FileModel(nullptr, kBallModel);
    if (s < limit && ball && model) {
        gBallSpin.transform.t[0] = p.x;
        gBallSpin.transform.t[1] = p.y;
        gBallSpin.transform.t[2] = p.z;
        gPainting.Reset();
        AddRigid(*model, gBallSpin.transform, view, ball);
        gPainting.Dirty();
        gPainting.Paint(false, 0);
        return;
    }
    // Reached when the ball is past the limit, and also when its picture or model is missing. The
    // dot is centred across the point but hangs down from it.
    const int32_t d = gFarBallDot;
    if (gStillFrames) DISPLAY_DirtyRectAdd(at.x - d / 2, at.y, d, d);
    fillrect(at.x - d / 2, at.y, d, d, rgbtopixel(getargb(236)));
}

void SCENE_DrawBase(const R3dView &view, int32_t x, int32_t z) {
    const R3dPoint p{4.0 * x, 0.0, 4.0 * z};
    ScreenPoint at;
    double depth;
    R3D_ProjectPoints(1, &p, view, &at, &depth);
    const shape *base = SharedArt("base");
    const MotionModel *model = FileModel(nullptr, kBaseModel);
    // A base nearer than 320 units is left out, as is one behind the view.
    if (!(depth >= 320.0) || !base || !model) return;
    // The 2s on the diagonal double the model's size without turning it.
    const R3dTransform t{{2, 0, 0, 0, 2, 0, 0, 0, 2}, {p.x, p.y, p.z}};
    gPainting.Reset();
    AddRigid(*model, t, view, base);
    gPainting.Paint(false, 0);
}

// Call before SCENE_DrawBall, which uses whatever rotation was left last. The angles a, b, c and
// spinAngle are separate, so each way of turning resumes from where it last stopped.
void SCENE_SpinBall() {
    const BallState &ball = gMatch.ball;
    const int32_t t = int32_t(gMatch.steps);
    BallSpin &b = gBallSpin;
    const int32_t axis[3] = {ball.spinAxis.x, ball.spinAxis.y, ball.spinAxis.z};
    if (ball.spin == 0) {
        // At a height of 8 or less the angles hold still, so a ball without spin stops tumbling
        // near the ground.
        if (ball.ballPos.y > 8) {
            b.a += 4 * t;
            b.b += 40 * t;
            b.c += t;
        }
        // Rebuilt even when the angles held, since the transform may still carry the rotation of
        // the spin-axis case.
        SCENE_AngleMatrix(b.transform.m, b.a, b.b, b.c, 0);
    } else if (axis[0] || axis[1] || axis[2]) {
        // Unsigned arithmetic makes the angle wrap within one turn: from 0, a spin of 100 steps
        // back 1000 to 64536.
        b.spinAngle = int32_t(uint16_t(uint32_t(b.spinAngle) - 10u * uint32_t(ball.spin)));
        SCENE_AxisAngleMatrix(axis, b.spinAngle, b.transform.m);
    } else {
        // A ball without a spin axis wobbles, from the presentation's own stream: the drawing
        // draws nothing the game draws from.
        for (int32_t i = 0; i < t; ++i) {
            b.a += int32_t(PRESENT_Random() % 3) - 1;
            b.b += int32_t(PRESENT_Random() % 3) - 1;
            b.c += int32_t(PRESENT_Random() % 3) - 1;
        }
        SCENE_AngleMatrix(b.transform.m, b.a, b.b, b.c, 0);
    }
}
