/*
 * Keeps one posed, lettered player figure for the front end's screens and paints it with textured
 * triangles. Everything works on the one record gDef: loading fills it with motion, fonts and part
 * pictures, the setters store choices and swap body pictures, and a pose call starts a sequence, a
 * camera move and a turn. Each step then advances the sequence and both blends, and a draw turns
 * joint angles into transforms, vertices, screen points and depth-sorted faces. The art lookup has
 * to be set before loading, and the parts handed over after it, because loading clears the whole
 * record. Body pictures are borrowed pointers into the owned parts and head, so whatever replaces
 * a part must refit the body before the next draw.
 */
#include "game/present/fefigure.h"

#include "game/league/stock.h"
#include "game/present/anim.h"
#include "game/present/gameview.h"
#include "game/present/headjersey.h"
#include "game/present/pose.h"
#include "lib/font/text.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/texclip.h"
#include "lib/gfx/textri.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The order is the index used everywhere else: the T_ and FETEX_ numbers, gDef.parts and the array
// given to FEMODEL_LoadParts all count along this table, so an entry can't be moved or inserted
// alone.
const char *const FEMODEL_PARTTAGS[FEMODEL_PARTS] = {
    "head", "helm", "hedc", "armw", "armm", "armd", "hips", "sjer", "fjer", "cjer", "f2je",
    "c2je", "nleg", "cleg", "1cgl", "2cgl", "3cgl", "4cgl", "1bgl", "2bgl", "3bgl", "1cap",
    "2cap", "shoe", "1bat", "2bat", "3bat", "4bat", "hanw", "hanm", "hand"};

// Words 0 to 2 are the camera's place, 3 to 5 its angles and 6 and 7 the half angles of view, with
// 65536 to a full turn. So 32768 is half a turn and 5461 is 30 degrees, which over a half width of
// 320 gives the focal length 320 / tan 30 = 554.
const FECamera FEMODEL_STANDARDCAMERA = {{0, 288, 1120, 0, 32768, 0, 5461, 4096}};

