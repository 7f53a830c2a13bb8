#include "mkdata/stadiumart.h"

#include "mkdata/archivewriter.h"
#include "mkdata/artpalette.h"
#include "mkdata/motiondata.h"
#include "mkdata/shapewriter.h"

#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "game/present/assetneeds.h"
#include "game/present/ground.h"
#include "game/present/markings.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

constexpr double kC = 0.707106781373095;

// A fixed-seed hash for texture grain: 0..255 from a position and a seed.
uint32_t Grain(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 255u;
}

uint32_t Scale(uint32_t rgb, double f) {
    auto C = [&](int shift) {
        return uint32_t(std::clamp(std::lround((rgb >> shift & 255) * f), 0l, 255l)) << shift;
    };
    return C(16) | C(8) | C(0);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    auto C = [&](int shift) {
        const double v = (a >> shift & 255) * (1 - t) + (b >> shift & 255) * t;
        return uint32_t(std::lround(v)) << shift;
    };
    return C(16) | C(8) | C(0);
}

// ---- the field: 70..95 -------------------------------------------------------------------

// 70..77 light grass, 78..85 dark grass, 86..93 dirt, 94 worn dirt, 95 plate white.
enum : uint8_t {
    FIELD_LIGHT = 70,
    FIELD_DARK = 78,
    FIELD_DIRT = 86,
    FIELD_WORN = 94,
    FIELD_PLATE = 95
};

std::vector<uint32_t> FieldPalette(int32_t stadium) {
    std::vector<uint32_t> p = sharedpalette();
    const double tint = 0.92 + 0.02 * (stadium % 5);
    for (int32_t i = 0; i < 8; ++i) {
        const double f = 0.86 + 0.04 * i;
        p[size_t(FIELD_LIGHT + i)] = 0xFF000000u | Scale(Mix(0x4f9a3a, 0x5aa840, tint - 0.9), f);
        p[size_t(FIELD_DARK + i)] = 0xFF000000u | Scale(0x3c7e2c, f);
        p[size_t(FIELD_DIRT + i)] = 0xFF000000u | Scale(0xb07a4a, f);
    }
    p[FIELD_WORN] = 0xFF000000u | 0x8c5e36u;
    p[FIELD_PLATE] = 0xFF000000u | 0xf0f0ec;
    return p;
}

// The grass at an absolute texel: mown stripes 16 texels wide across the line to centre
// field, repeating every 32 so the 128-texel outfield tile joins the infield picture.
uint8_t Grass(int32_t u, int32_t v, uint32_t seed) {
    const bool dark = ((u >> 4) & 1) != 0;
    const uint32_t g = Grain(uint32_t(u & 127), uint32_t(v & 127), seed);
    return uint8_t((dark ? FIELD_DARK : FIELD_LIGHT) + 2 + int32_t(g % 4) - (g > 250 ? 2 : 0));
}

uint8_t Dirt(int32_t u, int32_t v, uint32_t seed) {
    const uint32_t g = Grain(uint32_t(u), uint32_t(v), seed + 7);
    return uint8_t(FIELD_DIRT + 2 + int32_t(g % 5));
}

// The world point (field units) of an infield texel's centre.
void TexelWorld(int32_t u, int32_t v, double *x, double *z) {
    const double X = -(u + 0.5 - 512) * 3.2, Z = (v + 0.5 - 896) * 3.2;
    *x = (Z - X) * kC;
    *z = -(X + Z) * kC;
}

uint8_t FieldTexel(int32_t u, int32_t v, uint32_t seed) {
    double x, z;
    TexelWorld(u, v, &x, &z);
    const double r = std::hypot(x, z);
    const double ft = 16.0;
    // Home plate's circle, the mound, the bases' cut-outs.
    if (r < 13 * ft) return std::hypot(x, z) < 1.2 * ft ? uint8_t(FIELD_PLATE) : Dirt(u, v, seed);
    if (std::hypot(x + 685, z - 685) < 9 * ft) return Dirt(u, v, seed);
    const double bases[3][2] = {{-18, 1422}, {-1440, 1440}, {-1422, 18}};
    for (const auto &b : bases)
        if (std::hypot(x - b[0], z - b[1]) < 10 * ft) return Dirt(u, v, seed);
    const bool fair = x <= 0 && z >= 0;
    // The base paths: 6 feet wide along the lines from home to first and third, and first to
    // second to third.
    const double w = 3 * ft;
    if (std::fabs(x) < w && z > -w && z < 1440 + w) return Dirt(u, v, seed);
    if (std::fabs(z) < w && x < w && x > -1440 - w) return Dirt(u, v, seed);
    if (fair) {
        // The skin of the infield: out to the grass arc 95 feet from the rubber, outside the
        // infield grass (the diamond inside the paths).
        const double rm = std::hypot(x + 685, z - 685);
        const bool insideGrass = -x > w && z > w && -x < 1440 - w && z < 1440 - w;
        if (rm < 95 * ft && !insideGrass) return Dirt(u, v, seed);
    }
    return Grass(u, v, seed);
}

