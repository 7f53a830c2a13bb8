#include "mkdata/figureparts.h"

#include "lib/gfx/shape.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kSkins[FIGPART_SKINS] = {0xF1C6A0, 0x6B4226, 0xC08A5B}; // light, dark, medium
constexpr uint32_t kHairs[FIGPART_HAIRS] = {0, 0xE8C86A, 0x4A2C17, 0x8C5A2B, 0xB5431E, 0x1B1B1B};
constexpr uint32_t kUniform = 0xF4F4F0, kTrim = 0x1E3A6E, kPatch = 0xFFFFFF, kLeather = 0x8B5A2B;
constexpr uint32_t kGrey = 0x9E9E9E, kDark = 0x263238;

uint32_t shade(uint32_t c, double f) {
    auto ch = [&](int shift) {
        return uint32_t(std::clamp(double((c >> shift) & 255) * f, 0.0, 255.0)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

ArtCanvas keyed(int32_t w, int32_t h) {
    ArtCanvas c(w, h, 0);
    c.setkeyed(true);
    return c;
}

// One head in a 32 x 32 cell at (x, y).
void head(ArtCanvas &c, int32_t x, int32_t y, uint32_t skin, int32_t hair, int32_t facial) {
    const double cx = x + 16, cy = y + 17;
    c.disc(cx, cy, 11, skin);
    c.disc(cx - 11, cy, 2.5, shade(skin, 0.9)); // ears
    c.disc(cx + 11, cy, 2.5, shade(skin, 0.9));
    if (hair > 0) {
        const uint32_t h = kHairs[hair];
        c.polygon({{cx - 11, cy - 3},
                   {cx - 9, cy - 10},
                   {cx, cy - 13},
                   {cx + 9, cy - 10},
                   {cx + 11, cy - 3},
                   {cx + 7, cy - 7},
                   {cx - 7, cy - 7}},
                  h);
    }
    c.disc(cx - 4, cy - 1, 1.4, kDark); // eyes
    c.disc(cx + 4, cy - 1, 1.4, kDark);
    const uint32_t beard = hair > 0 ? shade(kHairs[hair], 0.85) : 0x3A2A1A;
    switch (facial) {
    case 0: // beard
        c.polygon({{cx - 10, cy + 2},
                   {cx + 10, cy + 2},
                   {cx + 7, cy + 10},
                   {cx, cy + 12},
                   {cx - 7, cy + 10}},
                  beard);
        c.line(cx - 3, cy + 6, cx + 3, cy + 6, 1.2, shade(skin, 0.6));
        break;
    case 1: c.line(cx - 5, cy + 4, cx + 5, cy + 4, 2, beard); break; // moustache
    case 2: c.disc(cx, cy + 10, 2.5, beard); break;                  // chin goatee
    case 3:                                                          // full goatee
        c.line(cx - 5, cy + 4, cx + 5, cy + 4, 2, beard);
        c.polygon({{cx - 4, cy + 5}, {cx + 4, cy + 5}, {cx + 3, cy + 11}, {cx - 3, cy + 11}},
                  beard);
        break;
    default: break;
    }
    if (facial != 0 && facial != 3) c.line(cx - 3, cy + 6, cx + 3, cy + 6, 1.2, shade(skin, 0.6));
}

ArtCanvas headsheet() {
    ArtCanvas c = keyed(FIGPART_HEADCELL * FIGPART_HAIRS,
                        FIGPART_HEADCELL * FIGPART_SKINS * FIGPART_FACIALHAIRS);
    for (int32_t skin = 0; skin < FIGPART_SKINS; ++skin)
        for (int32_t facial = 0; facial < FIGPART_FACIALHAIRS; ++facial)
            for (int32_t hair = 0; hair < FIGPART_HAIRS; ++hair)
                head(c, hair * FIGPART_HEADCELL,
                     (skin * FIGPART_FACIALHAIRS + facial) * FIGPART_HEADCELL, kSkins[skin], hair,
                     facial);
    return c;
}

ArtCanvas helmet(bool catcher) {
    ArtCanvas c = keyed(32, 32);
    if (catcher) {
        c.disc(16, 16, 13, kDark);
        for (int32_t x = 8; x <= 24; x += 4)
            c.line(x, 6, x, 26, 1.5, kGrey);
        for (int32_t y = 10; y <= 22; y += 6)
            c.line(5, y, 27, y, 1.5, kGrey);
    } else {
        c.disc(16, 18, 13, kTrim);
        c.rect(3, 18, 26, 14, 0);
        c.polygon({{16, 16}, {31, 16}, {31, 19}, {16, 19}}, shade(kTrim, 0.7)); // the bill
        c.disc(9, 20, 4, shade(kTrim, 0.8));                                    // the ear flap
    }
    return c;
}

ArtCanvas arm(uint32_t skin) {
    ArtCanvas c = keyed(64, 32);
    c.rect(0, 6, 22, 20, kUniform); // the sleeve
    c.rect(0, 6, 22, 3, kTrim);
    c.line(22, 16, 62, 16, 14, skin);
    return c;
}

ArtCanvas hips() {
    ArtCanvas c = keyed(64, 32);
    c.rect(2, 0, 60, 32, kUniform);
    c.rect(2, 2, 60, 5, kDark); // the belt
    c.rect(28, 2, 8, 5, kGrey);
    return c;
}

ArtCanvas jersey(int kind) {
    // The shirt runs once round the body: the front's middle at a quarter of the width, the
    // back's at three quarters, the collar at the top row and the hem at the bottom. The back
    // keeps the lettering patch plain. 0 and 3 plain, 1 the same, 2 and 4 the catcher's.
    ArtCanvas c(FIGPART_JERSEYW, FIGPART_JERSEYH, kUniform);
    const int32_t w = FIGPART_JERSEYW, h = FIGPART_JERSEYH;
    c.rect(0, 0, w, 4, kTrim);              // collar
    c.rect(0, h - 6, w, 6, kTrim);          // hem
    c.rect(w / 4 - 1, 4, 3, h - 10, kTrim); // placket
    c.rect(w / 4 - 30, 22, 24, 10, kTrim);  // the chest's wordmark
    c.rect(w / 4 + 8, 22, 24, 10, kTrim);
    c.rect(0, 4, 6, h - 10, kGrey); // the side seams
    c.rect(w / 2 - 3, 4, 6, h - 10, kGrey);
    c.rect(w - 6, 4, 6, h - 10, kGrey);
    if (kind == 2 || kind == 4) c.rect(w / 4 - 36, 8, 72, h - 16, kDark); // chest protector
    return c;
}

ArtCanvas legs(bool catcher) {
    ArtCanvas c = keyed(64, 64);
    c.rect(6, 0, 22, 64, kUniform);
    c.rect(36, 0, 22, 64, kUniform);
    c.rect(6, 40, 22, 24, kTrim); // socks
    c.rect(36, 40, 22, 24, kTrim);
    if (catcher) {
        c.rect(4, 30, 26, 34, kDark); // shin guards
        c.rect(34, 30, 26, 34, kDark);
    }
    return c;
}

ArtCanvas glove(uint32_t colour, bool mitt) {
    ArtCanvas c = keyed(32, 32);
    if (mitt) {
        c.disc(16, 16, 14, colour);
        c.ring(16, 16, 9, 2, shade(colour, 0.7));
    } else {
        c.polygon({{6, 30}, {4, 12}, {8, 4}, {14, 2}, {20, 4}, {26, 6}, {28, 14}, {24, 30}},
                  colour);
        for (int32_t x = 10; x <= 22; x += 6)
            c.line(x, 4, x, 14, 1.2, shade(colour, 0.7));
    }
    return c;
}

ArtCanvas battingglove(uint32_t colour) {
    ArtCanvas c = keyed(32, 32);
    c.rect(8, 12, 16, 16, colour);
    for (int32_t k = 0; k < 4; ++k)
        c.rect(8 + 4 * k, 2, 3, 12, colour);
    c.rect(8, 24, 16, 4, shade(colour, 0.7)); // the strap
    return c;
}

ArtCanvas cap(bool side) {
    ArtCanvas c = keyed(32, 32);
    c.disc(16, 20, 12, kTrim);
    c.rect(2, 20, 28, 12, 0);
    if (side)
        c.polygon({{16, 18}, {31, 19}, {31, 22}, {16, 21}}, shade(kTrim, 0.7));
    else
        c.polygon({{5, 19}, {27, 19}, {24, 24}, {8, 24}}, shade(kTrim, 0.7));
    c.disc(16, 9, 1.5, kPatch);
    return c;
}

ArtCanvas shoe() {
    ArtCanvas c = keyed(32, 16);
    c.polygon({{2, 4}, {18, 2}, {30, 8}, {30, 13}, {2, 13}}, kDark);
    c.rect(2, 12, 28, 3, kGrey); // the sole and spikes
    return c;
}

ArtCanvas bat(uint32_t colour) {
    ArtCanvas c = keyed(64, 16);
    c.line(4, 8, 30, 8, 3, colour);
    c.line(30, 8, 60, 8, 7, colour);
    c.disc(3, 8, 3, colour); // the knob
    return c;
}

ArtCanvas hand(uint32_t skin) {
    ArtCanvas c = keyed(32, 32);
    c.disc(14, 18, 9, skin);
    c.line(22, 14, 28, 8, 4, skin); // the thumb
    return c;
}

// The picture as 8 bits with its own colour table (the colours it uses, in order of first use;
// 255 the key).
ShapeEntry indexed(const std::string &tag, const ArtCanvas &c) {
    std::vector<uint32_t> colours, pixels;
    for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x) {
            const uint32_t rgb = c.at(x, y) & 0xFFFFFF;
            auto it = std::find(colours.begin(), colours.end(), rgb);
            if (it == colours.end() && colours.size() < FIGPART_ARTCOLOURS) {
                colours.push_back(rgb);
                it = colours.end() - 1;
            }
            pixels.push_back(it == colours.end() ? 0 : uint32_t(it - colours.begin()));
        }
    std::vector<uint32_t> argb(256, 0);
    for (size_t i = 0; i < colours.size(); ++i)
        argb[i] = 0xFF000000u | colours[i];
    // 240 + v: the lettering's ink at coverage v of 15, over the shirt's colour.
    for (uint32_t v = 0; v < 16; ++v) {
        auto mix = [&](int shift) {
            const uint32_t a = (kUniform >> shift) & 255, b = (FIGPART_LETTERING >> shift) & 255;
            return ((a * (15 - v) + b * v + 7) / 15) << shift;
        };
        argb[240 + v] = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
    return {
        tag,
        {makeshapeimage(SHAPE_8, c.width(), c.height(), pixels), makeclutrecord(CLUT_ARGB, argb)}};
}

// The head parts: 64 x 55, wrapped round the head model as the in-game heads are (x from the
// left side round the face, its middle at a quarter of the width, and the back at three
// quarters; y from the neck, row 0, up to the brow).
constexpr int32_t kHeadW = 64, kHeadH = 55, kFace = kHeadW / 4;
constexpr uint32_t kFeSkins[3] = {0xF1C6A0, 0x6B4226, 0xC08A5B}; // light, dark, medium
constexpr uint32_t kFeHair[5] = {0xE8C86A, 0x4A2C17, 0x8C5A2B, 0xB5431E, 0x1B1B1B};

ShapeEntry headpart(const std::string &tag, const ArtCanvas &c) {
    return {tag, {c.shape()}};
}

ArtCanvas skinpart(int32_t k) {
    const uint32_t skin = kFeSkins[k];
    ArtCanvas c(kHeadW, kHeadH, skin);
    c.rect(kFace - 8, 38, 4, 4, kDark); // the eyes, below the brow
    c.rect(kFace + 4, 38, 4, 4, kDark);
    c.rect(kFace - 9, 43, 7, 2, shade(skin, 0.6)); // the brows
    c.rect(kFace + 3, 43, 7, 2, shade(skin, 0.6));
    c.rect(kFace - 2, 28, 4, 8, shade(skin, 0.8));    // the nose
    c.rect(kFace - 6, 19, 12, 3, 0x8E3A3A);           // the mouth
    c.rect(kFace + 15, 26, 4, 12, shade(skin, 0.85)); // the ears
    c.rect(kFace + 45, 26, 4, 12, shade(skin, 0.85));
    return c;
}

} // namespace

std::vector<ShapeEntry> FIGPART_Bank() {
    std::vector<ShapeEntry> bank;
    for (const char *t : FIGPART_TAGS) {
        const std::string tag(t);
        const bool jersey =
            tag == "sjer" || tag == "fjer" || tag == "cjer" || tag == "f2je" || tag == "c2je";
        if (jersey)
            bank.push_back(indexed(tag, FIGPART_Paint(tag)));
        else
            bank.push_back({tag, {FIGPART_Paint(tag).shape()}});
    }
    return bank;
}

std::vector<ShapeEntry> FIGPART_HeadBank() {
    std::vector<ShapeEntry> bank;
    static const char *const kSkinTags[3] = {"Lskn", "Dskn", "Mskn"};
    for (int32_t k = 0; k < 3; ++k)
        bank.push_back(headpart(kSkinTags[k], skinpart(k)));
    static const char *const kHairTags[5] = {"blnH", "dbrH", "lbrH", "redH", "drkH"};
    for (int32_t k = 0; k < 5; ++k) {
        // Round the back and over the ears up to the brim, clear of the face.
        ArtCanvas c = keyed(kHeadW, kHeadH);
        c.rect(kFace + 14, 36, kHeadW - (kFace + 14), kHeadH - 36, kFeHair[k]);
        c.rect(0, 40, kFace - 12, kHeadH - 40, kFeHair[k]);
        bank.push_back(headpart(kHairTags[k], c));
    }
    for (int32_t k = 0; k < 5; ++k) {
        const uint32_t v = kFeHair[k];
        const std::string n = std::to_string(k + 1);
        ArtCanvas full = keyed(kHeadW, kHeadH), moustache = keyed(kHeadW, kHeadH),
                  chin = keyed(kHeadW, kHeadH), goatee = keyed(kHeadW, kHeadH);
        full.rect(kFace - 14, 2, 29, 24, v); // jaw and cheeks round the mouth
        full.rect(kFace - 6, 19, 12, 3, 0x8E3A3A);
        moustache.rect(kFace - 8, 23, 16, 4, v);
        chin.rect(kFace - 10, 2, 21, 10, v);
        goatee.rect(kFace - 4, 6, 9, 12, v);
        goatee.rect(kFace - 8, 23, 16, 4, v);
        bank.push_back(headpart("ful" + n, full));
        bank.push_back(headpart("mus" + n, moustache));
        bank.push_back(headpart("chn" + n, chin));
        bank.push_back(headpart("got" + n, goatee));
    }
    // The cap's and the helmet's brims along the brow.
    ArtCanvas hat = keyed(kHeadW, kHeadH), helmet = keyed(kHeadW, kHeadH);
    hat.rect(0, kHeadH - 5, kHeadW, 5, kTrim);
    helmet.rect(0, kHeadH - 8, kHeadW, 8, kTrim);
    helmet.rect(kFace + 16, 30, 14, kHeadH - 38, kTrim); // the ear flap
    bank.push_back(headpart("hhat", hat));
    bank.push_back(headpart("hhel", helmet));
    return bank;
}

const char *const FIGPART_TAGS[31] = {
    "head", "helm", "hedc", "armw", "armm", "armd", "hips", "sjer", "fjer", "cjer", "f2je",
    "c2je", "nleg", "cleg", "1cgl", "2cgl", "3cgl", "4cgl", "1bgl", "2bgl", "3bgl", "1cap",
    "2cap", "shoe", "1bat", "2bat", "3bat", "4bat", "hanw", "hanm", "hand"};

ArtCanvas FIGPART_Paint(const std::string &t) {
    if (t == "head") return headsheet();
    if (t == "helm") return helmet(false);
    if (t == "hedc") return helmet(true);
    // Arms and hands run light (w), medium (m), dark (d).
    if (t == "armw") return arm(kSkins[0]);
    if (t == "armm") return arm(kSkins[2]);
    if (t == "armd") return arm(kSkins[1]);
    if (t == "hips") return hips();
    if (t == "sjer") return jersey(0);
    if (t == "fjer") return jersey(1);
    if (t == "cjer") return jersey(2);
    if (t == "f2je") return jersey(3);
    if (t == "c2je") return jersey(4);
    if (t == "nleg") return legs(false);
    if (t == "cleg") return legs(true);
    // Fielding gloves by colour (gray, the cap's colour, light brown, dark leather), the
    // catcher's mitt last; batting gloves gray, the cap's colour, white.
    if (t == "1cgl") return glove(kGrey, false);
    if (t == "2cgl") return glove(kTrim, false);
    if (t == "3cgl") return glove(0xC8A27A, false);
    if (t == "4cgl") return glove(kLeather, true);
    if (t == "1bgl") return battingglove(kGrey);
    if (t == "2bgl") return battingglove(kTrim);
    if (t == "3bgl") return battingglove(kPatch);
    if (t == "1cap") return cap(false);
    if (t == "2cap") return cap(true);
    if (t == "shoe") return shoe();
    if (t == "1bat") return bat(0xD9B77E);
    if (t == "2bat") return bat(0x7B4A22);
    if (t == "3bat") return bat(0x202020);
    if (t == "4bat") return bat(0xB0BEC5);
    if (t == "hanw") return hand(kSkins[0]);
    if (t == "hanm") return hand(kSkins[2]);
    if (t == "hand") return hand(kSkins[1]);
    return keyed(32, 32);
}