namespace {

// Owns the motion image, the converted pictures in parts and the head. The jerseys, fonts and head
// bank are borrowed and are not purged here.
FEModelDef gDef{};
// May stay null: loading then reports the fonts and the head bank as missing and leaves the figure
// unloaded.
FEModelArtLookup gArtLookup = nullptr;

// Part picture indexes.
enum : int32_t {
    // These must agree with the positions in FEMODEL_PARTTAGS, counted from 0: "armw" is entry 3
    // and "hand" entry 30.
    T_ARMW = 3,
    T_ARMM = 4,
    T_ARMD = 5,
    T_HIPS = 6,
    T_NLEG = 12,
    T_CLEG = 13,
    T_1CGL = 14,
    T_2CGL = 15,
    T_3CGL = 16,
    T_4CGL = 17,
    T_1BGL = 18,
    T_2BGL = 19,
    T_3BGL = 20,
    T_1CAP = 21,
    T_2CAP = 22,
    T_SHOE = 23,
    T_2BAT = 25,
    T_HANW = 28,
    T_HANM = 29,
    T_HAND = 30,
};

// The motion file's records: bodies by layout mode, the bat.
constexpr int32_t kBatRecord = 2;
// The joint that carries the bat. A motion file with 7 joints or fewer gets no bat, since index 7
// would lie past its last joint.
constexpr int32_t kHandJoint = 7;
constexpr int32_t kBlendStep = 1092; // a camera move or turn takes 61 ticks
// A face with a corner at this depth or nearer is left out whole; nothing clips it against the eye
// plane.
constexpr double kNearDepth = 1.0;
constexpr double kAngleUnit = 2.0 * 3.14159265358979323846 / 65536.0;

void Report(const char *what, const char *name) {
    debugprintf("FEMODEL_%s - NOT FOUND\n'%s'\n", what, name);
}

// An index out of range and a picture that failed to load both give null, which Paint takes as
// "skip this face".
const shape *Part(int32_t k) {
    return k >= 0 && k < FEMODEL_PARTS ? gDef.parts[k] : nullptr;
}

// ---- choices to pictures --------------------------------------------------------------------

int32_t ArmsBySkin(int32_t skin) {
    // The codes run in the same order as kSkins in FEMODEL_BuildHead, 0, 1 and 2 giving armw, armd
    // and armm, so that arms and head agree. A code outside 0 to 2 falls to armw.
    return skin == 1 ? T_ARMD : skin == 2 ? T_ARMM : T_ARMW;
}
int32_t HandBySkin(int32_t skin) {
    return skin == 1 ? T_HAND : skin == 2 ? T_HANM : T_HANW;
}
// The first two entries are crossed: choice 0 wears 2cgl and choice 1 wears 1cgl. The clamp keeps
// a stray choice inside the table, so 9 wears 4cgl.
int32_t FieldGlove(int32_t g) {
    static const int32_t kGloves[4] = {T_2CGL, T_1CGL, T_3CGL, T_4CGL};
    return kGloves[std::clamp(g, 0, 3)];
}
// Crossed in the same way as the field gloves: 0 gives 2bgl and 1 gives 1bgl.
int32_t BatGlove(int32_t g) {
    static const int32_t kGloves[3] = {T_2BGL, T_1BGL, T_3BGL};
    return kGloves[std::clamp(g, 0, 2)];
}
// For active hand 1 the body is posed mirrored, so it wears f2je, whose lettering is drawn
// backwards and comes out readable once mirrored.
int32_t JerseyPicture() {
    const FEModelDef &d = gDef;
    // Position 0 wears c2je except in the two poses that use another body: batting, and the close
    // throw, which is fitted with the normal layout whatever the position. The answer depends on
    // d.pose, so the pose has to be set before the fit.
    if (d.positionCode == 0 && d.pose != FEMODEL_POSEBATTING && d.pose != FEMODEL_POSETHROWCLOSE)
        return FETEX_C2JE;
    return d.activeHand == 1 ? FETEX_F2JE : FETEX_SJER;
}
void RefitJersey() {
    gDef.bodyTexture[FEPART_JERSEY] = Part(JerseyPicture());
}

// Builds the new head from the current skin, hair and facial hair before the old one is purged,
// then points the body at it. When the build fails the head becomes null and is not drawn.
void SetHead(int32_t variant) {
    shape *head = FEMODEL_BuildHead(variant);
    if (gDef.head) purgemem(gDef.head);
    gDef.head = head;
    gDef.bodyTexture[FEPART_HEAD] = head;
}

// The layout is also the index of the body model that FEMODEL_Draw takes from the motion file, so
// the pictures chosen here have to suit that model. The jersey choice reads the pose and active
// hand as they stand at this moment.
void FitNormal(int32_t layout, int32_t headVariant, int32_t legs) {
    FEModelDef &d = gDef;
    d.layout = layout;
    SetHead(headVariant);
    RefitJersey();
    d.bodyTexture[FEPART_HAND1] = Part(FieldGlove(d.fieldGlove));
    d.bodyTexture[FEPART_ARMS] = Part(ArmsBySkin(d.skin));
    d.bodyTexture[FEPART_HAND2] = Part(HandBySkin(d.skin));
    d.bodyTexture[FEPART_LEGS] = Part(legs);
    d.bodyTexture[FEPART_SHOES] = Part(T_SHOE);
    d.bodyTexture[FEPART_HIPS] = Part(T_HIPS);
    d.bodyTexture[FEPART_CAP] = Part(T_1CAP);
    d.bodyTexture[FEPART_BAT] = Part(T_2BAT);
}
void FitNormalLayout() {
    FitNormal(FEMODEL_LAYOUTNORMAL, 0, T_NLEG);
}
void FitAltLayout() {
    FitNormal(FEMODEL_LAYOUTALT, 2, T_CLEG);
}
// Position 0 takes the alternative body with the helmet head (variant 2) and the cleg legs; other
// positions take the normal body with the hat.
void FitByPosition() {
    if (gDef.positionCode == 0)
        FitAltLayout();
    else
        FitNormalLayout();
}
// Position plays no part here, so position 0 bats in the ordinary jersey and legs. Both hand slots
// share one batting glove picture.
void FitBatting() {
    FEModelDef &d = gDef;
    d.layout = FEMODEL_LAYOUTBAT;
    SetHead(1);
    d.bodyTexture[FEPART_JERSEY] = Part(d.activeHand == 1 ? FETEX_F2JE : FETEX_SJER);
    d.bodyTexture[FEPART_HAND1] = d.bodyTexture[FEPART_HAND2] = Part(BatGlove(d.batGlove));
    d.bodyTexture[FEPART_ARMS] = Part(ArmsBySkin(d.skin));
    d.bodyTexture[FEPART_LEGS] = Part(T_NLEG);
    d.bodyTexture[FEPART_SHOES] = Part(T_SHOE);
    d.bodyTexture[FEPART_HIPS] = Part(T_HIPS);
    d.bodyTexture[FEPART_CAP] = Part(T_2CAP);
    d.bodyTexture[FEPART_BAT] = Part(T_2BAT);
}

// ---- poses ----------------------------------------------------------------------------------

// The throws' camera: level with the middle of the figure and far enough back that the whole
// throw, stride and follow-through included, stays inside the create-player screen's figure box
// (428..623 x 92..411 of the screen) for either hand and any build the screen offers; a camera
// at head height 512 away shows only the chest up. The wide throw strides away from the camera
// and the close throw across it, so the close throw needs the longer distance. x puts the
// figure's place 36 pixels right of the view axis (490, x focal length 554), in the middle of
// the box: a left-hander's throw is the right-hander's mirrored about that place, and the axis
// lies only 62 pixels inside the box's left edge. All three follow the height scale, so a
// taller figure stays framed.
constexpr int32_t kWideThrowDistance = 1000, kCloseThrowDistance = 1250;

// At distance 1000 the sideways offset is 1000 x 36 / 554 = 64, and at 1250 it is 81, before the
// height scale is applied.
FECamera ThrowingCamera(int32_t distance) {
    FECamera c = {{distance * 36 / 554, 192, distance, 0, 32768, 0, 5461, 4096}};
    // Scales the three place words only, in 16.16 where 65536 means 1.0; the angles and the view
    // width stay as they are.
    for (int32_t k = 0; k < 3; ++k)
        c.w[k] = int32_t((int64_t(c.w[k]) * gDef.heightScale) >> 16);
    return c;
}

// Starts a sequence, a camera move to `to` and a turn to `target`; nothing of it when the
// figure already stands in the pose.
void StartPose(int32_t pose, int32_t sequence, int32_t loop, int32_t hand, const FECamera &to,
               int32_t target) {
    FEModelDef &d = gDef;
    // Asking for the current pose again must not restart its sequence or camera. The pose
    // functions still refit the pictures afterwards, so a repeated call does bring in changed
    // choices.
    if (d.pose == pose) return;
    d.pose = pose;
    d.sequence = sequence;
    d.frame = 0;
    d.position = 0;
    d.loop = loop;
    d.activeHand = hand;
    // Both moves start from where the camera and the figure are now, not from the last target, so
    // a pose change in the middle of a move doesn't jump.
    d.cameraFrom = d.camera;
    d.cameraTo = to;
    d.cameraBlend = 0;
    d.turnStart = d.turn;
    d.turnTarget = target;
    d.turnBlend = 0;
}

// ---- lettering ------------------------------------------------------------------------------

struct Glyph {
    // x and y locate the glyph inside the font's image; the two offsets shift it from the pen
    // position when it is drawn.
    int32_t width, height, x, y, advance, xoffset, yoffset;
};

// A glyph of a checked lettering font (validatefont has seen every record inside the image).
bool FindGlyph(const uint8_t *font, size_t size, int32_t code, Glyph *g) {
    if (!font || size < size_t(FONTHEADBYTES)) return false;
    const int32_t count = getle16(font + 10);
    const uint32_t table = getle32(font + 20);
    // The table offset is tested first so that size - table can't wrap below zero. With a size of
    // 1000 and a table at 900, the records may take up to 100 bytes.
    if (table > size || size_t(count) * FONTRECORDBYTES > size - table) return false;
    const uint8_t *r = findcharrecord(code, font + table, FONTRECORDBYTES, count);
    if (!r) return false;
    g->width = r[CHARREC_WIDTH];
    g->height = r[CHARREC_HEIGHT];
    g->x = getle16(r + CHARREC_X);
    g->y = getle16(r + CHARREC_Y);
    // Advance and offsets are signed bytes: 0xFE means -2, where a plain byte read would give 254.
    g->advance = int8_t(r[CHARREC_ADVANCE]);
    g->xoffset = int8_t(r[CHARREC_XOFFSET]);
    g->yoffset = int8_t(r[CHARREC_YOFFSET]);
    return true;
}

// A character the font lacks counts as 0 wide, matching PutGlyph, which draws nothing for it, so
// measured and drawn widths stay equal.
int32_t Advance(const uint8_t *font, size_t size, int32_t code) {
    Glyph g;
    return FindGlyph(font, size, code, &g) ? g.advance : 0;
}

// The width the name takes in the name font: a blank 4, a letter its capital's advance (the
// capital is what is drawn), anything else nothing.
int32_t NameWidth(const char *name) {
    int32_t w = 0;
    for (const char *c = name; *c; ++c) {
        if (*c == ' ')
            w += 4;
        else if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'))
            w += Advance(gDef.nameFont, gDef.nameFontSize, chartoupper(*c));
    }
    return w;
}

// Draws a 4-bit glyph into a patch, pixel value v as colour 240 + v, clipped to the patch;
// dir -1 draws it mirrored leftwards from x.
void PutGlyph(uint8_t *patch, const uint8_t *font, size_t size, int32_t code, int32_t x, int32_t y,
              int32_t dir) {
    Glyph g;
    if (!FindGlyph(font, size, code, &g)) return;
    const shape *image = reinterpret_cast<const shape *>(font + getle32(font + 28));
    // The nibble arithmetic below holds for 4-bit images only, so a font image of another type
    // draws nothing.
    if (shapetype(image) != SHAPE_4) return;
    const int32_t rowbytes = shaperowbytes(image);
    const uint8_t *pixels = shapepixels(image);
    // The offset follows the drawing direction too. With x 30, offset 1 and width 3, direction 1
    // covers columns 31 to 33 and direction -1 covers 29 down to 27, an exact reflection about x.
    const int32_t x0 = x + dir * g.xoffset, y0 = y + g.yoffset;
    for (int32_t j = 0; j < g.height; ++j) {
        const int32_t py = y0 + j;
        if (py < 0 || py >= FEMODEL_PATCHH) continue;
        for (int32_t i = 0; i < g.width; ++i) {
            const int32_t px = x0 + dir * i;
            if (px < 0 || px >= FEMODEL_PATCHW) continue;
            const int32_t gx = g.x + i;
            const uint8_t b = pixels[(g.y + j) * rowbytes + gx / 2];
            // Two pixels share a byte, the even column in the high half. Value 0 is left out so
            // the jersey's cloth shows through, which leaves 241 to 255 as the colours written.
            const int32_t v = (gx & 1) ? (b & 15) : (b >> 4);
            if (v) patch[py * FEMODEL_PATCHW + px] = uint8_t(240 + v);
        }
    }
}

// The patch holds palette indexes and is copied a byte per pixel, so the jersey must be 8-bit and
// large enough to contain the whole patch rectangle.
bool JerseyUsable(const shape *s) {
    return s && shapetype(s) == SHAPE_8 && shapewidth(s) >= FEMODEL_PATCHX + FEMODEL_PATCHW &&
           shapeheight(s) >= FEMODEL_PATCHY + FEMODEL_PATCHH;
}

// Starts each lettering from the jersey's own cloth, which also wipes the previous name and
// number. An unusable jersey leaves the patch zeroed.
void FillPatch(uint8_t *patch, const shape *jersey) {
    std::memset(patch, 0, size_t(FEMODEL_PATCHW * FEMODEL_PATCHH));
    if (!JerseyUsable(jersey)) return;
    const int32_t stride = shaperowbytes(jersey);
    for (int32_t y = 0; y < FEMODEL_PATCHH; ++y)
        std::memcpy(patch + y * FEMODEL_PATCHW,
                    shapepixels(jersey) + (FEMODEL_PATCHY + y) * stride + FEMODEL_PATCHX,
                    FEMODEL_PATCHW);
}

// The given jersey with a patch pasted on its back, at the display depth. The working copy
// takes the jersey's own colour table, whose 241..255 are the lettering's shades: the front
// end's palette keeps its own colours there.
shape *LetteredJersey(const shape *given, const uint8_t *patch) {
    if (!JerseyUsable(given)) return nullptr;
    const int32_t w = shapewidth(given), h = shapeheight(given);
    const int32_t stride = shaperowbytes(given);
    const int32_t pixelBytes = stride * h;
    // Rounds the end of the pixels up to a multiple of four for the colour table, so 1001 becomes
    // 1004. The picture's head carries this offset so that the table can be found from it.
    const int32_t clutAt = (SHAPEHEADBYTES + pixelBytes + 3) & ~3;
    const int32_t total = clutAt + SHAPEHEADBYTES + 256 * 4;
    auto *block = static_cast<uint8_t *>(safereservemem("shp", total, 0));
    if (!block) return nullptr;
    std::memset(block, 0, size_t(total));
    auto *copy = reinterpret_cast<shape *>(block);
    setshapehead(copy, SHAPE_8, uint32_t(clutAt), w, h, 0, 0, 0, 0);
    // Pixels are copied in one block and the patch is placed with the given jersey's stride, which
    // relies on both pictures having the same type and width and so the same row length.
    std::memcpy(shapepixels(copy), shapepixels(given), size_t(pixelBytes));
    for (int32_t y = 0; y < FEMODEL_PATCHH; ++y)
        std::memcpy(shapepixels(copy) + (FEMODEL_PATCHY + y) * stride + FEMODEL_PATCHX,
                    patch + y * FEMODEL_PATCHW, FEMODEL_PATCHW);
    uint32_t colours[256];
    getshapepalette(given, colours);
    auto *clut = reinterpret_cast<shape *>(block + clutAt);
    setshapehead(clut, CLUT_ARGB, 0, 256, 1, 0, 0, 0, 0);
    for (int32_t i = 0; i < 256; ++i)
        putle32(shapepixels(clut) + 4 * i, colours[i]);
    shape *converted = convertshapetobpp(copy, gScreenDepth);
    // The 8-bit block is only a work copy. The converted picture goes to the caller, which must
    // purge it; SetPart takes it over.
    purgemem(block);
    return converted;
}

// Takes ownership of s and purges the picture it replaces. A body slot that pointed at the old
// picture is stale from here on until it is refitted.
void SetPart(int32_t k, shape *s) {
    if (gDef.parts[k]) purgemem(gDef.parts[k]);
    gDef.parts[k] = s;
}

// ---- posing ---------------------------------------------------------------------------------

const MotionSequence *Sequence(int32_t k) {
    // The pointer leads into the loaded motion and lasts only until the next load or free. An
    // unknown sequence gives null, and stepping then leaves the pose alone.
    const std::vector<MotionSequence> &s = gDef.motion.sequences;
    return k >= 0 && size_t(k) < s.size() ? &s[size_t(k)] : nullptr;
}

// Applies the frames after the last built one (or all from frame 0) to the joint angles.
void FEMODEL_BuildPose() {
    // Frame 0 holds whole angles and later frames hold changes, so a pose can only be reached by
    // applying every frame in order. Going from built frame 5 to 8 applies 6, 7 and 8; looping
    // from 30 back to 2 clears the angles and applies 0, 1 and 2.
    FEModelDef &d = gDef;
    const MotionSequence *seq = Sequence(d.sequence);
    if (!seq) return;
    const int32_t joints = std::min<int32_t>(seq->jointCount, kMotionMaxJoints);
    // A frame is three root values followed by three angles for each joint, hence the 3 + 3 * j
    // below.
    const int32_t count = 3 + 3 * joints;
    int32_t from = d.builtFrame + 1;
    if (d.builtSequence != d.sequence || d.frame < d.builtFrame || d.builtFrame < 0) {
        std::memset(d.angles, 0, sizeof d.angles);
        from = 0;
    }
    // When there is no new frame to apply these stay zero and the root is set from zeros, so this
    // must not be called for a frame that is already built. FEMODEL_Step and FEMODEL_Draw both
    // test for that.
    int16_t values[kMotionMaxValues] = {};
    for (int32_t f = from; f <= d.frame; ++f) {
        if (!MOTION_DecodeFrame(d.motion, *seq, f, count, values)) break;
        for (int32_t j = 0; j < joints; ++j)
            for (int32_t k = 0; k < 3; ++k) {
                const int16_t v = values[3 + 3 * j + k];
                // The sum goes through uint16_t so that it wraps like an angle: 32767 + 1 becomes
                // -32768.
                d.angles[j][k] = f == 0 ? v : int16_t(uint16_t(d.angles[j][k] + v));
            }
    }
    // The root step of the last applied frame, turned with the figure.
    int64_t x = int64_t(values[0]) * 32, z = int64_t(values[2]) * 32;
    // Only the upward part follows the height scale; the ground step keeps its length for every
    // build.
    const int64_t y = (int64_t(values[1]) * 32 * d.heightScale) >> 16;
    // The sideways step is reversed for the unmirrored hand, in keeping with the sign the joint
    // angles get from mirror.
    if (d.activeHand != 1) x = -x;
    int32_t s, c;
    isincos(1024 - d.turn, s, c);
    // A 16.16 product rounded to nearest by the added half: 32 times 32768 (one half) gives 16.
    auto mul = [](int64_t a, int32_t b) { return (a * b + 0x8000) >> 16; };
    d.root[0] = int32_t(mul(x, c) + mul(z, s));
    d.root[1] = int32_t(y);
    d.root[2] = int32_t(mul(z, c) - mul(x, s));
    d.builtSequence = d.sequence;
    d.builtFrame = d.frame;
}

// Joint transforms of the built pose, at four times field scale, the figure at the origin.
void JointTransforms(R3dTransform *out, int32_t mirror) {
    const FEModelDef &d = gDef;
    const MotionFile &m = d.motion;
    const double sigma = mirror ? 1.0 : -1.0;
    const double hs = d.heightScale / 65536.0, ws = d.widthScale / 65536.0;
    bool done[kMotionMaxJoints] = {};
    // A joint can be placed only after its parent, and the file may list a child first. With 0
    // hanging on 1 and 1 on the root 2, the passes place 2, then 1, then 0. Each useful pass
    // places at least one joint, so as many passes as joints are enough.
    for (int32_t pass = 0; pass < m.joints; ++pass) {
        bool waited = false;
        for (int32_t j = 0; j < m.joints; ++j) {
            if (done[j]) continue;
            const int32_t parent = m.parent[j];
            if (parent >= 0 && !done[parent]) {
                waited = true;
                continue;
            }
            R3dTransform &x = out[j];
            // Joint angles are absolute, not relative to the parent: the parent's matrix is never
            // multiplied in and serves only to carry the bone offset. That is why the figure's
            // turn has to be added at every joint.
            SCENE_AngleMatrix(x.m, d.angles[j][0], d.angles[j][1],
                              d.angles[j][2] + int32_t(sigma) * (1024 - d.turn), mirror);
            // Scales the matrix columns, the joint's own first axis by height and the other two by
            // width. Bone offsets go through the parent's scaled matrix, so the limbs stay joined
            // at any build.
            for (int r = 0; r < 3; ++r) {
                x.m[3 * r] *= hs;
                x.m[3 * r + 1] *= ws;
                x.m[3 * r + 2] *= ws;
            }
            if (parent < 0) {
                // Undoes the factor 32 that FEMODEL_BuildPose put on the root step.
                x.t[0] = d.root[0] / 32.0;
                x.t[1] = d.root[1] / 32.0 - 16.0;
                x.t[2] = d.root[2] / 32.0;
            } else {
                const R3dTransform &p = out[parent];
                const ShortPoint &b = m.bones[j];
                for (int r = 0; r < 3; ++r)
                    x.t[r] =
                        p.m[3 * r] * b.x + p.m[3 * r + 1] * b.y + p.m[3 * r + 2] * b.z + p.t[r];
            }
            done[j] = true;
        }
        if (!waited) break;
    }
}

// The body's vertices, run by run through their joints' transforms, then the blended ones.
void FEMODEL_PlaceBody(const MotionModel &model, const R3dTransform *joints, int32_t jointCount,
                       std::vector<R3dPoint> &out) {
    // Vertices lie in consecutive runs, one run per joint in joint order, so a running index is
    // all that ties a vertex to its joint. A joint with an empty run is passed over without moving
    // the index.
    out.assign(model.vertices.size(), R3dPoint{0, 0, 0});
    size_t next = 0;
    for (int32_t j = 0; j < int32_t(model.jointCounts.size()) && j < jointCount; ++j) {
        const int32_t n = model.jointCounts[size_t(j)];
        if (n <= 0) continue;
        R3D_TransformShortPoints(n, model.vertices.data() + next, joints[j], out.data() + next);
        next += size_t(n);
    }
    // Each blend takes the next run of influences, weighted in parts of 32768. Weights 24576 and
    // 8192 on x values 10 and 14 give 7.5 + 3.5 = 11.
    size_t pair = 0;
    for (uint16_t count : model.blendCounts) {
        R3dPoint sum{0, 0, 0};
        const MotionInfluence *in = model.influences.data() + pair;
        for (uint16_t k = 0; k < count; ++k) {
            const double w = in[k].weight / 32768.0;
            const R3dPoint &v = out[in[k].vertex];
            sum.x += v.x * w, sum.y += v.y * w, sum.z += v.z * w;
        }
        // The result replaces the first influence's vertex, which is itself a term of the sum, so
        // it can be stored only after the sum is complete. A later blend that names this vertex
        // reads the blended place.
        if (count) out[in[0].vertex] = sum;
        pair += count;
    }
}

struct Face {
    // Corners index the joined point arrays, body first and bat after. uv points into the loaded
    // motion, so a face must not outlive it. slot selects the body picture.
    int32_t corners;
    int32_t p[4];
    const uint8_t *uv;
    int32_t slot;
};

// base is where this model's points start in the joined arrays: 0 for the body, the body's point
// count for the bat. Corners are checked against the model's own count, and a face with a bad
// corner is dropped.
void AddFaces(const MotionModel &m, int32_t base, std::vector<Face> &faces) {
    const int32_t n = int32_t(m.vertices.size());
    for (const MotionTriangle &t : m.triangles) {
        if (t.p[0] >= n || t.p[1] >= n || t.p[2] >= n) continue;
        faces.push_back({3, {base + t.p[0], base + t.p[1], base + t.p[2], 0}, t.uv, t.material});
    }
    for (const MotionQuad &q : m.quads) {
        if (q.p[0] >= n || q.p[1] >= n || q.p[2] >= n || q.p[3] >= n) continue;
        faces.push_back(
            {4, {base + q.p[0], base + q.p[1], base + q.p[2], base + q.p[3]}, q.uv, q.material});
    }
}

void Paint(const std::vector<Face> &faces, const std::vector<ScreenPoint> &screen,
           const std::vector<double> &depth) {
    const int32_t n = int32_t(faces.size());
    std::vector<int32_t> keys(static_cast<size_t>(n)), order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const Face &f = faces[size_t(i)];
        double sum = 0;
        for (int32_t k = 0; k < f.corners; ++k)
            sum += depth[size_t(f.p[k])];
        // The mean rather than the sum makes triangles and quads comparable. It is clamped because
        // converting a double outside the int32_t range is undefined.
        const double key = sum / f.corners;
        keys[size_t(i)] = key > 2147483647.0    ? 2147483647
                          : key < -2147483647.0 ? -2147483647
                                                : int32_t(key);
        order[size_t(i)] = i;
    }
    // No depth test is made while drawing, so a later face simply covers an earlier one and this
    // order alone decides what appears in front.
    shellsortpairs(n, keys.data(), order.data());
    for (int32_t i = 0; i < n; ++i) {
        const Face &f = faces[size_t(order[size_t(i)])];
        if (f.slot < 0 || f.slot >= FEPART_SLOTS) continue;
        const shape *tex = gDef.bodyTexture[f.slot];
        if (!tex) continue;
        bool near = false;
        // Written as "not greater" so that a depth that is not a number also counts as near and
        // the face is skipped.
        for (int32_t k = 0; k < f.corners; ++k)
            near = near || !(depth[size_t(f.p[k])] > kNearDepth);
        if (near) continue;
        const int32_t w = shapewidth(tex), h = shapeheight(tex);
        int32_t uv[8], xy[8];
        for (int32_t k = 0; k < f.corners; ++k) {
            // Texture coordinates are bytes in 256ths of the picture, so one model fits pictures
            // of any size: u 128 on a picture 64 wide gives 32, and u 255 gives 63, still inside.
            uv[2 * k] = (f.uv[2 * k] * w) >> 8;
            uv[2 * k + 1] = (f.uv[2 * k + 1] * h) >> 8;
            xy[2 * k] = screen[size_t(f.p[k])].x;
            xy[2 * k + 1] = screen[size_t(f.p[k])].y;
        }
        drawtextri(tex, uv, xy);
        // The first call used corners 0, 1 and 2 of the quad; the second triangle takes 0, 2 and
        // 3.
        if (f.corners == 4) {
            const int32_t uv2[6] = {uv[0], uv[1], uv[4], uv[5], uv[6], uv[7]};
            const int32_t xy2[6] = {xy[0], xy[1], xy[4], xy[5], xy[6], xy[7]};
            drawtextri(tex, uv2, xy2);
        }
    }
}