// ---- the stands: 0..69 ------------------------------------------------------------------

// 0..7 wall padding, 8..15 seats, 16..39 the crowd's shirts, 40..47 concrete, 48..55 dirt,
// 56..59 net and poles, 60..63 the board, 64..65 the foul poles, 66..67 the batter's eye,
// 68..69 dugout shade.
enum : uint8_t {
    ST_WALL = 0,
    ST_SEAT = 8,
    ST_CROWD = 16,
    ST_CONCRETE = 40,
    ST_DIRT = 48,
    ST_NET = 56,
    ST_BOARD = 60,
    ST_POLE = 64,
    ST_EYE = 66,
    ST_SHADE = 68
};

static_assert(ST_SEAT == kStandSeats && ST_CROWD == kStandShirts && ST_DIRT == kStandSkin &&
              ST_SHADE == kStandShade);
// The fans' cells are 7 high and the seat test samples a cell's rows 0, 6 and 11 (row 4 of the
// next): the concrete step is row 5, which none of them reads.
constexpr int32_t kSeatRowPitch = 7, kSeatStep = 5, kAisleLeft = 27, kAisleWidth = 10;

double LightFactor(int32_t light) {
    return light == 2 ? 0.82 : light == 7 ? 1.08 : 1.0;
}

std::vector<uint32_t> StandsPalette(const ParkDimensions &park, int32_t light) {
    std::vector<uint32_t> p = sharedpalette();
    const double f = LightFactor(light);
    auto Set = [&](int32_t i, uint32_t rgb) { p[size_t(i)] = 0xFF000000u | Scale(rgb, f); };
    for (int32_t i = 0; i < 8; ++i) {
        Set(ST_WALL + i, Scale(park.wallColour, 0.7 + 0.06 * i));
        Set(ST_SEAT + i, Scale(park.seatColour, 0.6 + 0.08 * i));
        Set(ST_CONCRETE + i, Scale(0x9a9a94, 0.6 + 0.07 * i));
        Set(ST_DIRT + i, Scale(0xa8704a, 0.8 + 0.04 * i));
    }
    static const uint32_t kShirts[24] = {
        0xe8e8e8, 0xd03030, 0x3050c0, 0xe0c040, 0x30a050, 0x202020, 0xf08030, 0x8040a0,
        0x60a0e0, 0xc0c0c0, 0x804020, 0xf0a0b0, 0x406040, 0xa02020, 0x2030a0, 0xf0e0a0,
        0x70c070, 0x505050, 0xe0e060, 0x4080a0, 0xb06030, 0xd0d0f0, 0x902060, 0x308080};
    for (int32_t i = 0; i < 24; ++i)
        Set(ST_CROWD + i, kShirts[i]);
    Set(ST_NET + 0, 0x303030);
    Set(ST_NET + 1, 0x505050);
    Set(ST_NET + 2, 0x707070);
    Set(ST_NET + 3, 0x909090);
    Set(ST_BOARD + 0, 0x101010);
    Set(ST_BOARD + 1, 0x2a2a2a);
    Set(ST_BOARD + 2, 0xe0e0e0);
    Set(ST_BOARD + 3, 0x1a3a1a);
    Set(ST_POLE + 0, 0xf0d020);
    Set(ST_POLE + 1, 0xb09810);
    Set(ST_EYE + 0, 0x12301a);
    Set(ST_EYE + 1, 0x1c4026);
    Set(ST_SHADE + 0, 0x1a1a1a);
    Set(ST_SHADE + 1, 0x303030);
    return p;
}