// Eases in and out over 0 to 0x10000 with two parabolas: a quarter of the way gives an eighth, and
// both halves meet at 0x8000. The end value is exactly 0x10000.
int32_t Ease(int32_t b) {
    const int64_t bb = (int64_t(b) * b) >> 16;
    if (b < 0x8000) return int32_t(2 * bb);
    return int32_t(4 * int64_t(b) - 2 * bb - 0x10000);
}
// Reaches both ends exactly: e 0 gives from and e 0x10000 gives to. With e 0x4000, from 0 and to
// 512 the result is 128.
int32_t Mix(int32_t e, int32_t to, int32_t from) {
    return int32_t((int64_t(e) * to + int64_t(0x10000 - e) * from) >> 16);
}

} // namespace

// The images the lookup returns are used in place, the head bank again at every head build and the
// fonts at every lettering, so they must stay valid for as long as the figure is in use.
void FEMODEL_SetArtLookup(FEModelArtLookup lookup) {
    gArtLookup = lookup;
}

const FEModelDef &FEMODEL_Def() {
    return gDef;
}

void FEMODEL_Load() {
    // Has to come before the record is reset below, which would otherwise lose the only pointers
    // to the owned pictures. The reset also drops earlier choices, so name, number and the rest
    // are set after loading.
    FEMODEL_Free();
    FEModelDef &d = gDef;
    d = FEModelDef{};
    const char *path = LEAGUE_DataPath(kFrontendMotionLayout.name);
    d.motionImage = path ? loadfiletomem0(path, MB_LOW) : nullptr;
    if (!d.motionImage) {
        Report("Load", kFrontendMotionLayout.name);
    } else {
        const char *why = "";
        if (!MOTION_Parse(static_cast<const uint8_t *>(d.motionImage),
                          size_t(memblocksize(d.motionImage)), kFrontendMotionLayout, d.motion,
                          &why)) {
            debugprintf("FEMODEL_Load - %s: %s\n", kFrontendMotionLayout.name, why);
            // A file that doesn't parse counts as not loaded: the image and whatever was parsed of
            // it go together.
            purgemem(d.motionImage);
            d.motionImage = nullptr;
            d.motion = MotionFile{};
        }
    }
    // The lettering fonts, checked as every font is before anything reads them.
    auto font = [](const char *name, size_t *size) -> const uint8_t * {
        const uint8_t *f = gArtLookup ? gArtLookup(name, size) : nullptr;
        if (f && validatefont(reinterpret_cast<const ::font *>(f), *size, 0)) return f;
        Report("Load", name);
        return nullptr;
    };
    d.numberFont = font("ynum.ffn", &d.numberFontSize);
    d.nameFont = font("yname.ffn", &d.nameFontSize);
    size_t headSize = 0;
    d.headBank = gArtLookup ? gArtLookup("head.psh", &headSize) : nullptr;
    if (!d.headBank) Report("Load", "head.psh");
    // Drawing and posing index models and sequences by fixed numbers, the bat being model 2 and
    // idle sequence 3, so fewer than four of either refuses the figure. A missing head bank does
    // not; the figure is then drawn without a head.
    d.loaded = d.motionImage && d.numberFont && d.nameFont && d.motion.models.size() >= 4 &&
               d.motion.sequences.size() >= 4;

    ANIM_BodyBuildScale(&d.heightScale, &d.widthScale, 72, 200, -1);
    d.layout = FEMODEL_LAYOUTNORMAL;
    // Sequence 1 plays until another pose is taken. As the pose already reads idle, calling
    // FEMODEL_PoseIdle straight after loading refits the pictures but starts no sequence.
    d.sequence = 1;
    d.previousSequence = -1;
    d.loop = 1;
    d.previousFrame = -1;
    std::strcpy(d.name, "A");
    d.camera = d.cameraFrom = d.cameraTo = FEMODEL_STANDARDCAMERA;
    // Full blends mean that no camera move or turn is under way.
    d.cameraBlend = FEMODEL_ONE;
    d.turnBlend = FEMODEL_ONE;
    // -1 marks that nothing is built, so the next step or draw applies the frames from 0.
    d.builtSequence = -1;
    d.builtFrame = -1;
    d.pose = FEMODEL_POSEIDLE;
    FitByPosition();
    initreciprocals();
}

// Pictures are converted to the display depth and owned here, while the caller's originals can go.
// The jerseys are the exception: the originals are kept by pointer and read again at every new
// name or number, so the caller must keep them alive. A null array counts as every picture
// missing.
void FEMODEL_LoadParts(const shape *const parts[FEMODEL_PARTS]) {
    FEModelDef &d = gDef;
    for (int32_t k = 0; k < FEMODEL_PARTS; ++k) {
        const shape *s = parts ? parts[k] : nullptr;
        if (k >= FETEX_SJER && k <= FETEX_C2JE) {
            d.jerseys[k - FETEX_SJER] = s;
            if (s && !JerseyUsable(s))
                debugprintf("FEMODEL_LoadParts - JERSEY NOT 8-BIT OR SMALLER THAN %d x %d\n'%s'\n",
                            FEMODEL_PATCHX + FEMODEL_PATCHW, FEMODEL_PATCHY + FEMODEL_PATCHH,
                            FEMODEL_PARTTAGS[k]);
            continue;
        }
        if (!s) {
            Report("LoadParts", FEMODEL_PARTTAGS[k]);
            SetPart(k, nullptr);
            continue;
        }
        shape *c = convertshapetobpp(s, gScreenDepth);
        // Nothing is attached to the converted picture.
        if (c) c->head[1] = c->head[2] = c->head[3] = 0;
        SetPart(k, c);
    }
    // Needs the jerseys gathered by the loop above, and fills the jersey parts that the loop
    // skipped.
    FEMODEL_LetterJerseys();
    // Puts on a standard outfit whatever the choices say; the next pose call fits the chosen
    // pictures.
    SetHead(0);
    d.bodyTexture[FEPART_JERSEY] = Part(FETEX_SJER);
    d.bodyTexture[FEPART_HAND1] = Part(T_HANW);
    d.bodyTexture[FEPART_ARMS] = Part(T_ARMW);
    d.bodyTexture[FEPART_HAND2] = Part(T_HANW);
    d.bodyTexture[FEPART_LEGS] = Part(T_NLEG);
    d.bodyTexture[FEPART_SHOES] = Part(T_SHOE);
    d.bodyTexture[FEPART_HIPS] = Part(T_HIPS);
    d.bodyTexture[FEPART_CAP] = Part(T_1CAP);
    d.bodyTexture[FEPART_BAT] = Part(T_2BAT);
}