struct Picture {
    int32_t w, h;
    std::vector<uint32_t> px;
    Picture(int32_t width, int32_t height, uint32_t fill = 0)
        : w(width), h(height), px(size_t(width * height), fill) {}
    uint32_t &at(int32_t x, int32_t y) { return px[size_t(y * w + x)]; }
    void rect(int32_t x, int32_t y, int32_t rw, int32_t rh, uint32_t v) {
        for (int32_t j = std::max(y, 0); j < std::min(y + rh, h); ++j)
            for (int32_t i = std::max(x, 0); i < std::min(x + rw, w); ++i)
                at(i, j) = v;
    }
};

ShapeEntry Entry(const std::string &tag, const Picture &p, const std::vector<uint32_t> *clut) {
    ShapeEntry e{tag, {makeshapeimage(SHAPE_8, p.w, p.h, p.px)}};
    if (clut) e.records.push_back(makeclutrecord(CLUT_ARGB, *clut));
    return e;
}

Picture WallTexture(uint32_t seed) {
    Picture p(64, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x)
            p.at(x, y) = ST_WALL + 3 + Grain(uint32_t(x), uint32_t(y), seed) % 3;
    p.rect(0, 0, 64, 2, ST_WALL + 7);    // the padding's top cap
    for (int32_t x = 0; x < 64; x += 16) // seams between pads
        p.rect(x, 0, 1, 32, ST_WALL + 1);
    return p;
}

// Rows of seats, some taken by spectators in bright shirts.
// Seat rows 7 pixels apart (six of seat, a step of grey concrete) and a grey aisle down the middle:
// the crowd's cells are 5 x 7, so the painted fans sit on the rows and walk down the aisle.
Picture SeatTexture(uint32_t seed) {
    Picture p(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t row = y % kSeatRowPitch;
            uint32_t v = row == kSeatStep ? ST_CONCRETE + 2 : ST_SEAT + 3 + (row < 3 ? 2 : 0);
            if (x >= kAisleLeft && x < kAisleLeft + kAisleWidth)
                v = ST_CONCRETE + 3 + Grain(uint32_t(x), uint32_t(y), seed) % 2;
            p.at(x, y) = v;
        }
    return p;
}

Picture NetTexture() {
    Picture p(32, 32, PAL_KEY);
    for (int32_t i = 0; i < 32; i += 4) {
        p.rect(i, 0, 1, 32, ST_NET + 1);
        p.rect(0, i, 32, 1, ST_NET + 1);
    }
    return p;
}

Picture MoundTexture() {
    Picture p(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            p.at(x, y) = ST_DIRT + 2 + Grain(uint32_t(x), uint32_t(y), 99) % 4;
    p.rect(12, 15, 8, 2, PAL_WHITE); // the rubber
    return p;
}

// The line-score board: a black face with a frame, the inning numbers above the columns and
// the R H E heads; the digit cells are left black for the game's digits.
Picture BoardTexture(const uint8_t *layout) {
    Picture p(kBoardPixelsWide, kBoardPixelsHigh, ST_BOARD + 0);
    p.rect(0, 0, p.w, 3, ST_BOARD + 1);
    p.rect(0, p.h - 3, p.w, 3, ST_BOARD + 1);
    p.rect(0, 0, 3, p.h, ST_BOARD + 1);
    p.rect(p.w - 3, 0, 3, p.h, ST_BOARD + 1);
    if (!layout || !layout[1]) return p;
    // A small white tick above every column, and a rule between the two team rows.
    const int32_t head = std::max(4, int32_t(layout[5]) - 5);
    for (int32_t c = 0; c < 9; ++c)
        p.rect(layout[0] + c * layout[1] + 2, head, 3, 2, ST_BOARD + 2);
    for (int32_t t = 0; t < 3; ++t)
        p.rect(layout[2 + t] - 4, head, 6, 2, ST_BOARD + 2);
    return p;
}

} // namespace

std::vector<uint8_t> texturelist(const std::vector<TextureSpec> &entries) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u16le(uint16_t(entries.size()));
    for (const TextureSpec &e : entries)
        w.u16le(uint16_t(e.kind));
    for (int shift : {16, 8, 0})
        for (const TextureSpec &e : entries)
            w.u16le(uint16_t(e.colour >> shift & 255));
    for (const TextureSpec &e : entries) {
        std::string tag = e.tag;
        tag.resize(4, ' ');
        for (char c : tag)
            w.u8(uint8_t(c));
    }
    for (const TextureSpec &e : entries)
        w.u16le(uint16_t(e.link));
    return out;
}