// Can be called with nothing loaded, and more than once, since each pointer is cleared after its
// purge. Clearing loaded is what stops later draws.
void FEMODEL_Free() {
    FEModelDef &d = gDef;
    for (int32_t k = 0; k < FEMODEL_PARTS; ++k)
        SetPart(k, nullptr);
    if (d.head) purgemem(d.head);
    d.head = nullptr;
    if (d.motionImage) purgemem(d.motionImage);
    d.motionImage = nullptr;
    d.motion = MotionFile{};
    std::fill(std::begin(d.bodyTexture), std::end(d.bodyTexture), nullptr);
    std::fill(std::begin(d.jerseys), std::end(d.jerseys), nullptr);
    d.loaded = 0;
}

// Paints the layers over one another, skin, hair, facial hair, then hat or helmet, into a 16-bit
// work picture and returns a copy at the display depth, which the caller owns. Null when there is
// no head bank or no memory. A missing layer is reported and left out.
shape *FEMODEL_BuildHead(int32_t variant) {
    const FEModelDef &d = gDef;
    if (!d.headBank) return nullptr;
    static const char *const kSkins[3] = {"Lskn", "Dskn", "Mskn"};
    static const char *const kHair[5] = {"blnH", "dbrH", "lbrH", "redH", "drkH"};
    static const char *const kFacial[4] = {"ful%i", "mus%i", "chn%i", "got%i"};
    const int32_t bytes =
        SHAPEHEADBYTES + shaperowbytesfor(SHAPE_16, FEMODEL_HEADW) * FEMODEL_HEADH;
    auto *block = static_cast<uint8_t *>(safereservemem("head", bytes, 0));
    if (!block) return nullptr;
    std::memset(block, 0, size_t(bytes));
    auto *picture = reinterpret_cast<shape *>(block);
    setshapehead(picture, SHAPE_16, 0, FEMODEL_HEADW, FEMODEL_HEADH, 0, 0, 0, 0);
    // The shape calls draw into the current window, so the caller's window is saved, replaced by
    // one over the work picture and put back before that window is freed.
    windowstate saved;
    savewindowstate(&saved);
    window *w = createshapewindow(picture, 0);
    if (w && setwindow(w)) {
        auto part = [&](const char *tag) {
            const shape *s = findshape(d.headBank, tag);
            if (!s) Report("BuildHead", tag);
            return s;
        };
        const int32_t skin = std::clamp(d.skin, 0, 2);
        if (const shape *s = part(kSkins[skin])) drawshapeatpos(s);
        const int32_t hair = std::clamp(d.hair, 0, 5);
        // Hair 0 adds no layer, so 1 to 5 map to table entries 0 to 4.
        if (hair > 0)
            if (const shape *s = part(kHair[hair - 1])) putshapeatpos(s);
        const int32_t c = HEAD_HairColour(hair, skin);
        const int32_t facial = std::clamp(d.facialHair, 0, 4);
        // Kind 4 means no facial hair. Otherwise the tag joins kind and colour: kind 1 with colour
        // 2 asks for "mus2".
        if (facial < 4) {
            char tag[8];
            std::snprintf(tag, sizeof tag, kFacial[facial], int(c));
            if (const shape *s = part(tag)) putshapeatpos(s);
        }
        // Variant 0 wears the hat; the batting head (1) and the position 0 head (2) both wear the
        // helmet.
        if (const shape *s = part(variant == 0 ? "hhat" : "hhel")) putshapeatpos(s);
    }
    restorewindowstate(&saved);
    if (w) freewindow(w);
    shape *head = convertshapetobpp(picture, gScreenDepth);
    purgemem(block);
    return head;
}

// Letters two copies of the back, one forwards for sjer and one mirrored for f2je, then rebuilds
// the three lettered jerseys from the kept originals.
void FEMODEL_LetterJerseys() {
    FEModelDef &d = gDef;
    // A name too wide for the back is not lettered: the last one that fitted stays there, while
    // d.name keeps the new text.
    if (NameWidth(d.name) < FEMODEL_NAMEFIT) std::memcpy(d.letteredName, d.name, sizeof d.name);
    uint8_t *plain = d.patch[0], *mirrored = d.patch[1];
    FillPatch(plain, d.jerseys[0]);
    FillPatch(mirrored, d.jerseys[3]);
    if (d.numberFont) {
        int32_t digits[2];
        const int32_t n = JERSEY_NumberDigits(d.number, digits);
        int32_t w = 0;
        for (int32_t k = 0; k < n; ++k)
            w += Advance(d.numberFont, d.numberFontSize, '0' + digits[k]);
        // Centres the text on column 22, the mirrored copy starting at the right end and running
        // left. Two digits of advance 9 give w 18, so the plain pen stands at 13 then 22 and the
        // mirrored one at 31 then 22.
        int32_t x1 = 22 - w / 2, x2 = 22 + w / 2;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t code = '0' + digits[k];
            PutGlyph(plain, d.numberFont, d.numberFontSize, code, x1, 16, 1);
            PutGlyph(mirrored, d.numberFont, d.numberFontSize, code, x2, 16, -1);
            const int32_t a = Advance(d.numberFont, d.numberFontSize, code);
            x1 += a;
            x2 -= a;
        }
    }
    if (d.nameFont) {
        const int32_t w = NameWidth(d.letteredName);
        int32_t x1 = 22 - w / 2, x2 = 22 + w / 2;
        for (const char *c = d.letteredName; *c; ++c) {
            // The blank's 4 and the letters-only rule below must match NameWidth, or the name
            // would no longer be centred.
            if (*c == ' ') {
                x1 += 4;
                x2 -= 4;
                continue;
            }
            if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'))) continue;
            const int32_t code = chartoupper(*c);
            PutGlyph(plain, d.nameFont, d.nameFontSize, code, x1, 0, 1);
            PutGlyph(mirrored, d.nameFont, d.nameFontSize, code, x2, 0, -1);
            const int32_t a = Advance(d.nameFont, d.nameFontSize, code);
            x1 += a;
            x2 -= a;
        }
    }
    SetPart(FETEX_SJER, LetteredJersey(d.jerseys[0], plain));
    SetPart(FETEX_F2JE, LetteredJersey(d.jerseys[3], mirrored));
    // c2je has one picture for both hands, so it takes the patch that suits the hand active at
    // this moment.
    SetPart(FETEX_C2JE, LetteredJersey(d.jerseys[4], d.activeHand == 1 ? mirrored : plain));
    // The body wears the new pictures.
    if (d.layout == FEMODEL_LAYOUTBAT)
        d.bodyTexture[FEPART_JERSEY] = Part(d.activeHand == 1 ? FETEX_F2JE : FETEX_SJER);
    else
        RefitJersey();
}