std::vector<TextureSpec> parktextures(const ParkDimensions &park) {
    std::vector<TextureSpec> t(PARKTEX_COUNT);
    auto Set = [&](ParkTexture slot, int16_t kind, uint32_t colour, const char *tag) {
        t[size_t(slot)] = TextureSpec{kind, colour, tag, int16_t(slot)};
    };
    Set(PARKTEX_HIDDEN, 3, 0, "");
    Set(PARKTEX_WALL, 1, park.wallColour, "wall");
    Set(PARKTEX_SEATS, 1, park.seatColour, "seat");
    Set(PARKTEX_FACADE, 0, 0x8a8a84, "");
    Set(PARKTEX_ROOF, 0, 0x6c6c66, "");
    Set(PARKTEX_NET, 2, 0x505050, "net ");
    Set(PARKTEX_DUGOUT, 0, 0x1a1a1a, "");
    Set(PARKTEX_POLE, 0, 0xf0d020, "");
    Set(PARKTEX_EYE, 0, 0x12301a, "");
    Set(PARKTEX_BOARD, park.board ? 1 : 3, 0x101010, park.board ? "lscr" : "");
    return t;
}

std::vector<TextureSpec> moundtextures() {
    return {TextureSpec{1, 0xa8704a, "mdrt", 0}};
}

std::vector<uint8_t> fieldbank(int32_t stadium) {
    const std::vector<uint32_t> palette = FieldPalette(stadium);
    const uint32_t seed = uint32_t(ENV_ParkOf(stadium)) + 17;
    Picture infl(1024, 1024), outf(128, 128);
    for (int32_t v = 0; v < 1024; ++v)
        for (int32_t u = 0; u < 1024; ++u)
            infl.at(u, v) = FieldTexel(u, v, seed);
    for (int32_t v = 0; v < 128; ++v)
        for (int32_t u = 0; u < 128; ++u)
            outf.at(u, v) = Grass(u, v, seed);
    return writeshapebank({Entry("infl", infl, &palette), Entry("outf", outf, &palette)});
}

std::vector<uint8_t> standsbank(int32_t stadium, const ParkDimensions &park, int32_t light) {
    const std::vector<uint32_t> palette = StandsPalette(park, light);
    const uint32_t seed = uint32_t(ENV_ParkOf(stadium)) * 31 + 5;
    std::vector<ShapeEntry> shapes = {
        Entry("wall", WallTexture(seed), &palette), Entry("seat", SeatTexture(seed), &palette),
        Entry("net ", NetTexture(), &palette), Entry("mdrt", MoundTexture(), &palette)};
    if (park.board) {
        shapes.push_back(Entry("lscr", BoardTexture(DISPLAY_BoardLayout(stadium)), &palette));
    }
    return writeshapebank(shapes);
}

namespace {

// The runner insets' cameras: heading, pitch, eye x, y, z, horizontal view angle.
constexpr int32_t kInsetCameras[5][6] = {{8000, 63872, 1050, 330, 130, 4945},
                                         {41024, 64384, -1408, 253, 2600, 4945},
                                         {48768, 58816, -2067, 532, 1316, 9631},
                                         {9600, 64704, 52, 192, -944, 5009},
                                         {41024, 64128, -2366, 256, 1092, 5185}};
constexpr const char *kInsetTags[5] = {"001i", "001o", "002o", "003o", "003i"};
constexpr int32_t kInsetWide = 128, kInsetHigh = 96;

// The game's base painter while the inset pictures are made: the bag's model from the motion
// data and a chalk-white picture under the shared art's "base", put back afterwards.
class BagPainter {
public:
    BagPainter() {
        kept_ = std::move(gMotion);
        gMotion = MotionFile{};
        gMotion.models.resize(kBaseModel + 1);
        gMotion.models[kBaseModel] = BuildBaseModel();
        bank_ = writeshapebank({Entry("base", Picture(16, 16, kChalkWhite), nullptr)});
        for (int32_t n = 0; n < kInGameArtTags; ++n)
            if (std::strcmp(kInGameTags[n], "base") == 0) entry_ = n;
        if (entry_ < 0) return;
        saved_ = InGameShapeTable[entry_];
        InGameShape &e = InGameShapeTable[entry_];
        e.source = ART_INGAME;
        std::memset(e.tag, 0, sizeof e.tag);
        std::memcpy(e.tag, "base", 4);
        e.image = locateshape(bank_.data(), "base");
    }
    ~BagPainter() {
        if (entry_ >= 0) InGameShapeTable[entry_] = saved_;
        gMotion = std::move(kept_);
    }
    BagPainter(const BagPainter &) = delete;
    BagPainter &operator=(const BagPainter &) = delete;

private:
    static constexpr size_t kBaseModel = 19; // the motion data's base
    MotionFile kept_;
    std::vector<uint8_t> bank_;
    int32_t entry_ = -1;
    InGameShape saved_{};
};

// The five inset backgrounds of a park: the ground, the chalk and the bags as the game paints
// them from each inset's camera on a 640 x 480 screen, the middle of it (what the inset shows).
std::vector<ShapeEntry> InsetPictures(int32_t stadium, const std::vector<uint8_t> &field) {
    const BagPainter bags;
    std::vector<uint32_t> palette = FieldPalette(stadium);
    palette[181] = 0xFFFFFFFFu; // the chalk
    const std::vector<uint8_t> object = parkobject(parkdimensions(stadium));
    OBJ3D_BuildObject(object.data(), object.size(), "park", nullptr);
    GROUND_SetFieldShapes(field.data());
    setpalette(0, 256, palette.data());
    updateinversetable();
    GROUND_SetSkyColour(FIELD_DARK + 3);
    const StadiumEnv *env = gMatch.stadiumEnv;
    gMatch.stadiumEnv = &ENV_Record(stadium);
    const int32_t savedW = gScreenWidth, savedH = gScreenHeight;
    gScreenWidth = 640;
    gScreenHeight = 480;
    window *screen = createwindowptr(640, 480, 8, 0);
    windowstate saved;
    savewindowstate(&saved);
    setwindow(screen);
    std::vector<ShapeEntry> shapes;
    for (int32_t n = 0; n < 5; ++n) {
        // The cameras in the order of the tags: 001i camera 0, 001o 1, 002o 2, 003o 4, 003i 3.
        static const int32_t kCameraOf[5] = {0, 1, 2, 4, 3};
        const int32_t *c = kInsetCameras[kCameraOf[n]];
        const int32_t vertical = ((c[5] >> 1) * 25116) >> 14;
        const int32_t camera[7] = {c[0], c[1], c[2], c[3], c[4], c[5], vertical};
        R3dView view;
        R3D_RotMatrix(&view, c[1] * kR3dAngleUnit, c[0] * kR3dAngleUnit, 0, c[2], c[3], c[4], 640,
                      480, 0, 0, c[5] * kR3dAngleUnit, vertical * kR3dAngleUnit);
        fillrect(0, 0, 640, 480, FIELD_DARK + 3);
        GROUND_Draw(view, camera);
        DISPLAY_DrawFieldMarkings(view);
        Picture p(kInsetWide, kInsetHigh);
        for (int32_t y = 0; y < kInsetHigh; ++y)
            for (int32_t x = 0; x < kInsetWide; ++x)
                p.at(x, y) = readpixel(320 - kInsetWide / 2 + x, 240 - kInsetHigh / 2 + y);
        shapes.push_back(Entry(kInsetTags[n], p, &palette));
    }
    restorewindowstate(&saved);
    freewindow(screen);
    gScreenWidth = savedW;
    gScreenHeight = savedH;
    gMatch.stadiumEnv = env;
    WALL_Clear();
    return shapes;
}

// The inset banks of the parks whose field pictures parkart has just made (the same park's
// insets need the same pictures), by park.
std::map<int32_t, std::vector<uint8_t>> gInsetBanks;

std::vector<uint8_t> InsetBank(int32_t stadium, const std::vector<uint8_t> &field) {
    const bool ownMemory = !lowmemadr;
    if (ownMemory && initmemmansize(400, 8 << 20) <= 0) return {};
    const bool ownRows = !rowtbl;
    if (ownRows) initrow();
    std::vector<uint8_t> bank = writeshapebank(InsetPictures(stadium, field));
    freeinversetable(); // built over the insets' palette
    if (ownRows) freerowtable();
    if (ownMemory) restorememman();
    return bank;
}

} // namespace