// ---- setters --------------------------------------------------------------------------------

void FEMODEL_SetNumber(int32_t number) {
    // An unchanged number returns early because lettering rebuilds and converts three pictures.
    if (gDef.number == number) return;
    gDef.number = number;
    FEMODEL_LetterJerseys();
}

void FEMODEL_SetName(const char *name) {
    if (!name) name = "";
    // Compares only as many characters as are stored, so an overlong name given again counts as
    // unchanged.
    if (std::strncmp(gDef.name, name, FEMODEL_NAMESIZE - 1) == 0) return;
    // The cleared array supplies the closing zero, which strncpy does not write when the name
    // fills its limit.
    std::memset(gDef.name, 0, sizeof gDef.name);
    std::strncpy(gDef.name, name, FEMODEL_NAMESIZE - 1);
    FEMODEL_LetterJerseys();
}

// Only the arms change at once. Head and hand take the new tone when the next fit reads d.skin.
void FEMODEL_SetSkinTone(int32_t tone) {
    if (gDef.skin == tone) return;
    gDef.skin = tone;
    gDef.bodyTexture[FEPART_ARMS] = Part(ArmsBySkin(tone));
}

// Only stored: it shows when the head is next built, which any pose call does, even one for the
// current pose. Facial hair works the same way.
void FEMODEL_SetHairColour(int32_t colour) {
    gDef.hair = colour;
}

void FEMODEL_SetFacialHair(int32_t kind) {
    gDef.facialHair = kind;
}

void FEMODEL_SetFieldGlove(int32_t colour) {
    if (gDef.fieldGlove == colour) return;
    gDef.fieldGlove = colour;
    // While batting, this slot holds a batting glove, so the choice waits for the next normal or
    // alternative fit.
    if (gDef.layout == FEMODEL_LAYOUTNORMAL || gDef.layout == FEMODEL_LAYOUTALT)
        gDef.bodyTexture[FEPART_HAND1] = Part(FieldGlove(colour));
}

void FEMODEL_SetBatGlove(int32_t colour) {
    if (gDef.batGlove == colour) return;
    gDef.batGlove = colour;
    if (gDef.layout == FEMODEL_LAYOUTBAT)
        gDef.bodyTexture[FEPART_HAND1] = gDef.bodyTexture[FEPART_HAND2] = Part(BatGlove(colour));
}

void FEMODEL_SetThrows(int32_t hand) {
    FEModelDef &d = gDef;
    if (d.throws == hand) return;
    d.throws = hand;
    // In the batting layout the active hand belongs to the batting side. The throwing hand then
    // takes effect when another pose starts and passes it on.
    if (d.layout == FEMODEL_LAYOUTALT || d.layout == FEMODEL_LAYOUTNORMAL) d.activeHand = hand;
    if (d.layout == FEMODEL_LAYOUTBAT || d.layout == FEMODEL_LAYOUTNORMAL) RefitJersey();
}

void FEMODEL_SetBats(int32_t side) {
    FEModelDef &d = gDef;
    if (d.bats == side) return;
    d.bats = side;
    // Side 2, the switch hitter, keeps the side he stands on; FEMODEL_Step changes it as the
    // sequence loops.
    if (d.layout == FEMODEL_LAYOUTBAT && (side == 0 || side == 1)) d.activeHand = side;
    if (d.layout == FEMODEL_LAYOUTBAT)
        d.bodyTexture[FEPART_JERSEY] = Part(d.activeHand == 1 ? FETEX_F2JE : FETEX_SJER);
    else
        RefitJersey();
}

void FEMODEL_SetPosition(int32_t code) {
    if (gDef.positionCode == code) return;
    gDef.positionCode = code;
    // In other poses the body stays as fitted, and the new position is read by the next pose call.
    if (gDef.pose == FEMODEL_POSEIDLE) FitByPosition();
}

// A throwing camera is worked out when its pose starts, so a new build changes the figure at once
// but its framing only at the next start of a throw.
void FEMODEL_SetBuild(int32_t weightPounds, int32_t heightInches) {
    ANIM_BodyBuildScale(&gDef.heightScale, &gDef.widthScale, heightInches, weightPounds, -1);
}

// Stores two words and leaves d.turn alone; the figure's turn comes from the target given to
// StartPose.
void FEMODEL_SetTurn(int32_t a, int32_t b) {
    gDef.screenWords[0] = a;
    gDef.screenWords[1] = b;
}

// ---- poses ----------------------------------------------------------------------------------

void FEMODEL_PoseIdle() {
    // The fit follows the start in each pose function, because the jersey choice reads the pose
    // and hand that StartPose has just set.
    StartPose(FEMODEL_POSEIDLE, 3, 1, gDef.throws, FEMODEL_STANDARDCAMERA, 0);
    FitByPosition();
}