bool parkart(int32_t stadium, const ParkDimensions &park, std::vector<ParkEntry> &out,
             std::string &error) {
    const std::string tag = ENV_Record(stadium).tag;
    out.push_back({tag + ".3tx", texturelist(parktextures(park))});
    out.push_back({"mound.3tx", texturelist(moundtextures())});
    out.push_back({tag + "f.fsh", fieldbank(stadium)});
    gInsetBanks[ENV_ParkOf(stadium)] = InsetBank(stadium, out.back().data);
    std::string why = checkpaletterange(out.back().data, kFieldRange, false);
    for (int32_t light : {1, 2, 7}) {
        out.push_back({tag + std::to_string(light) + ".fsh", standsbank(stadium, park, light)});
        if (why.empty()) why = checkpaletterange(out.back().data, kStadiumRange, false);
    }
    if (!why.empty()) error = tag + ": " + why;
    return why.empty();
}

bool writeparkset(const std::string &stadiumFolder, std::string &error) {
    return writeparks(stadiumFolder, error, parkart) && writeinsets(stadiumFolder, error);
}

bool writeinsets(const std::string &stadiumFolder, std::string &error) {
    bool ok = true;
    for (int32_t stadium = 0; ok && stadium < kStadiums; ++stadium) {
        const auto made = gInsetBanks.find(ENV_ParkOf(stadium));
        const std::vector<uint8_t> bank =
            made != gInsetBanks.end() ? made->second : InsetBank(stadium, fieldbank(stadium));
        if (bank.empty()) {
            error = "no memory for the inset pictures";
            return false;
        }
        const std::string why = checkpaletterange(bank, kFieldRange, false, kChalkWhite);
        char name[32];
        std::snprintf(name, sizeof name, "/zstad%02d.fsh", int(stadium));
        if (!why.empty()) {
            error = std::string(name + 1) + ": " + why;
            ok = false;
        } else {
            ok = writedatafile(stadiumFolder + name, bank, DataKind::raw, error);
        }
    }
    gInsetBanks.clear();
    return ok;
}

bool writeskies(const std::string &dataFolder, std::string &error) {
    const std::vector<uint32_t> palette = sharedpalette();
    struct Sky {
        const char *file;
        uint8_t back, light, shade;
        int32_t kind; // 0 stars, 1 dusk clouds, 2 cumulus, 3 overcast
    };
    const Sky skies[4] = {{"wbackstr.fsh", PAL_NIGHT, PAL_WHITE, PAL_LIGHTGREY, 0},
                          {"wbackdrk.fsh", PAL_NIGHT, PAL_GREY, PAL_NAVY, 1},
                          {"wbackcld.fsh", PAL_DAY, PAL_WHITE, PAL_LIGHTGREY, 2},
                          {"wbackgry.fsh", PAL_OVERCAST, PAL_LIGHTGREY, PAL_GREY, 3}};
    for (const Sky &s : skies) {
        std::vector<ShapeEntry> shapes;
        for (int32_t n = 0; n < 4; ++n) {
            Picture p(124, 63, s.back);
            for (int32_t y = 0; y < 63; ++y)
                for (int32_t x = 0; x < 124; ++x) {
                    const uint32_t g = Grain(uint32_t(x), uint32_t(y), uint32_t(n * 7 + s.kind));
                    if (s.kind == 0) {
                        if (g == 7 && Grain(uint32_t(y), uint32_t(x), 3) < 40) p.at(x, y) = s.light;
                        continue;
                    }
                    // Puffs: a few soft blobs a picture, wrapping at the edges.
                    double d = 1e9;
                    for (int32_t b = 0; b < 3; ++b) {
                        const double bx = 20 + 40 * b + n * 9 % 30, by = 25 + (b * 13 + n * 7) % 20;
                        d = std::min(d, std::hypot((x - bx) / 1.8, y - by));
                    }
                    if (d < 12 + (g % 4)) p.at(x, y) = d < 8 ? s.light : s.shade;
                }
            char tag[8];
            std::snprintf(tag, sizeof tag, "wbc%d", int(n + 1));
            shapes.push_back(Entry(tag, p, n == 0 ? &palette : nullptr));
        }
        const std::vector<uint8_t> bank = writeshapebank(shapes);
        const std::string why = checkpaletterange(bank, PaletteRange{96, 99}, false);
        if (!why.empty()) {
            error = std::string(s.file) + ": " + why;
            return false;
        }
        if (!writedatafile(dataFolder + "/" + s.file, bank, DataKind::raw, error)) return false;
    }
    return true;
}