void FEMODEL_PoseBatting() {
    // A switch hitter (2) starts from side 0.
    StartPose(FEMODEL_POSEBATTING, 2, 1, gDef.bats == 1 ? 1 : 0, FEMODEL_STANDARDCAMERA, 0);
    FitBatting();
}

void FEMODEL_PoseThrowWide() {
    // The throws don't loop: the figure holds the last frame until another pose starts.
    StartPose(FEMODEL_POSETHROWWIDE, 0, 0, gDef.throws, ThrowingCamera(kWideThrowDistance), 512);
    FitByPosition();
}

void FEMODEL_PoseThrowClose() {
    // The turn changes sign with the throwing hand, since the mirrored throw has to turn the other
    // way.
    StartPose(FEMODEL_POSETHROWCLOSE, 0, 0, gDef.throws, ThrowingCamera(kCloseThrowDistance),
              gDef.throws == 1 ? -100 : 100);
    FitNormalLayout();
}

// ---- stepping and drawing -------------------------------------------------------------------

int32_t FEMODEL_Step(int32_t ticks) {
    // Advances the sequence, then the camera and the turn, by the given ticks; a negative count
    // stands still. Returns 1 while the camera blend is still running.
    FEModelDef &d = gDef;
    const int32_t n = std::max(ticks, 0);
    if (const MotionSequence *seq = Sequence(d.sequence)) {
        const int64_t frames = int64_t(seq->frameCount) << 16;
        // n x 65,536 x r overflows 32 bits after a hitch of a few seconds.
        int64_t p = int64_t(d.position) + int64_t(n) * 65536 * seq->rate / 1200;
        // position is a frame number in 16.16, and a tick is worth rate / 1200 frames: rate 600
        // adds 32768, half a frame. The end can be passed only when the whole frame changes, so
        // the loop tests sit inside this check.
        if ((p >> 16) != d.frame) {
            if (d.loop) {
                if (p >= frames) {
                    if (d.pose == FEMODEL_POSEBATTING && d.bats == 2) {
                        // A switch hitter bats from the other side on every pass.
                        d.activeHand ^= 1;
                        d.bodyTexture[FEPART_JERSEY] =
                            Part(d.activeHand == 1 ? FETEX_F2JE : FETEX_SJER);
                    }
                    p %= frames;
                }
            } else if (p >= frames) {
                // Stops at the last instant of the last frame: with 40 frames, (40 << 16) - 1
                // shifts down to 39, whereas 40 would be past the end.
                p = frames - 1;
            }
        }
        d.position = uint32_t(p);
        d.frame = int32_t(p >> 16);
        if (d.frame != d.builtFrame || d.sequence != d.builtSequence) FEMODEL_BuildPose();
        d.previousFrame = d.frame;
        d.previousSequence = d.sequence;
    }

    // The camera is read from the blend before it moves on, so the first step of a move still
    // shows the old view and the exact target arrives on the step after the blend fills.
    int32_t e = Ease(d.cameraBlend);
    for (int32_t k = 0; k < 8; ++k)
        d.camera.w[k] = Mix(e, d.cameraTo.w[k], d.cameraFrom.w[k]);
    d.cameraBlend =
        int32_t(std::min<int64_t>(d.cameraBlend + int64_t(kBlendStep) * n, FEMODEL_ONE));
    e = Ease(d.turnBlend);
    d.turn = Mix(e, d.turnTarget, d.turnStart);
    d.turnBlend = int32_t(std::min<int64_t>(d.turnBlend + int64_t(kBlendStep) * n, FEMODEL_ONE));
    return d.cameraBlend < int32_t(FEMODEL_ONE) ? 1 : 0;
}

void FEMODEL_Draw(int32_t originX, int32_t originY) {
    FEModelDef &d = gDef;
    if (!d.loaded) return;
    // Covers a draw that comes before the first step.
    if (d.builtFrame < 0) FEMODEL_BuildPose();
    const MotionFile &m = d.motion;
    const MotionModel &body = m.models[size_t(d.layout)];
    const int32_t mirror = d.activeHand == 1 ? 1 : 0;
    R3dTransform joints[kMotionMaxJoints];
    JointTransforms(joints, mirror);
    // Static so that their storage is reused from frame to frame, as with the screen, depth and
    // face lists below; the function therefore can't run twice at once.
    static std::vector<R3dPoint> points, batPoints;
    FEMODEL_PlaceBody(body, joints, m.joints, points);
    const bool bat = d.layout == FEMODEL_LAYOUTBAT && m.joints > kHandJoint;
    batPoints.clear();
    if (bat) {
        // The bat in the hand: the hand joint's angles, the figure's turn.
        const MotionModel &batModel = m.models[kBatRecord];
        // The turn enters with the hand's sign, as it does for every joint.
        const int32_t turn = mirror ? 1024 - d.turn : -(1024 - d.turn);
        R3dTransform t;
        // Takes the hand's angles afresh rather than its finished matrix, which carries the height
        // and width scales: the bat keeps its own size in the hands of any build and takes only
        // its place from the joint.
        SCENE_AngleMatrix(t.m, d.angles[kHandJoint][0], d.angles[kHandJoint][1],
                          d.angles[kHandJoint][2] + turn, mirror);
        for (int r = 0; r < 3; ++r)
            t.t[r] = joints[kHandJoint].t[r];
        batPoints.resize(batModel.vertices.size());
        R3D_TransformShortPoints(int32_t(batModel.vertices.size()), batModel.vertices.data(), t,
                                 batPoints.data());
    }
    R3dView view;
    const int32_t *c = d.camera.w;
    // The 170 moves the view axis right of the middle of the 640-wide picture, to 320 + 170 = 490
    // when originX is 0, the column ThrowingCamera counts from.
    R3D_RotMatrix(&view, c[3] * kAngleUnit, c[4] * kAngleUnit, c[5] * kAngleUnit, c[0], c[1], c[2],
                  640, 480, 170 + originX, originY, c[6] * kAngleUnit, c[7] * kAngleUnit);
    static std::vector<ScreenPoint> screen;
    static std::vector<double> depth;
    // Body and bat share one set of arrays so that their faces are sorted together and the bat can
    // pass both in front of the body and behind it.
    const size_t total = points.size() + batPoints.size();
    screen.resize(total);
    depth.resize(total);
    R3D_ProjectPoints(int32_t(points.size()), points.data(), view, screen.data(), depth.data());
    if (bat)
        R3D_ProjectPoints(int32_t(batPoints.size()), batPoints.data(), view,
                          screen.data() + points.size(), depth.data() + points.size());
    static std::vector<Face> faces;
    faces.clear();
    AddFaces(body, 0, faces);
    if (bat) AddFaces(m.models[kBatRecord], int32_t(points.size()), faces);
    Paint(faces, screen, depth);
}