// ---- the crowd -------------------------------------------------------------------------------

namespace {

constexpr const char *kFanKinds[12] = {"cf", "cz", "dz", "ef", "es", "ff",
                                       "if", "jf", "kf", "lf", "mf", "nf"};

// One fan, 8 x 12, in the stands' colours (255 clear): a head of skin (with a cap for some
// kinds), a shirt, arms by the frame: 0 seated, 1 leaning, 2 and 3 clapping, 4 rising,
// 5 standing, 6 arms up.
Picture Fan(int32_t kind, int32_t frame) {
    Picture p(8, 12, PAL_KEY);
    const uint32_t shirt = ST_CROWD + uint32_t(kind * 7 + 3) % 24;
    const uint32_t skin = ST_DIRT + uint32_t(kind % 4) * 2;
    const uint32_t cap = kind % 3 == 0 ? ST_CROWD + uint32_t(kind * 5 + 11) % 24 : ST_SHADE + 1;
    const int32_t lift = frame == 4 ? 2 : frame >= 5 ? 3 : 0; // rising and standing
    const int32_t lean = frame == 1 ? 1 : 0;
    const int32_t top = 4 - lift;
    p.rect(3 + lean, top, 3, 3, skin); // the head
    p.rect(3 + lean, top, 3, 1, cap);  // hair or cap
    p.rect(2, top + 3, 5, 5, shirt);   // the body
    switch (frame) {
    case 2: p.rect(3, top + 4, 3, 1, skin); break; // hands together
    case 3: p.rect(1, top + 4, 1, 1, skin), p.rect(7, top + 4, 1, 1, skin); break;
    case 6:
        p.rect(1, std::max(top - 3, 0), 1, 4, skin), p.rect(7, std::max(top - 3, 0), 1, 4, skin);
        break;
    default: p.rect(1, top + 4, 1, 3, shirt), p.rect(7, top + 4, 1, 3, shirt); break;
    }
    return p;
}

// A camera flash: a white star at head height, bright then fading.
Picture Flash(int32_t n) {
    Picture p(8, 12, PAL_KEY);
    const int32_t r = 3 - n;
    p.rect(4 - r, 5, 2 * r, 1, PAL_WHITE);
    p.rect(4, 5 - r, 1, 2 * r, PAL_WHITE);
    if (n == 0) p.rect(3, 4, 3, 3, PAL_WHITE);
    return p;
}

} // namespace

std::vector<ShapeEntry> crowdsprites() {
    std::vector<ShapeEntry> shapes;
    char tag[16];
    for (int32_t k = 0; k < 12; ++k)
        for (int32_t f = 0; f < 7; ++f) {
            std::snprintf(tag, sizeof tag, "%s%02d", kFanKinds[k], int(f + 1));
            shapes.push_back(Entry(tag, Fan(k, f), nullptr));
        }
    return shapes;
}

std::vector<ShapeEntry> flashsprites() {
    std::vector<ShapeEntry> shapes;
    char tag[16];
    for (int32_t f = 0; f < 3; ++f) {
        std::snprintf(tag, sizeof tag, "fl%02d", int(f + 1));
        shapes.push_back(Entry(tag, Flash(f), nullptr));
    }
    return shapes;
}

// One record a park slot: a single section over the whole seat texture, little-endian.
std::vector<uint8_t> crowdinfo() {
    std::vector<uint8_t> out(36 * 116, 0);
    for (size_t i = 0; i < 36; ++i) {
        uint8_t *r = out.data() + i * 116;
        putle32(r, 1);
        putle32(r + 4, 0);  // left
        putle32(r + 8, 0);  // right margin
        putle32(r + 12, 0); // top
        putle32(r + 16, 0); // bottom margin
        std::memcpy(r + 24, "seat", 4);
    }
    return out;
}

bool writecrowd(const std::string &dataFolder, std::string &error) {
    return writedatafile(dataFolder + "/uprc.fsh", writeshapebank(crowdsprites()), DataKind::raw,
                         error) &&
           writedatafile(dataFolder + "/flash.fsh", writeshapebank(flashsprites()), DataKind::raw,
                         error) &&
           writedatafile(dataFolder + "/crowdinf.dat", crowdinfo(), DataKind::raw, error);
}
