#include "mkdata/feartwriter.h"

#include "mkdata/artcanvas.h"
#include "mkdata/facewriter.h"
#include "mkdata/figureparts.h"
#include "mkdata/fontbuilder.h"
#include "mkdata/install.h"
#include "mkdata/moviescene.h"
#include "mkdata/parkwriter.h"
#include "mkdata/shapewriter.h"

#include "game/frontend/fedialog.h"
#include "game/frontend/felabels.h"
#include "game/frontend/posfield.h"
#include "game/league/lineup.h"
#include "game/league/stock.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

namespace {

constexpr char kSans[] = "DejaVuSans.ttf";
constexpr char kBold[] = "DejaVuSans-Bold.ttf";

// ---- colours ---------------------------------------------------------------------------------

constexpr uint32_t kSeasonArrow = 0x0D3C75;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kAmber = 0xF8B800, kGrass = 0x2E7D32,
                   kGrassLight = 0x43A047, kDirt = 0xB5794A, kChalk = 0xF5F5F0;

uint32_t from565(uint32_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

uint32_t shade(uint32_t c, double f) {
    auto ch = [&](int s) {
        const double v = double((c >> s) & 255) * f;
        return uint32_t(std::clamp(v, 0.0, 255.0)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrast(uint32_t a, uint32_t b) {
    auto luminance = [](uint32_t c) {
        auto linear = [&](int shift) {
            const double v = double((c >> shift) & 255) / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The three colour schemes' first and second colours (blue, teal, green).
constexpr uint32_t kSchemeFirst[3] = {0x1993, 0x238C, 0x2B25};
constexpr uint32_t kSchemeSecond[3] = {0x1131, 0x12C9, 0x1A83};
uint32_t schemecolour(int s) {
    return from565(kSchemeFirst[s]);
}
uint32_t schemedark(int s) {
    return from565(kSchemeSecond[s]);
}

// ---- fonts -----------------------------------------------------------------------------------

std::string gFaceError;

const ArtFont &artfont(const char *face, int32_t pixels) {
    static std::map<std::pair<std::string, int32_t>, std::unique_ptr<ArtFont>> cache;
    auto &slot = cache[{face, pixels}];
    if (!slot) {
        std::string error;
        slot = std::make_unique<ArtFont>(face, pixels, error);
        if (!error.empty() && gFaceError.empty()) gFaceError = error;
    }
    return *slot;
}

// The largest size up to pixels at which text fits width.
const ArtFont &fitted(const char *face, const std::string &text, int32_t width, int32_t pixels) {
    while (pixels > 7 && artfont(face, pixels).width(text) > width)
        --pixels;
    return artfont(face, pixels);
}

void caption(ArtCanvas &c, const std::string &text, int32_t cx, int32_t y, int32_t width,
             int32_t pixels, uint32_t colour, bool shadow = true, const char *face = kBold) {
    const ArtFont &f = fitted(face, text, width, pixels);
    if (shadow) f.drawcentred(c, cx + 1, y + 1, text, kBlack);
    f.drawcentred(c, cx, y, text, colour);
}

// ---- shared pieces ---------------------------------------------------------------------------

ShapeEntry entry(const std::string &tag, const ArtCanvas &c) {
    return {tag, {c.shape()}};
}

// A raised panel: a gradient body, a light top edge and a dark frame.
void panel(ArtCanvas &c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    c.gradient(x, y, w, h, shade(colour, 1.35), shade(colour, 0.75));
    c.frame(x, y, w, h, 1, shade(colour, 0.4));
    c.rect(x + 1, y + 1, w - 2, 1, shade(colour, 1.7));
}

// A labelled panel picture.
ArtCanvas label(int32_t w, int32_t h, const std::string &text, uint32_t colour,
                uint32_t ink = kWhite) {
    ArtCanvas c(w, h);
    panel(c, 0, 0, w, h, colour);
    const int32_t pixels = std::clamp(h * 5 / 10, 8, 28);
    const ArtFont &f = fitted(kBold, text, w - 6, pixels);
    const int32_t y = (h - f.lineheight()) / 2;
    f.drawcentred(c, w / 2 + 1, y + 1, text, kBlack);
    f.drawcentred(c, w / 2, y, text, ink);
    return c;
}

enum Direction { kLeft, kRight, kUp, kDown };

// An arrow button: normal, focused (amber) or pressed (darker, pushed down).
ArtCanvas arrow(Direction d, int state, int32_t size, uint32_t body = 0x3C4A5A) {
    ArtCanvas c(size, size);
    const uint32_t face = state == 1 ? kAmber : state == 2 ? shade(body, 0.7) : body;
    panel(c, 0, 0, size, size, face);
    const double m = size / 2.0, r = size * 0.3, push = state == 2 ? 1 : 0;
    std::vector<ArtPoint> p;
    switch (d) {
    case kLeft: p = {{m - r, m}, {m + r * 0.7, m - r}, {m + r * 0.7, m + r}}; break;
    case kRight: p = {{m + r, m}, {m - r * 0.7, m - r}, {m - r * 0.7, m + r}}; break;
    case kUp: p = {{m, m - r}, {m - r, m + r * 0.7}, {m + r, m + r * 0.7}}; break;
    case kDown: p = {{m, m + r}, {m - r, m - r * 0.7}, {m + r, m - r * 0.7}}; break;
    }
    for (ArtPoint &q : p)
        q.x += push, q.y += push;
    c.polygon(p, state == 1 ? kBlack : kWhite);
    return c;
}

// "lnor", "lfoc", "ldow" for one direction letter.
void arrowset(std::vector<ShapeEntry> &bank, char letter, Direction d, int32_t size,
              const char *const states[3] = nullptr, uint32_t body = 0x3C4A5A) {
    static const char *const kStates[3] = {"nor", "foc", "dow"};
    for (int s = 0; s < 3; ++s)
        bank.push_back(entry(std::string(1, letter) + (states ? states[s] : kStates[s]),
                             arrow(d, s, size, body)));
}

void fourarrows(std::vector<ShapeEntry> &bank, int32_t size) {
    arrowset(bank, 'l', kLeft, size);
    arrowset(bank, 'r', kRight, size);
    arrowset(bank, 'u', kUp, size);
    arrowset(bank, 'd', kDown, size);
}

// ---- the field -------------------------------------------------------------------------------

constexpr double kBasePath = 90.0, kRubber = 60.5, kLines = 330.0, kCentre = 400.0;

} // namespace

FieldDiagram fielddiagram(int width, int height) {
    // The whole park (the centre-field fence and the foul poles) fits with a margin.
    const double scale =
        std::min(0.9 * height / kCentre, 0.9 * width / (2 * kLines * std::sqrt(0.5)));
    return {scale, width / 2.0, height * 0.95};
}

void fieldpoint(const FieldDiagram &d, double x, double y, double *px, double *py) {
    *px = d.homex + x * d.scale;
    *py = d.homey - y * d.scale;
}

namespace {

ArtCanvas field(int32_t w, int32_t h) {
    ArtCanvas c(w, h, 0x55595E); // the stands beyond the fences
    const FieldDiagram d = fielddiagram(w, h);
    auto at = [&](double x, double y) {
        ArtPoint p;
        fieldpoint(d, x, y, &p.x, &p.y);
        return p;
    };
    // The outfield to the fence: the foul lines at 45 degrees, the fence from 330 down the
    // lines to 400 in centre.
    std::vector<ArtPoint> park{at(0, 0)};
    for (int a = 0; a <= 90; a += 3) {
        const double t = std::abs(a - 45) / 45.0;
        const double r = kCentre + (kLines - kCentre) * t * t;
        const double rad = (45 + a) * M_PI / 180;
        park.push_back(at(r * std::cos(rad), r * std::sin(rad)));
    }
    c.polygon(park, kGrass);
    // Mowing stripes: bands of 40 feet about home plate, on the grass only.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double feet = std::hypot(x - d.homex, y - d.homey) / d.scale;
            if (c.at(x, y) == kGrass && int(feet / 40) % 2) c.blend(x, y, kGrassLight, 255);
        }
    // Stands beyond the fence.
    std::vector<ArtPoint> edge(park.begin() + 1, park.end());
    for (size_t i = 0; i + 1 < edge.size(); ++i)
        c.line(edge[i].x, edge[i].y, edge[i + 1].x, edge[i + 1].y, 3, 0x5D4037);
    // The infield dirt: a circle of 95 feet about the rubber, and the grass square inside.
    const ArtPoint mound = at(0, kRubber);
    c.disc(mound.x, mound.y, 95 * d.scale, kDirt);
    const double half = kBasePath / std::sqrt(2.0);
    const ArtPoint home = at(0, 0), first = at(half, half), second = at(0, 2 * half),
                   third = at(-half, half);
    c.polygon({home, first, second, third}, kGrass);
    c.disc(mound.x, mound.y, 9 * d.scale, kDirt);
    c.disc(home.x, home.y, 13 * d.scale, kDirt);
    // Foul lines to the fence and the base paths.
    const double line = std::max(1.0, 0.6 * d.scale);
    c.line(home.x, home.y, park[1].x, park[1].y, line, kChalk);
    c.line(home.x, home.y, park.back().x, park.back().y, line, kChalk);
    for (const ArtPoint &b : {first, second, third}) {
        const double s = std::max(2.0, 1.5 * d.scale);
        c.polygon({{b.x - s, b.y}, {b.x, b.y - s}, {b.x + s, b.y}, {b.x, b.y + s}}, kChalk);
    }
    c.polygon({{home.x - 2, home.y - 2},
               {home.x + 2, home.y - 2},
               {home.x + 2, home.y},
               {home.x, home.y + 2},
               {home.x - 2, home.y}},
              kChalk);
    c.rect(int32_t(mound.x) - 1, int32_t(mound.y), 3, 1, kChalk);
    return c;
}

// ---- the positions screen's field ---------------------------------------------------------------

// The colour of a position's mark, a blue none of the ground has.
constexpr uint32_t kPositionMark = 0x1E88E5;

std::vector<ArtPoint> ellipse(double cx, double cy, double rx, double ry) {
    std::vector<ArtPoint> p;
    for (int a = 0; a < 72; ++a)
        p.push_back({cx + rx * std::cos(a * M_PI / 36), cy + ry * std::sin(a * M_PI / 36)});
    return p;
}

// The diamond seen from behind home plate, drawn around the screen's spots: each position's mark
// under its spot (a controller's picture covers the middle of it, the rest shows round it), the
// mound under the pitcher's, home plate just in front of the catcher's, first and third base
// beside their fielders' spots, second base between the middle infielders' and deeper than
// both, the infield dirt under the four infielders' marks and the outfield grass under the
// three outfielders'.
ArtCanvas positionsfield() {
    ArtCanvas c(POSFIELD_WIDTH, POSFIELD_HEIGHT, 0x55595E); // the stands beyond the fence
    const double axis = POSFIELD_SpotX(0);
    const ArtPoint home{axis, POSFIELD_SpotY(1) - 18.0}, second{axis, 96}, first{axis + 116, 148},
        third{axis - 116, 148};
    // The park to the fence, and the stripes of the mowed grass.
    c.polygon(ellipse(home.x, home.y, 210, 184), kGrass);
    for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x)
            if (c.at(x, y) == kGrass && int(std::hypot(x - home.x, (y - home.y) * 1.2) / 24) % 2)
                c.blend(x, y, kGrassLight, 255);
    // The infield dirt: an arc about the mound from just in front of the corner bases outward
    // (the ground nearer home keeps its grass), then the grass of the diamond inside the base
    // paths, the mound and the circle round home plate.
    const ArtPoint mound{axis, double(POSFIELD_SpotY(0))};
    const ArtCanvas before = c;
    c.polygon(ellipse(mound.x, mound.y + 4, 132, 68), kDirt);
    for (int32_t y = int32_t(first.y) + 14; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x)
            c.blend(x, y, before.at(x, y), 255);
    const double inset = 12;
    c.polygon({{home.x, home.y - inset},
               {first.x - inset * 1.2, first.y},
               {second.x, second.y + inset},
               {third.x + inset * 1.2, third.y}},
              kGrass);
    c.polygon(ellipse(mound.x, mound.y, 24, 16), kDirt);
    c.polygon(ellipse(home.x, home.y + 8, 32, 24), kDirt);
    // The foul lines to the fence.
    for (const ArtPoint &b : {first, third}) {
        const double far = 3.0;
        c.line(home.x, home.y, home.x + (b.x - home.x) * far, home.y + (b.y - home.y) * far, 2,
               kChalk);
    }
    // The positions' marks.
    for (int32_t k = 0; k < 9; ++k) {
        c.polygon(ellipse(POSFIELD_SpotX(k), POSFIELD_SpotY(k), 19, 14), 0x0D47A1);
        c.polygon(ellipse(POSFIELD_SpotX(k), POSFIELD_SpotY(k), 17, 12.5), kPositionMark);
    }
    // The bases just outside the corner infielders' marks, in front of them toward the lines.
    for (const ArtPoint &b : {first, second, third})
        c.polygon({{b.x - 8, b.y}, {b.x, b.y - 6}, {b.x + 8, b.y}, {b.x, b.y + 6}}, kChalk);
    c.polygon({{home.x - 7, home.y - 4},
               {home.x + 7, home.y - 4},
               {home.x + 7, home.y + 1},
               {home.x, home.y + 6},
               {home.x - 7, home.y + 1}},
              kChalk);
    return c;
}

// The positions screen's controller pictures: controller i's number on a small plate.
std::vector<ShapeEntry> padbadges(int count) {
    std::vector<ShapeEntry> bank;
    for (int i = 0; i < count; ++i) {
        ArtCanvas c(POSFIELD_PADWIDTH, POSFIELD_PADHEIGHT, 0x263238);
        c.frame(0, 0, POSFIELD_PADWIDTH, POSFIELD_PADHEIGHT, 1, kAmber);
        caption(c, std::to_string(i % 8 + 1), POSFIELD_PADWIDTH / 2, 1, POSFIELD_PADWIDTH - 4,
                POSFIELD_PADHEIGHT - 2, kWhite, false);
        char tag[16];
        std::snprintf(tag, sizeof tag, "%04d", i);
        bank.push_back(entry(tag, c));
    }
    return bank;
}

// ---- clubs -----------------------------------------------------------------------------------

// A club's logo: a shield in its colours with its letters and its nickname.
ArtCanvas logo(int team, int32_t w, int32_t h) {
    const FEClub &club = FE_Club(team);
    ArtCanvas c(w, h, 0);
    c.setkeyed(true);
    const double cx = w / 2.0;
    std::vector<ArtPoint> shield{{cx - w * 0.42, h * 0.06},
                                 {cx + w * 0.42, h * 0.06},
                                 {cx + w * 0.42, h * 0.55},
                                 {cx, h * 0.96},
                                 {cx - w * 0.42, h * 0.55}};
    c.polygon(shield, club.secondary);
    std::vector<ArtPoint> inner;
    for (const ArtPoint &p : shield)
        inner.push_back({cx + (p.x - cx) * 0.88, h * 0.5 + (p.y - h * 0.5) * 0.88});
    c.polygon(inner, club.primary);
    c.baseball(cx, h * 0.64, h * 0.16);
    caption(c, club.abbrev, int32_t(cx), int32_t(h * 0.14), int32_t(w * 0.7), h * 32 / 100,
            club.secondary);
    return c;
}

// The logo's tag in each bank of team pictures.
const char *posbanktag(int team) {
    static const char *const kTags[34] = {
        "0000", "0010", "0020", "0030", "0310", "0040", "0050", "0060", "0070",
        "0080", "0090", "0100", "0110", "0120", "0130", "0140", "0150", "0160",
        "0170", "0300", "0180", "0190", "0200", "0210", "0220", "0230", "0240",
        "0250", "0260", "0270", "0290", "0280", "0330", "0320",
    };
    return kTags[team];
}
// teamlogo.psh: the non-expansion clubs first, the all-star teams, then teams 4 and 19, the
// hidden team (32) and the free agents (35).
int teamlogoindex(int team) {
    return FE_LogoIndex(team);
}

std::vector<ShapeEntry> logobank(int32_t w, int32_t h) {
    std::vector<ShapeEntry> bank;
    for (int team = 0; team < 33; ++team)
        bank.push_back(entry(FE_LogoTag(team), logo(team, w, h)));
    return bank;
}

std::vector<ShapeEntry> teamlogobank() {
    std::vector<ShapeEntry> bank(34);
    for (int team : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 35}) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%04d", teamlogoindex(team));
        bank[size_t(teamlogoindex(team))] = entry(tag, logo(team, 96, 64));
    }
    return bank;
}

// The positions screen's emblems: small, between the header and the rows.
std::vector<ShapeEntry> posbank() {
    std::vector<ShapeEntry> bank;
    for (int team = 0; team < 34; ++team)
        bank.push_back(entry(posbanktag(team), logo(team == 33 ? 35 : team, 30, 20)));
    return bank;
}

ArtCanvas leagueemblem(int league) {
    ArtCanvas c(120, 80, 0);
    c.setkeyed(true);
    const uint32_t colour = LEAGUEART_EMBLEM[league & 1];
    c.disc(60, 40, 38, kWhite);
    c.disc(60, 40, 35, colour);
    c.baseball(60, 40, 14);
    caption(c, league == 0 ? "CL" : "UL", 60, 4, 60, 16, kWhite);
    caption(c, league == 0 ? "CONTINENTAL" : "UNION", 60, 58, 64, 11, kWhite, false);
    return c;
}

// A league's panel on the series set-up: the ground each club's name, logo and place stand on
// (157 x 108 half-resolution units from the panel's top), in the league's colour with a lighter
// frame and its initials in the lower corners, clear of the logo between them.
ArtCanvas leaguepanel(int league) {
    const int32_t w = LEAGUEART_PANELWIDTH, h = LEAGUEART_PANELHEIGHT;
    const uint32_t colour = LEAGUEART_EMBLEM[league & 1];
    ArtCanvas c(w, h, colour);
    c.frame(0, 0, w, h, 4, shade(colour, 1.8));
    c.rect(4, 40, w - 8, 2, shade(colour, 1.4));
    const char *initials = league == 0 ? "CL" : "UL";
    for (int32_t cx : {24, w - 24})
        caption(c, initials, cx, h - 44, 36, 26, shade(colour, 2.2), false);
    return c;
}

// ---- the header band -------------------------------------------------------------------------

constexpr int32_t kBandWidth = 300, kBandHeight = 84;

ArtCanvas bandpicture(int scheme, int kind) {
    ArtCanvas c(kBandWidth, kBandHeight);
    c.gradient(0, 0, kBandWidth, kBandHeight, shade(schemecolour(scheme), 1.3), schemedark(scheme));
    switch (kind) {
    case 0: // the game's name beside a ball
        c.baseball(44, 42, 30);
        caption(c, "VARNOBY '98", 180, 18, 200, 30, kWhite);
        caption(c, "BASEBALL", 180, 52, 200, 16, kAmber, false);
        break;
    case 1: { // a diamond
        const double x = 60, y = 42;
        c.polygon({{x, y + 34}, {x + 34, y}, {x, y - 34}, {x - 34, y}}, kDirt);
        c.polygon({{x, y + 24}, {x + 24, y}, {x, y - 24}, {x - 24, y}}, kGrass);
        for (ArtPoint b : {ArtPoint{x + 34, y}, ArtPoint{x, y - 34}, ArtPoint{x - 34, y}})
            c.rect(int32_t(b.x) - 3, int32_t(b.y) - 3, 6, 6, kChalk);
        caption(c, "PLAY BALL!", 190, 26, 200, 28, kWhite);
        break;
    }
    case 2: { // a line score
        c.rect(12, 14, 276, 56, 0x0B3D0B);
        c.frame(12, 14, 276, 56, 2, 0x8D6E63);
        const ArtFont &f = artfont(kBold, 13);
        for (int i = 0; i < 9; ++i) {
            const std::string n = std::to_string(i + 1);
            f.drawcentred(c, 70 + 24 * i, 18, n, kAmber);
            f.drawcentred(c, 70 + 24 * i, 36, i == 2 || i == 6 ? "1" : "0", kWhite);
            f.drawcentred(c, 70 + 24 * i, 52, i == 4 ? "2" : "0", kWhite);
        }
        f.draw(c, 20, 36, "AWAY", kWhite);
        f.draw(c, 20, 52, "HOME", kWhite);
        break;
    }
    default: { // crossed bats and a glove-brown ball
        c.line(30, 76, 110, 8, 9, 0xC68E52);
        c.line(30, 8, 110, 76, 9, 0xA8723D);
        c.baseball(70, 42, 13);
        caption(c, "TAKE ME OUT", 200, 18, 170, 22, kWhite);
        caption(c, "TO THE BALL GAME", 200, 46, 170, 16, kAmber, false);
        break;
    }
    }
    c.frame(0, 0, kBandWidth, kBandHeight, 2, schemedark(scheme));
    return c;
}

ArtCanvas bandbackground(int scheme) {
    ArtCanvas c(kBandWidth, kBandHeight);
    c.gradient(0, 0, kBandWidth, kBandHeight, schemedark(scheme), shade(schemecolour(scheme), 0.8));
    c.rect(0, 10, kBandWidth, 2, kAmber);
    c.rect(0, 72, kBandWidth, 2, kAmber);
    return c;
}

std::vector<ShapeEntry> bandbank(int scheme) {
    std::vector<ShapeEntry> bank;
    for (int k = 0; k < 4; ++k) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%04d", 10 * k);
        bank.push_back(entry(tag, bandpicture(scheme, k)));
    }
    bank.push_back(entry("0040", bandbackground(scheme)));
    return bank;
}

// A screen's title in the three schemes: "0000", "0001", "0002".
std::vector<ShapeEntry> titlebank(const std::string &title) {
    std::vector<ShapeEntry> bank;
    for (int s = 0; s < 3; ++s) {
        ArtCanvas c(320, 64);
        c.gradient(0, 0, 320, 64, shade(schemecolour(s), 1.2), schemedark(s));
        c.rect(0, 60, 320, 4, kAmber);
        caption(c, title, 160, 12, 300, 34, kWhite);
        char tag[16];
        std::snprintf(tag, sizeof tag, "%04d", s);
        bank.push_back(entry(tag, c));
    }
    return bank;
}

// ---- controllers -----------------------------------------------------------------------------

// The colours of controller modes 0..4 as the screens print a pad's kind in them (5-6-5 values
// 0xCCC0, 0xA000, 0xDB00, 0x7BFE and 0x0400): each picture carries its mode's colour.
uint32_t modecolour(int mode) {
    static const uint32_t kModes[5] = {0xCCC0, 0xA000, 0xDB00, 0x7BFE, 0x0400};
    return from565(kModes[mode >= 0 && mode < 5 ? mode : 0]);
}

constexpr uint32_t kPlastic = 0x3A4048, kPlasticLight = 0x5F6A76, kKeycap = 0xE6EBEF;

// A keyboard seen from above: a dark slab, four rows of light keys, a space bar, and the
// cursor keys' cluster in the mode's colour.
void paintkeyboard(ArtCanvas &c, int32_t w, int32_t h, uint32_t accent) {
    const int32_t bodyY = h / 6, bodyH = h - 2 * (h / 6);
    panel(c, 0, bodyY, w, bodyH, kPlastic);
    const int32_t cluster = w / 5; // the cursor keys on the right
    const int32_t keysW = w - cluster - 4, rows = 4;
    const int32_t pitchY = std::max(3, (bodyH - 4) / (rows + 1));
    const int32_t keyH = std::max(2, pitchY - 1);
    const int32_t across = 10;
    const double pitchX = double(keysW - 2) / across;
    const int32_t keyW = std::max(2, int32_t(pitchX) - 1);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < across; ++k)
            c.rect(3 + int32_t(k * pitchX + (r % 2) * pitchX / 3), bodyY + 2 + r * pitchY, keyW,
                   keyH, kKeycap);
    // The space bar below the rows.
    c.rect(3 + int32_t(2.5 * pitchX), bodyY + 2 + rows * pitchY, int32_t(5 * pitchX), keyH,
           kKeycap);
    // The cursor keys: an inverted T.
    const int32_t cx = w - cluster / 2 - 2, by = bodyY + 2 + rows * pitchY;
    const int32_t kw = std::max(2, cluster / 3 - 1);
    c.rect(cx - kw / 2, by - pitchY, kw, keyH, accent);
    for (int32_t k = -1; k <= 1; ++k)
        c.rect(cx - kw / 2 + k * (kw + 1), by, kw, keyH, accent);
}

// A game pad seen from above: two grips and a bridge, the cross on the left, round buttons on
// the right (four, or six with two more above), the shoulder buttons, and a light in the mode's
// colour between the halves.
void paintpad(ArtCanvas &c, int32_t w, int32_t h, uint32_t accent, uint32_t body, int buttons) {
    const double gr = h * 0.36;
    const double lx = w * 0.27, rx = w * 0.73, gy = h * 0.55;
    if (buttons >= 6) { // shoulder buttons
        c.rect(int32_t(lx - gr * 0.8), int32_t(gy - gr - 3), int32_t(gr * 1.4), 4, kPlasticLight);
        c.rect(int32_t(rx - gr * 0.6), int32_t(gy - gr - 3), int32_t(gr * 1.4), 4, kPlasticLight);
    }
    c.disc(lx, gy, gr, body);
    c.disc(rx, gy, gr, body);
    c.rect(int32_t(lx), int32_t(gy - gr * 0.85), int32_t(rx - lx), int32_t(gr * 1.5), body);
    // The cross.
    const double arm = gr * 0.55, t = std::max(2.0, gr * 0.28);
    c.rect(int32_t(lx - arm), int32_t(gy - t / 2), int32_t(2 * arm), int32_t(t), 0x15181C);
    c.rect(int32_t(lx - t / 2), int32_t(gy - arm), int32_t(t), int32_t(2 * arm), 0x15181C);
    // The face buttons in a diamond (and, with six, two more above it).
    static const uint32_t kFace[4] = {0xE53935, 0xFDD835, 0x43A047, 0x1E88E5};
    const double br = std::max(1.5, gr * 0.2), d = gr * 0.45;
    const ArtPoint face[4] = {{rx, gy - d}, {rx + d, gy}, {rx, gy + d}, {rx - d, gy}};
    for (int b = 0; b < 4; ++b)
        c.disc(face[b].x, face[b].y, br, kFace[b]);
    if (buttons >= 6) {
        c.disc(rx - d * 1.2, gy - d * 1.5, br * 0.8, kPlasticLight);
        c.disc(rx + d * 1.2, gy - d * 1.5, br * 0.8, kPlasticLight);
    }
    // The player light in the mode's colour.
    c.disc(w / 2.0, gy - gr * 0.35, std::max(2.0, gr * 0.26), accent);
}

// A joystick: a broad base, the stick leaning a little, its ball top in the mode's colour, and
// a red fire button on the base.
void paintjoystick(ArtCanvas &c, int32_t w, int32_t h, uint32_t accent) {
    const double baseTop = h * 0.62;
    c.polygon({{w * 0.18, baseTop}, {w * 0.82, baseTop}, {w * 0.94, h - 1.0}, {w * 0.06, h - 1.0}},
              kPlastic);
    c.rect(int32_t(w * 0.18), int32_t(baseTop), int32_t(w * 0.64), 1, kPlasticLight);
    const double sx = w * 0.5, sy = baseTop + 1, tx = w * 0.56, ty = h * 0.2;
    c.line(sx, sy, tx, ty, std::max(2.0, w * 0.06), 0x20242A);
    c.disc(tx, ty, std::max(3.0, h * 0.17), accent);
    c.disc(tx - h * 0.05, ty - h * 0.05, std::max(1.0, h * 0.05), 0xFFFFFF);
    c.disc(w * 0.26, (baseTop + h) / 2, std::max(2.0, h * 0.09), 0xE53935);
}

// The picture of a controller: device row 0 the keyboard, 1 a pad of many buttons (eight or
// nine), 2 a pad of four to seven, 3 a joystick of one to three, 4 the other machine's pad (a
// pad on its cable); in the colour of controller mode 0..4. Keyed: the screen's background
// shows round it.
ArtCanvas controller(int row, int mode, int32_t w, int32_t h) {
    ArtCanvas c(w, h, 0);
    c.setkeyed(true);
    const uint32_t accent = modecolour(mode);
    switch (row) {
    case 0: paintkeyboard(c, w, h, accent); break;
    case 1: paintpad(c, w, h, accent, kPlastic, 6); break;
    case 3: paintjoystick(c, w, h, accent); break;
    case 4:
        // The cable out of the pad's top to the other machine.
        c.line(w / 2.0, h * 0.2, w / 2.0, 0, 2, 0x9E9E9E);
        c.rect(w / 2 - 3, 0, 6, 3, 0xBDBDBD);
        paintpad(c, w, h, accent, 0x4A3A78, 4);
        break;
    default: paintpad(c, w, h, accent, kPlastic, 4); break;
    }
    return c;
}

// The pictures "0000".. of a bank of controllers: picture i shows device kind(i) in mode i % 5.
std::vector<ShapeEntry> numberedcontrollers(int count, int32_t w, int32_t h, int (*kind)(int)) {
    std::vector<ShapeEntry> bank;
    for (int i = 0; i < count; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%04d", i);
        bank.push_back(entry(tag, controller(kind(i), i % 5, w, h)));
    }
    return bank;
}

// The pictures of a bank: picture i is device row i / 5 in mode i % 5.
std::vector<ShapeEntry> controllerbank(int count, int32_t w, int32_t h) {
    return numberedcontrollers(count, w, h, [](int i) { return i / 5; });
}

// The derby's controllers, one a device: the keyboard first, then pads, each in its own mode.
std::vector<ShapeEntry> devicebank(int count, int32_t w, int32_t h) {
    return numberedcontrollers(count, w, h, [](int i) { return i == 0 ? 0 : 2; });
}

// ---- parks -----------------------------------------------------------------------------------

ArtCanvas park(int stadium, double t, int32_t w, int32_t h) {
    const BallparkLook look = ballparklook(stadium);
    const MovieImage image = drawballpark(look, flyincamera(look, t), w, h);
    ArtCanvas c(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            c.blend(x, y, image.rgb[size_t(y) * size_t(w) + size_t(x)], 255);
    return c;
}

// ---- whole screens ---------------------------------------------------------------------------

ArtCanvas page(const std::vector<std::string> &lines, uint32_t background, bool title = true) {
    ArtCanvas c(640, 480, background);
    int32_t y = 60;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool head = title && i == 0;
        const ArtFont &f = fitted(head ? kBold : kSans, lines[i], 600, head ? 30 : 18);
        f.drawcentred(c, 320, y, lines[i], head ? kAmber : kWhite);
        y += f.lineheight() + (head ? 18 : 6);
    }
    return c;
}

ArtCanvas productlogo() {
    ArtCanvas c(640, 480);
    c.gradient(0, 0, 640, 480, 0x0D1B3E, 0x000000);
    c.baseball(320, 190, 110);
    caption(c, "VARNOBY '98", 320, 320, 560, 72, kWhite);
    caption(c, "BASEBALL", 320, 410, 400, 30, kAmber, false);
    return c;
}

ArtCanvas loadingpicture() {
    ArtCanvas c = field(640, 480);
    c.rect(0, 200, 640, 80, 0x102030);
    caption(c, "LOADING...", 320, 214, 500, 44, kWhite);
    return c;
}

// ---- assembling banks and archives -----------------------------------------------------------

struct Bank {
    std::string file; // the entry name (".fsh")
    std::vector<ShapeEntry> shapes;
};

ArchiveEntry bankentry(const Bank &b) {
    return {b.file, writeshapebank(b.shapes), DataKind::raw};
}

std::vector<uint8_t> fontbytes(const char *face, int32_t pixels) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!buildfont(face, pixels, &bytes, error, true) && gFaceError.empty()) gFaceError = error;
    return bytes;
}

ArchiveEntry fontentry(const char *name) {
    for (size_t i = 0; i < PROGRAMFONTCOUNT; ++i)
        if (std::string(PROGRAMFONTS[i].name) == name)
            return {name, fontbytes(PROGRAMFONTS[i].face, PROGRAMFONTS[i].pixels), DataKind::raw};
    return {name, fontbytes(kBold, 16), DataKind::raw};
}

std::vector<ShapeEntry> labels(const std::vector<std::pair<std::string, std::string>> &tags,
                               int32_t w, int32_t h, uint32_t colour) {
    std::vector<ShapeEntry> bank;
    for (const auto &[tag, text] : tags)
        bank.push_back(entry(tag, label(w, h, text, colour)));
    return bank;
}

std::vector<ShapeEntry> sixarrows(int32_t size, uint32_t body = 0x3C4A5A) {
    std::vector<ShapeEntry> bank;
    arrowset(bank, 'l', kLeft, size, nullptr, body);
    arrowset(bank, 'r', kRight, size, nullptr, body);
    return bank;
}

ShapeEntry one(const std::string &tag, ArtCanvas c) {
    return entry(tag, c);
}

// ---- the options screen ----------------------------------------------------------------------

// A row's bar: the dark bar under every row, the lit one under the current row.
ArtCanvas rowbar(bool lit) {
    const uint32_t teal = schemecolour(1);
    ArtCanvas c(400, 28);
    if (lit) {
        // Dark enough under the lit row's amber label and value to read them.
        c.gradient(0, 0, 400, 28, shade(teal, 0.8), shade(teal, 0.45));
        c.frame(0, 0, 400, 28, 2, kAmber);
    } else {
        c.gradient(0, 0, 400, 28, shade(schemedark(1), 0.9), shade(schemedark(1), 0.6));
        c.rect(0, 27, 400, 1, shade(teal, 1.2));
    }
    return c;
}

// The season set-up's pictures: the division tabs (plain and lit, 61 x 13 units), the club
// picker's backdrop (150 x 100: the club stands on a ballpark at dusk) and the rules page's (280
// x 140: a lineup card's ruled rows under a pennant).
std::vector<ShapeEntry> seasonsetupart() {
    const uint32_t green = schemecolour(0), dark = schemedark(0);
    std::vector<ShapeEntry> out;
    out.push_back(one("tabn", label(122, 26, "", shade(green, 0.8))));
    out.push_back(one("tabl", label(122, 26, "", kAmber)));
    ArtCanvas pick(300, 200);
    pick.gradient(0, 0, 300, 120, 0x1A237E, 0x4A3B6B);
    pick.gradient(0, 120, 300, 80, shade(kGrass, 0.8), shade(kGrass, 0.5));
    const double x = 150, y = 190;
    pick.polygon({{x, y + 40}, {x + 110, y - 40}, {x, y - 90}, {x - 110, y - 40}},
                 shade(kDirt, 0.8));
    pick.polygon({{x, y + 10}, {x + 80, y - 40}, {x, y - 72}, {x - 80, y - 40}},
                 shade(kGrass, 0.7));
    for (ArtPoint b : {ArtPoint{x + 100, y - 40}, ArtPoint{x, y - 84}, ArtPoint{x - 100, y - 40}})
        pick.rect(int32_t(b.x) - 4, int32_t(b.y) - 3, 8, 6, kChalk);
    for (int k = 0; k < 5; ++k)
        pick.disc(30 + 60 * k, 18, 5, 0xFFF59D); // the lights
    pick.frame(0, 0, 300, 200, 2, shade(green, 1.2));
    out.push_back(one("pick", pick));
    ArtCanvas rule(560, 280);
    rule.gradient(0, 0, 560, 280, shade(dark, 0.9), shade(dark, 0.5));
    for (int r = 0; r < 4; ++r)
        rule.rect(8, 14 + 56 * r, 544, 2, shade(kChalk, 0.45));
    rule.polygon({{500, 200}, {552, 222}, {500, 244}}, kAmber);
    rule.rect(496, 196, 4, 76, shade(kChalk, 0.7));
    rule.frame(0, 0, 560, 280, 2, shade(green, 1.2));
    out.push_back(one("rule", rule));
    return out;
}

// The main page's backdrop: a faint diamond behind the rows; the sound page's: a loudspeaker
// and its waves.
ArtCanvas optionsbackdrop(bool sound) {
    const uint32_t dark = shade(schemedark(1), 0.55), mid = shade(schemecolour(1), 0.55);
    ArtCanvas c(560, 320);
    c.gradient(0, 0, 560, 320, mid, dark);
    c.frame(0, 0, 560, 320, 2, shade(schemecolour(1), 0.9));
    if (!sound) {
        const double x = 280, y = 190;
        c.polygon({{x, y + 120}, {x + 120, y}, {x, y - 120}, {x - 120, y}}, shade(kDirt, 0.35));
        c.polygon({{x, y + 92}, {x + 92, y}, {x, y - 92}, {x - 92, y}}, shade(kGrass, 0.45));
        for (ArtPoint b : {ArtPoint{x + 120, y}, ArtPoint{x, y - 120}, ArtPoint{x - 120, y}})
            c.rect(int32_t(b.x) - 5, int32_t(b.y) - 5, 10, 10, shade(kChalk, 0.45));
        c.disc(x, y, 14, shade(kDirt, 0.5));
    } else {
        const uint32_t ink = shade(kChalk, 0.35);
        c.rect(150, 130, 40, 60, ink);
        c.polygon({{190, 130}, {250, 80}, {250, 240}, {190, 190}}, ink);
        for (int k = 1; k <= 3; ++k)
            for (int a = -40; a <= 40; a += 4) {
                const double t = a * M_PI / 180.0, r = 40.0 * k + 30;
                c.disc(250 + r * std::cos(t), 160 + r * std::sin(t), 3, ink);
            }
    }
    caption(c, sound ? "SOUND" : "GAME OPTIONS", 280, 292, 400, 20, shade(kChalk, 0.6), false);
    return c;
}

// ---- the credits -----------------------------------------------------------------------------

// The whole screen under the credits: the game's name, the text area on the left (rows 162..396),
// the illustration's place on the right.
ArtCanvas creditsbackdrop() {
    ArtCanvas c(640, 480);
    c.gradient(0, 0, 640, 480, 0x0D1B3E, 0x050A18);
    caption(c, "VARNOBY '98", 320, 18, 500, 44, kWhite);
    caption(c, "THE PEOPLE AND THE TOOLS BEHIND THE GAME", 320, 74, 560, 16, kAmber, false);
    c.rect(8, 152, 276, 256, 0x0A1430);
    c.frame(8, 152, 276, 256, 2, 0x2A3F78);
    c.frame(296, 106, 340, 282, 2, 0x2A3F78);
    return c;
}

// The band under the text area, drawn over the lines as they leave at the bottom.
ArtCanvas creditsframe() {
    ArtCanvas c(640, 96);
    c.gradient(0, 0, 640, 96, 0x050A18, 0x000000);
    c.rect(0, 0, 640, 3, kAmber);
    c.baseball(40, 52, 22);
    c.baseball(600, 52, 22);
    caption(c, "PLAY BALL!", 320, 34, 400, 30, kWhite);
    return c;
}

// A ballplayer from the side, feet at (x, y), about h tall: 0 a batter, 1 a pitcher in his
// leg kick, 2 a catcher in his crouch.
void ballplayer(ArtCanvas &c, int pose, double x, double y, double h, uint32_t jersey,
                uint32_t cap) {
    const double u = h / 100.0, limb = 7 * u;
    const uint32_t pants = 0xEDEDE6, skin = 0xC68E6A, shoe = 0x1A1A1A;
    auto seg = [&](double x0, double y0, double x1, double y1, double t, uint32_t col) {
        c.line(x + x0 * u, y - y0 * u, x + x1 * u, y - y1 * u, t, col);
    };
    auto dot = [&](double px, double py, double r, uint32_t col) {
        c.disc(x + px * u, y - py * u, r * u, col);
    };
    switch (pose) {
    case 0: // a batter, bat cocked over the back shoulder
        seg(-10, 0, -6, 26, limb, pants);
        seg(-6, 26, -4, 48, limb, pants);
        seg(12, 0, 8, 26, limb, pants);
        seg(8, 26, 4, 48, limb, pants);
        seg(0, 48, -2, 78, 15 * u, jersey);
        seg(-2, 74, -14, 66, limb * 0.8, jersey);
        seg(-14, 66, -18, 76, limb * 0.8, skin);
        seg(-18, 76, -30, 110, 4 * u, 0xC19A6B);
        dot(-1, 88, 8, skin);
        dot(-1, 92, 8.5, cap);
        seg(-6, 0, -14, 0, 4 * u, shoe);
        seg(16, 0, 8, 0, 4 * u, shoe);
        break;
    case 1: // a pitcher, front leg up, throwing arm back
        seg(-4, 0, -2, 26, limb, pants);
        seg(-2, 26, 0, 48, limb, pants);
        seg(2, 48, 16, 40, limb, pants);
        seg(16, 40, 14, 22, limb, pants);
        seg(0, 48, 2, 78, 15 * u, jersey);
        seg(2, 74, -14, 70, limb * 0.8, jersey);
        seg(-14, 70, -26, 84, limb * 0.8, skin);
        dot(-27, 86, 4, 0xF4F1E6);
        seg(4, 72, 16, 66, limb * 0.8, jersey);
        dot(18, 64, 7, 0x6D4C2F);
        dot(3, 88, 8, skin);
        dot(3, 92, 8.5, cap);
        seg(-8, 0, 2, 0, 4 * u, shoe);
        break;
    default: // a catcher, crouched, the mitt out front
        seg(-12, 0, -16, 18, limb, pants);
        seg(-16, 18, -2, 28, limb, pants);
        seg(10, 0, 14, 18, limb, pants);
        seg(14, 18, 2, 28, limb, pants);
        seg(-2, 28, -8, 54, 16 * u, jersey);
        c.polygon({{x - 14 * u, y - 52 * u},
                   {x + 2 * u, y - 52 * u},
                   {x + 2 * u, y - 30 * u},
                   {x - 12 * u, y - 30 * u}},
                  0x37474F);
        seg(-4, 48, 14, 40, limb * 0.8, jersey);
        dot(20, 40, 9, 0x6D4C2F);
        dot(-7, 64, 8, skin);
        dot(-7, 66, 8.5, 0x263238);
        seg(-3, 60, -3, 70, 2 * u, 0x90A4AE);
        seg(-16, 0, -8, 0, 4 * u, shoe);
        seg(6, 0, 14, 0, 4 * u, shoe);
        break;
    }
}

// The stands from the field: rows of faces under the lights or the sun.
void crowd(ArtCanvas &c, int32_t x0, int32_t y0, int32_t w, int32_t h, bool night) {
    c.gradient(x0, y0, w, h / 3, night ? 0x0B1026 : 0x6FA8DC, night ? 0x1B2445 : 0xB7D4EE);
    uint32_t seed = night ? 0x9E3779B9u : 0x7F4A7C15u;
    const uint32_t shirts[6] = {0xC62828, 0x1565C0, 0xF9A825, 0xECEFF1, 0x2E7D32, 0x6A1B9A};
    const uint32_t faces[4] = {0xF1C7A5, 0xC68E6A, 0x8D5524, 0xE0AC69};
    for (int32_t row = 0; row < 9; ++row) {
        const int32_t ry = y0 + h / 3 + row * (h * 2 / 3) / 9;
        c.rect(x0, ry + 10, w, 4, night ? 0x37474F : 0x78909C);
        for (int32_t px = x0 + 6 + (row % 2) * 8; px < x0 + w - 4; px += 16) {
            seed = seed * 1664525u + 1013904223u;
            c.rect(px - 5, ry + 2, 10, 9, shirts[(seed >> 24) % 6]);
            c.disc(px, ry, 4.5, faces[(seed >> 16) % 4]);
        }
    }
    c.rect(x0, y0 + h - 12, w, 12, 0x1B5E20);
    c.rect(x0, y0 + h - 14, w, 2, kChalk);
}

// One illustration: a 640 x 274 picture drawn with the transparent form, only its right part
// (the place the backdrop frames) painted.
ArtCanvas illustration(int kind, int variant) {
    ArtCanvas c(640, 274);
    c.setkeyed(true);
    constexpr int32_t x0 = 298, y0 = 2, w = 336, h = 270;
    const uint32_t jersey = variant ? 0x8B0000 : 0x1B3A6B, cap = variant ? 0x1D2951 : 0xE8A33D;
    switch (kind) {
    case 0: { // a park
        const int stadium = variant;
        const ArtCanvas p = park(stadium, 0.35, w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                c.blend(x0 + x, y0 + y, p.at(x, y), 255);
        caption(c, FE_StadiumName(stadium), x0 + w / 2, y0 + h - 26, w - 20, 16, kWhite);
        break;
    }
    case 4: crowd(c, x0, y0, w, h, variant != 0); break;
    default: { // a player at his place on the field
        c.gradient(x0, y0, w, h / 2, variant ? 0x0B1026 : 0x7DB3E0, variant ? 0x24305A : 0xCFE3F3);
        c.gradient(x0, y0 + h / 2, w, h / 2, kGrassLight, kGrass);
        const double ground = y0 + h - 30;
        c.polygon({{double(x0), ground + 10},
                   {double(x0 + w), ground + 10},
                   {double(x0 + w), ground - 16},
                   {double(x0), ground - 16}},
                  kDirt);
        if (kind == 1 || kind == 3) {
            const double px = x0 + w / 2.0 + (kind == 1 ? 30 : 60);
            c.polygon({{px - 12, ground},
                       {px + 12, ground},
                       {px + 12, ground - 5},
                       {px, ground - 10},
                       {px - 12, ground - 5}},
                      kChalk);
        } else {
            c.disc(x0 + w / 2.0, ground + 4, 60, shade(kDirt, 1.1));
            c.rect(x0 + w / 2 - 12, int32_t(ground) - 8, 24, 4, kChalk);
        }
        ballplayer(c, kind - 1, x0 + w / 2.0, ground, 190, jersey, cap);
        static const char *const kCaptions[3] = {"AT THE PLATE", "ON THE MOUND",
                                                 "BEHIND THE PLATE"};
        caption(c, kCaptions[kind - 1], x0 + w / 2, y0 + 10, w - 20, 18, kWhite);
        break;
    }
    }
    c.frame(x0 - 2, y0 - 2, w + 4, h + 4, 2, kAmber);
    return c;
}

std::vector<ShapeEntry> creditsbank() {
    std::vector<ShapeEntry> bank{one("0000", creditsframe()), one("cutt", creditsbackdrop())};
    // Two series of seven pictures (the sixth place of each series repeats the eighth's tag):
    // parks, a batter, a pitcher, a catcher, the crowd.
    struct Picture {
        const char *tag;
        int kind, variant;
    };
    const Picture pictures[14] = {
        {"d010", 0, 0}, {"d020", 1, 0},  {"d030", 2, 0},  {"d040", 3, 0},  {"d060", 4, 0},
        {"d070", 0, 5}, {"d080", 0, 10}, {"t010", 0, 15}, {"t020", 1, 1},  {"t030", 2, 1},
        {"t040", 3, 1}, {"t060", 4, 1},  {"t070", 0, 20}, {"t080", 0, 25},
    };
    for (const Picture &p : pictures)
        bank.push_back(one(p.tag, illustration(p.kind, p.variant)));
    return bank;
}

// The screens' titles by archive id 1..36 (empty: the screen has no header band).
const char *const kTitles[36] = {
    "TEAM SELECT",
    "CONTROLLERS",
    "PRE-GAME",
    "OPTIONS",
    "STADIUM SELECT",
    "LINEUP CARD",
    "SERIES SETUP",
    "SERIES",
    "DERBY RECORDS",
    "DERBY RESULTS",
    "DERBY CONTROLLERS",
    "HOME RUN DERBY",
    "SEASON SETUP",
    "SEASON",
    "SEASON RESULTS",
    "STANDINGS",
    "PLAYOFFS",
    "SAVED GAMES",
    "POSITIONS",
    "LEAGUE STANDINGS",
    "ROSTERS",
    "BASEBALL NEWS",
    "TRADES",
    "",
    "CREDITS",
    "MAIN MENU",
    "STADIUM INFO",
    "STATISTICS",
    "PRACTICE",
    "PRACTICE",
    "CREATE PLAYER",
    "EXPANSION DRAFT",
    "LEAGUE LEADERS",
    "NETWORK GAME",
    "MODEM GAME",
    "",
};

// ---- the playoff screens and the versus screen ------------------------------------------------

// Division d's colour on the playoff screens.
uint32_t divisioncolour(int d) {
    return PLAYOFFART_DIVISION[d % 3];
}

// The playoff backdrop: a night sky with faint stars over a dim diamond, across the whole strip
// of both leagues (640 x 164 half-resolution units). It carries no text and nothing light: the
// schedule and the bracket write their names over it.
ArtCanvas playoffbackdrop() {
    const int32_t w = PLAYOFFART_BACKDROPWIDTH, h = PLAYOFFART_BACKDROPHEIGHT;
    ArtCanvas c(w, h);
    c.gradient(0, 0, w, h, PLAYOFFART_SKYTOP, PLAYOFFART_SKYBOTTOM);
    // A ball field at the strip's middle, under the final's line, dimmed to stay behind the text.
    const double x = w / 2.0, y = h * 0.62;
    c.polygon({{x, y + 90}, {x + 120, y - 20}, {x, y - 130}, {x - 120, y - 20}}, 0x3A2A1E);
    c.polygon({{x, y + 70}, {x + 96, y - 20}, {x, y - 110}, {x - 96, y - 20}}, 0x143D1E);
    for (ArtPoint b : {ArtPoint{x + 96, y - 20}, ArtPoint{x, y - 110}, ArtPoint{x - 96, y - 20},
                       ArtPoint{x, y + 70}})
        c.rect(int32_t(b.x) - 4, int32_t(b.y) - 4, 8, 8, 0x8A8A80);
    // Faint stars: dim enough that no name written over them is crossed by a light pixel.
    for (int32_t i = 0; i < 90; ++i) {
        const int32_t sx = (i * 379 + 53) % w, sy = 6 + (i * 211) % (h / 3);
        c.rect(sx, sy, 2, 2, 0x4A5A7A);
    }
    return c;
}

// A division's tab beside its column of five clubs (15 x 70 units): the division's name
// stacked letter by letter down a panel of its colour.
ArtCanvas divisiontab(int d) {
    ArtCanvas c(PLAYOFFART_TABWIDTH, PLAYOFFART_TABHEIGHT);
    c.fill(divisioncolour(d));
    c.frame(0, 0, PLAYOFFART_TABWIDTH, PLAYOFFART_TABHEIGHT, 2, shade(divisioncolour(d), 1.5));
    static const char *const kNames[3] = {"EAST", "CENT", "WEST"};
    const std::string name = kNames[d % 3];
    const int32_t step = PLAYOFFART_TABHEIGHT / int32_t(name.size() + 1);
    for (size_t i = 0; i < name.size(); ++i)
        caption(c, std::string(1, name[i]), PLAYOFFART_TABWIDTH / 2,
                step / 2 + int32_t(i) * step + 4, PLAYOFFART_TABWIDTH - 6, step - 2, kWhite);
    return c;
}

// The champions' cup: a gold trophy on a dark plinth, black around it (keyed).
ArtCanvas trophy(int32_t w, int32_t h) {
    ArtCanvas c(w, h, 0);
    c.setkeyed(true);
    const double cx = w / 2.0;
    c.polygon({{cx - w * 0.42, h * 0.08},
               {cx + w * 0.42, h * 0.08},
               {cx + w * 0.30, h * 0.42},
               {cx + w * 0.08, h * 0.55},
               {cx - w * 0.08, h * 0.55},
               {cx - w * 0.30, h * 0.42}},
              PLAYOFFART_GOLD);
    c.rect(int32_t(cx - w * 0.07), int32_t(h * 0.55), int32_t(w * 0.14) + 1, int32_t(h * 0.2),
           PLAYOFFART_GOLD);
    c.rect(int32_t(cx - w * 0.3), int32_t(h * 0.75), int32_t(w * 0.6), int32_t(h * 0.06),
           PLAYOFFART_GOLD);
    c.rect(int32_t(cx - w * 0.38), int32_t(h * 0.81), int32_t(w * 0.76), int32_t(h * 0.14),
           0x4E342E);
    c.ring(cx - w * 0.42, h * 0.22, w * 0.12, 3, PLAYOFFART_GOLD);
    c.ring(cx + w * 0.42, h * 0.22, w * 0.12, 3, PLAYOFFART_GOLD);
    c.line(cx - w * 0.2, h * 0.14, cx - w * 0.12, h * 0.4, 3, 0xFFF59D);
    return c;
}

// The computer-game mark: a small monitor with "CPU" on its screen (20 x 13 units).
ArtCanvas computermark() {
    ArtCanvas c(PLAYOFFART_MARKWIDTH, PLAYOFFART_MARKHEIGHT, 0);
    c.setkeyed(true);
    const int32_t w = PLAYOFFART_MARKWIDTH, h = PLAYOFFART_MARKHEIGHT;
    c.rect(1, 0, w - 2, h - 6, 0x9E9E9E);
    c.rect(3, 2, w - 6, h - 10, PLAYOFFART_SCREENBLUE);
    caption(c, "CPU", w / 2, 3, w - 10, h - 12, kWhite, false);
    c.rect(w / 2 - 3, h - 6, 6, 3, 0x757575);
    c.rect(w / 2 - 9, h - 3, 18, 3, 0x757575);
    return c;
}

// A league's pennant: a triangle of its colour with its initials.
ArtCanvas pennant(int league, int32_t w, int32_t h) {
    ArtCanvas c(w, h, 0);
    c.setkeyed(true);
    c.rect(0, 0, 4, h, 0x8D6E63);
    c.polygon({{4, 2}, {double(w) - 1, h / 2.0}, {4, double(h) - 2}},
              league == 0 ? 0x13294B : 0x7F1D1D);
    caption(c, league == 0 ? "CL" : "UL", w / 3, h / 2 - h / 6, w / 2, h / 3, kWhite, false);
    return c;
}

// A round's banner: its name on a ribbon in the playoffs' gold.
ArtCanvas roundbanner(const std::string &name) {
    ArtCanvas c(160, 28, 0);
    c.setkeyed(true);
    c.polygon({{0, 4}, {14, 4}, {8, 14}, {14, 24}, {0, 24}}, 0x8D6E00);
    c.polygon({{160, 4}, {146, 4}, {152, 14}, {146, 24}, {160, 24}}, 0x8D6E00);
    panel(c, 10, 2, 140, 24, PLAYOFFART_GOLD);
    caption(c, name, 80, 6, 130, 16, kBlack, false);
    return c;
}

// The versus badge: "VS" on a red disc ringed in white (40 x 30 units), black around it.
ArtCanvas versusbadge() {
    ArtCanvas c(80, 60, 0);
    c.setkeyed(true);
    c.disc(40, 30, 29, kWhite);
    c.disc(40, 30, 25, PLAYOFFART_VERSUSRED);
    caption(c, "VS", 40, 12, 44, 34, kWhite);
    return c;
}

// The screen-specific banks of archive id.
std::vector<Bank> screenbanks(int id) {
    const uint32_t teal = schemecolour(1), green = schemecolour(2), blue = schemecolour(0);
    std::vector<Bank> b;
    switch (id) {
    case 1: {
        std::vector<ShapeEntry> teamsel{one("leg0", leagueemblem(0)), one("leg1", leagueemblem(1)),
                                        one("bbar", label(146, 16, "", blue))};
        ArtCanvas ball(24, 24);
        ball.baseball(12, 12, 11);
        teamsel.push_back(one("bbal", ball));
        b.push_back({"teamsel.fsh", teamsel});
        b.push_back({"soverlay.fsh", {one("arow", arrow(kDown, 1, 24))}});
        b.push_back({"wipe.fsh", labels({{"1wip", ""}, {"2wip", ""}}, 300, 16, green)});
        b.push_back({"effect1.fsh", {one("1efc", bandbackground(2))}});
        b.push_back({"effect2.fsh", {one("2efc", bandbackground(0))}});
        break;
    }
    case 2:
        b.push_back({"chooseco.fsh", sixarrows(28)});
        b.back().shapes.push_back(one("arup", arrow(kUp, 0, 20)));
        b.back().shapes.push_back(one("ardw", arrow(kDown, 0, 20)));
        b.push_back({"contrlrs.fsh",
                     controllerbank(25, FECONTROLLER_PICTUREWIDTH, FECONTROLLER_PICTUREHEIGHT)});
        break;
    case 4:
        b.push_back({"options.fsh",
                     {one("arro", arrow(kRight, 1, 20)), one("obar", rowbar(false)),
                      one("ybar", rowbar(true)), one("bacl", optionsbackdrop(false)),
                      one("bacr", optionsbackdrop(true))}});
        break;
    case 5: {
        std::vector<ShapeEntry> pictures;
        for (int s = 0; s < 36; ++s) {
            const std::string tag = stadiumpicturetag(s);
            if (std::any_of(pictures.begin(), pictures.end(),
                            [&](const ShapeEntry &e) { return e.tag == tag; }))
                continue;
            // Four cells fill the 320-unit view: a cell is half the picture's width and 6.
            ArtCanvas c = park(s, 0.35, 148, 88);
            caption(c, FE_StadiumName(s), 74, 70, 140, 12, kWhite);
            pictures.push_back(one(tag, c));
        }
        b.push_back({"stadpict.fsh", pictures});
        b.push_back({"buttons.fsh", sixarrows(24)});
        b.back().shapes.push_back(one("bbar", label(280, 16, "", blue)));
        // The marks stand 6 pixels out from the picture on every side.
        b.push_back({"grid.fsh", {one("grid", label(160, 100, "", 0x263238))}});
        b.push_back({"glow.fsh",
                     {one("glow", label(160, 100, "", kAmber)),
                      one("selg", label(160, 100, "", 0x90CAF9))}});
        break;
    }
    case 7:
        b.push_back({"back.fsh", {one("allg", leaguepanel(0)), one("nllg", leaguepanel(1))}});
        b.push_back({"soverlay.fsh", {one("arow", arrow(kDown, 1, 24))}});
        b.push_back({"bar.fsh", {one("bbar", label(146, 16, "", blue))}});
        b.push_back({"arrows.fsh", sixarrows(24)});
        b.push_back({"wipe.fsh", labels({{"1wip", ""}, {"2wip", ""}}, 300, 16, green)});
        b.push_back({"effect1.fsh", {one("1efc", bandbackground(2))}});
        b.push_back({"effect2.fsh", {one("2efc", bandbackground(0))}});
        break;
    case 8: b.push_back({"vs.fsh", {one("vers", versusbadge())}}); break;
    case 11: b.push_back({"cntrlr.fsh", devicebank(25, 40, 28)}); break;
    case 12:
        b.push_back({"hrderby.fsh",
                     {one("sbar", label(200, 14, "", blue)), one("sarw", arrow(kDown, 1, 16))}});
        break;
    case 13:
        b.push_back({"seasetup.fsh", sixarrows(24)});
        for (ShapeEntry &e : seasonsetupart())
            b.back().shapes.push_back(std::move(e));
        break;
    case 14: {
        // The season's arrows (the standings' column slider): the pennant's navy.
        b.push_back({"arrows.fsh", sixarrows(24, kSeasonArrow)});
        // The calendar writes the day and the opponent over its cells: the pictures carry only
        // the state's colour (a computer game a darker shade of its side's).
        std::vector<ShapeEntry> cells{
            one("hcpu", label(78, 42, "", 0x0D3C75)), one("acpu", label(78, 42, "", 0x7A1818)),
            one("blue", label(78, 42, "", 0x1565C0)), one("redd", label(78, 42, "", 0xC62828)),
            one("grey", label(78, 42, "", 0x616161)), one("grnn", label(78, 42, "", kGrass))};
        fourarrows(cells, 20);
        cells.push_back(one("simg", label(60, 20, "SIM", teal)));
        b.push_back({"seasched.fsh", cells});
        // Cells are 40 by 22 half-resolution units: pictures of 80 by 44 pixels, less a gap.
        ArtCanvas hilite(78, 42, 0);
        hilite.frame(0, 0, 78, 42, 3, kAmber);
        b.push_back({"highlite.fsh", {one("hlit", hilite)}});
        b.push_back({"pulse.fsh", {one("puls", label(78, 42, "", kAmber))}});
        break;
    }
    case 17: {
        // The schedule's backdrop and division tabs, the cup beside the seeds, the bracket's
        // computer-game mark, the rounds' banners, the leagues' pennants and a small cup.
        b.push_back({"posched.fsh",
                     {one("0PIC", computermark()), one("1PIC", roundbanner("DIVISION SERIES")),
                      one("2PIC", roundbanner("CHAMPIONSHIP")), one("3PIC", divisiontab(0)),
                      one("4PIC", divisiontab(1)), one("5PIC", divisiontab(2)),
                      one("6PIC", playoffbackdrop()),
                      one("7PIC", trophy(PLAYOFFART_CUPWIDTH, PLAYOFFART_CUPHEIGHT)),
                      one("8PIC", roundbanner("WORLD FINAL")), one("9PIC", pennant(0, 48, 32)),
                      one("10PI", pennant(1, 48, 32)), one("11PI", trophy(32, 48))}});
        b.push_back({"soverlay.fsh", {one("arow", arrow(kDown, 1, 24))}});
        break;
    }
    case 19:
        b.push_back({"field.fsh", {one("fiel", positionsfield())}});
        b.push_back({"contrlrs.fsh", padbadges(25)});
        b.push_back({"pos.fsh", posbank()});
        break;
    case 23:
        b.push_back({"trade.fsh", {}});
        fourarrows(b.back().shapes, 20);
        b.push_back({"olddel.fsh",
                     labels({{"DELT", "DELETE"}, {"YESS", "YES"}, {"NOOO", "NO"}}, 80, 20, teal)});
        b.push_back({"oldtrade.fsh", {one("badt", label(200, 40, "TRADE NOT ALLOWED", 0xB71C1C))}});
        b.push_back({"teamlogo.fsh", teamlogobank()});
        break;
    case 24:
        b.push_back(
            {"legal.fsh",
             {one("Legl",
                  page({"VARNOBY '98", "A baseball game of the project's own making.", "",
                        "Every club, player, park and league in this game",
                        "is fictional. Any likeness to real clubs or people", "is a coincidence.",
                        "", "This program is provided as is, without warranty", "of any kind."},
                       0x0D1B3E))}});
        b.push_back({"lic1.fsh",
                     {one("Lic1", page({"FONTS", "The game's text is set in the DejaVu fonts.",
                                        "DejaVu fonts are based on the Bitstream Vera fonts.",
                                        "Bitstream Vera is a trademark of Bitstream, Inc.",
                                        "Used under the Bitstream Vera Fonts license."},
                                       0x102A12))}});
        b.push_back(
            {"lic2.fsh",
             {one("Lic2", page({"THE LEAGUE", "Thirty clubs in two leagues of three divisions,",
                                "162 games a season, 90 feet between the bases,",
                                "60 feet 6 inches from the rubber to home plate.",
                                "Players, records and parks are generated."},
                               0x2A1010))}});
        b.push_back({"black.fsh", {one("blak", ArtCanvas(640, 480, 0))}});
        break;
    case 25: b.push_back({"credits.fsh", creditsbank()}); break;
    case 6:
        // The lineup card: its title pictures, the scouting view's title and field.
        b.push_back({"sctitle.fsh",
                     {one("0001", label(200, 30, "SCOUTING REPORT", blue)),
                      one("temp", label(200, 30, "PLAYER", blue))}});
        b.push_back({"playerst.fsh", {one("plst", label(120, 30, "LINEUP CARD", teal))}});
        b.push_back({"scouting.fsh", {one("scou", label(120, 60, "SCOUTING", teal))}});
        b.push_back({"scfield.fsh", {one("fiel", field(200, 150))}});
        b.push_back({"teamlogo.fsh", teamlogobank()});
        break;
    case 28:
        b.push_back({"stats1.fsh", sixarrows(20)});
        b.push_back({"sctitle.fsh",
                     {one("0001", label(200, 30, "SCOUTING REPORT", blue)),
                      one("temp", label(200, 30, "PLAYER", blue))}});
        b.push_back({"scouting.fsh", {one("scou", label(120, 60, "SCOUTING", teal))}});
        b.push_back({"field.fsh", {one("fiel", field(200, 150))}});
        b.push_back({"teamlogo.fsh", teamlogobank()});
        b.push_back({"playerst.fsh", {one("plst", label(120, 30, "STATISTICS", teal))}});
        b.push_back({"scfield.fsh", {one("fiel", field(200, 150))}});
        break;
    case 29:
    case 30:
        b.push_back({"picts.fsh",
                     {one("pitc", label(184, 274, "PITCHING", blue)),
                      one("batt", label(184, 274, "BATTING", teal)),
                      one("fiel", label(184, 274, "FIELDING", green))}});
        b.push_back({"pitreslt.fsh", {one("0002", label(320, 64, "PITCHING RESULTS", green))}});
        b.push_back({"batreslt.fsh", {one("0002", label(320, 64, "BATTING RESULTS", green))}});
        b.push_back({"fldreslt.fsh", {one("0002", label(320, 64, "FIELDING RESULTS", green))}});
        b.push_back({"contrlrs.fsh",
                     controllerbank(20, FECONTROLLER_PICTUREWIDTH, FECONTROLLER_PICTUREHEIGHT)});
        break;
    case 31: {
        b.push_back(
            {"create.fsh",
             {one("lbac", label(150, 180, "", teal)), one("rbac", label(150, 180, "", teal))}});
        arrowset(b.back().shapes, 'd', kDown, 20);
        arrowset(b.back().shapes, 'u', kUp, 20);
        b.push_back({"etitle.fsh",
                     {one("0000", label(320, 40, "NEW PLAYER", teal)),
                      one("temp", label(320, 40, "PLAYER", teal))}});
        b.push_back({"femdl.fsh", FIGPART_Bank()});
        b.push_back({"head.fsh", FIGPART_HeadBank()});
        break;
    }
    case 32: {
        b.push_back({"trade.fsh", {}});
        fourarrows(b.back().shapes, 20);
        b.push_back({"scouting.fsh", {one("scou", label(120, 60, "SCOUTING", teal))}});
        b.push_back({"field.fsh", {one("fiel", field(200, 150))}});
        b.push_back({"teamlogo.fsh", teamlogobank()});
        b.push_back({"sctitle.fsh",
                     {one("0001", label(200, 30, "EXPANSION DRAFT", blue)),
                      one("temp", label(200, 30, "PLAYER", blue))}});
        break;
    }
    case 33: {
        b.push_back({"leaders.fsh", sixarrows(20)});
        b.back().shapes.push_back(one("back", label(60, 20, "BACK", teal)));
        break;
    }
    case 34: {
        std::vector<ShapeEntry> net = sixarrows(24);
        static const char *const kLeft3[3] = {"nr3", "fc3", "dn3"};
        static const char *const kRight2[3] = {"nr2", "fc2", "dn2"};
        arrowset(net, 'l', kLeft, 16, kLeft3);
        arrowset(net, 'r', kRight, 16, kRight2);
        net.push_back(one("baro", label(160, 12, "", 0x37474F)));
        net.push_back(one("bary", label(160, 12, "", kAmber)));
        b.push_back({"netset.fsh", net});
        b.push_back({"teamlogo.fsh", teamlogobank()});
        break;
    }
    case 36:
        b.push_back({"vblogo.fsh", {one("logo", productlogo())}});
        b.push_back({"loading.fsh", {one("load", loadingpicture())}});
        break;
    default: break;
    }
    return b;
}

// The fonts a screen archive carries.
std::vector<const char *> screenfonts(int id) {
    switch (id) {
    case 1:
    case 7:
    case 8:
    case 28:
    case 32: return {"hacht24.ffn"};
    case 2: return {"hacht18.ffn"};
    case 14: return {"trdgot11.ffn"};
    case 19: return {"pos_x.ffn"};
    case 34: return {"trdgot16.ffn"};
    case 31: return {"ynum.ffn", "yname.ffn"};
    default: return {};
    }
}

// The archive files of ids 1..36 (FEART's table).
struct ArchiveName {
    const char *name;
    const char *folder;
};
const ArchiveName kArchives[36] = {
    {"zteamsel.big", "FRONTENDPATH:"}, {"zcontsel.big", "FRONTENDPATH:"},
    {"zepregam.big", "FRONTENDPATH:"}, {"zoptions.big", "FRONTENDPATH:"},
    {"zamerstd.big", "FRONTENDPATH:"}, {"zslineup.big", "FRONTENDPATH:"},
    {"zssetupe.big", "FRONTENDPATH:"}, {"zsrstnde.big", "FRONTENDPATH:"},
    {"zdbystde.big", "FRONTENDPATH:"}, {"zdbyrslt.big", "FRONTENDPATH:"},
    {"zdbyoptn.big", "FRONTENDPATH:"}, {"zdbypick.big", "FRONTENDPATH:"},
    {"zseasetp.big", "FRONTENDPATH:"}, {"zseasch.big", "FRONTENDPATH:"},
    {"zsearslt.big", "FRONTENDPATH:"}, {"zseastde.big", "FRONTENDPATH:"},
    {"zplayoff.big", "FRONTENDPATH:"}, {"zmemcard.big", "FRONTENDPATH:"},
    {"zchsepos.big", "FRONTENDPATH:"}, {"zlstand.big", "FRONTENDPATH:"},
    {"ztemp.big", "FRONTENDPATH:"},    {"znewspap.big", "FRONTENDPATH:"},
    {"ztrade.big", "FRONTENDPATH:"},   {"zlegal.big", "SUPPORTPATH:"},
    {"zcredits.big", "SUPPORTPATH:"},  {"zmain.big", "FRONTENDPATH:"},
    {"zstadinf.big", "FRONTENDPATH:"}, {"zstats.big", "FRONTENDPATH:"},
    {"zpracset.big", "FRONTENDPATH:"}, {"zpracpos.big", "FRONTENDPATH:"},
    {"zcreate.big", "FRONTENDPATH:"},  {"zexpand.big", "FRONTENDPATH:"},
    {"zleaders.big", "FRONTENDPATH:"}, {"znetwork.big", "FRONTENDPATH:"},
    {"zmodem.big", "FRONTENDPATH:"},   {"zovaduz.edo", "SUPPORTPATH:"},
};

// The rules and the figures every park shares.
const char *const kRuleLines[] = {
    "THE BASES ARE 90 FEET APART.",
    "THE PITCHER'S RUBBER IS 60 FEET 6 INCHES FROM HOME PLATE.",
    "IT IS 127 FEET 3 3/8 INCHES FROM HOME PLATE TO SECOND BASE.",
    "A REGULATION GAME LASTS NINE INNINGS.",
    "THREE STRIKES AND THE BATTER IS OUT.",
    "FOUR BALLS AND THE BATTER WALKS TO FIRST BASE.",
    "EACH SIDE GETS THREE OUTS AN INNING.",
    "A FULL SEASON IS 162 GAMES FOR EVERY CLUB.",
    "HOME PLATE IS 17 INCHES WIDE.",
    "THE PITCHER'S MOUND RISES 10 INCHES ABOVE HOME PLATE.",
    "THE PITCHER'S RUBBER IS 24 INCHES LONG AND 6 INCHES DEEP.",
    "A BASEBALL WEIGHS BETWEEN 5 AND 5 1/4 OUNCES.",
    "A BASEBALL MEASURES 9 TO 9 1/4 INCHES AROUND.",
    "A BASEBALL IS SEWN WITH 108 DOUBLE STITCHES.",
    "A BAT MAY BE NO LONGER THAN 42 INCHES.",
    "A BAT MAY BE NO THICKER THAN 2.61 INCHES AT ITS WIDEST.",
    "THE BATTER'S BOX IS 4 FEET WIDE AND 6 FEET LONG.",
    "A CLUB CARRIES 25 PLAYERS ON ITS ROSTER.",
    "NINE PLAYERS TAKE THE FIELD ON DEFENSE.",
    "THE DESIGNATED HITTER BATS IN PLACE OF THE PITCHER.",
    "A GAME TIED AFTER NINE INNINGS GOES TO EXTRA INNINGS.",
    "THE HOME TEAM BATS IN THE BOTTOM OF EACH INNING.",
    "A FAIR BALL THAT LEAVES THE PARK ON THE FLY IS A HOME RUN.",
    "A FOUL BALL COUNTS AS A STRIKE UNTIL THE BATTER HAS TWO.",
    "A FOUL BUNT WITH TWO STRIKES IS A STRIKEOUT.",
    "A BATTER HIT BY A PITCH TAKES FIRST BASE.",
    "A BALK MOVES EVERY RUNNER UP ONE BASE.",
    "A RUNNER MUST TAG UP BEFORE ADVANCING ON A CAUGHT FLY BALL.",
    "A FAIR BALL THAT BOUNCES OVER THE FENCE IS A GROUND-RULE DOUBLE.",
    "THE INFIELD FLY RULE HOLDS WITH FEWER THAN TWO OUTS AND RUNNERS ON FIRST AND SECOND.",
    "ON A DROPPED THIRD STRIKE THE BATTER MAY RUN WHEN FIRST BASE IS OPEN OR THERE ARE TWO OUTS.",
    "THE STRIKE ZONE RUNS FROM THE HOLLOW BELOW THE KNEE TO MIDWAY BETWEEN BELT AND SHOULDERS.",
    "THE HOME PLATE UMPIRE CALLS BALLS AND STRIKES.",
    "FOUR UMPIRES WORK A REGULAR SEASON GAME.",
    "A SAVE GOES TO A RELIEVER WHO FINISHES A WIN WITH A LEAD OF THREE RUNS OR FEWER.",
    "A QUALITY START IS SIX INNINGS WITH THREE EARNED RUNS OR FEWER.",
    "A STARTER MUST PITCH FIVE INNINGS TO EARN A WIN.",
    "THE EARNED RUN AVERAGE COUNTS EARNED RUNS FOR EVERY NINE INNINGS PITCHED.",
    "A BATTING TITLE TAKES 3.1 PLATE APPEARANCES FOR EVERY GAME THE CLUB PLAYS.",
    "AN EARNED RUN AVERAGE TITLE TAKES ONE INNING PITCHED FOR EVERY GAME THE CLUB PLAYS.",
    "A PERFECT GAME RETIRES ALL 27 BATTERS IN ORDER.",
    "A NO-HITTER ALLOWS NO HITS IN A COMPLETE GAME.",
    "HITTING FOR THE CYCLE IS A SINGLE, A DOUBLE, A TRIPLE AND A HOME RUN IN ONE GAME.",
    "A DOUBLE PLAY MAKES TWO OUTS ON ONE PLAY, A TRIPLE PLAY THREE.",
    "A WALK AND A SACRIFICE FLY DO NOT COUNT AS AT-BATS.",
    "THE BATTING AVERAGE IS HITS DIVIDED BY AT-BATS.",
    "SLUGGING COUNTS TOTAL BASES FOR EVERY AT-BAT.",
    "THE ON-BASE AVERAGE COUNTS HITS, WALKS AND HIT BATSMEN FOR EVERY TIME AT THE PLATE.",
    "A BLOWN SAVE IS A LEAD LOST BY A RELIEVER WHO CAME IN TO SAVE IT.",
    "THE FOUL LINES MEET AT HOME PLATE AT A RIGHT ANGLE.",
    "THE INFIELDERS ARE THE FIRST BASEMAN, SECOND BASEMAN, SHORTSTOP AND THIRD BASEMAN.",
    "THE OUTFIELDERS PLAY LEFT, CENTER AND RIGHT FIELD.",
    "A MAJOR LEAGUE FASTBALL TRAVELS 85 TO 100 MILES AN HOUR.",
    "A GOOD CURVEBALL BREAKS A FOOT OR MORE ON ITS WAY TO THE PLATE.",
    "A KNUCKLEBALL FLOATS IN AT 65 TO 75 MILES AN HOUR WITH ALMOST NO SPIN.",
    "A CHANGE-UP LOOKS LIKE A FASTBALL BUT ARRIVES 8 TO 12 MILES AN HOUR SLOWER.",
    "A PITCH TAKES ABOUT FOUR TENTHS OF A SECOND TO REACH THE PLATE.",
    "THE ALL-STAR GAME MATCHES THE BEST PLAYERS OF THE TWO LEAGUES.",
    "IN THE HOME RUN DERBY EVERY BATTER GETS TEN OUTS.",
    "A SERIES GOES TO THE FIRST CLUB TO WIN A MAJORITY OF ITS GAMES.",
    "PLAYOFF SERIES ARE THE BEST OF THREE, FIVE OR SEVEN GAMES.",
    "THIRTY CLUBS PLAY IN TWO LEAGUES.",
    "EACH LEAGUE HAS THREE DIVISIONS OF FIVE CLUBS.",
    "A RUNNER WHO STEALS HOME SCORES WITHOUT A HIT.",
    "A PITCHER MAY THROW OVER TO A BASE TO HOLD A RUNNER CLOSE.",
    "THE CATCHER CALLS EACH PITCH WITH A SIGN FROM HIS FINGERS.",
    "A SACRIFICE BUNT MOVES A RUNNER UP AT THE COST OF AN OUT.",
    "ON A HIT-AND-RUN THE RUNNER BREAKS AS THE PITCHER THROWS.",
    "AN INTENTIONAL WALK PUTS THE BATTER ON FIRST BASE ON PURPOSE.",
    "A GRAND SLAM IS A HOME RUN WITH THE BASES LOADED, WORTH FOUR RUNS.",
    "A WALK-OFF HIT ENDS THE GAME IN THE HOME TEAM'S LAST TIME UP.",
    "A PINCH HITTER BATS FOR A PLAYER WHO THEN LEAVES THE GAME.",
    "A PLAYER TAKEN OUT OF THE GAME MAY NOT RETURN TO IT.",
    "RELIEF PITCHERS WARM UP IN THE BULLPEN.",
    "THE LEADOFF HITTER BATS FIRST IN THE LINEUP.",
    "THE CLEANUP HITTER BATS FOURTH.",
    "A FIELDER'S CHOICE RETIRES ANOTHER RUNNER INSTEAD OF THE BATTER.",
    "AN ERROR LETS A BATTER OR RUNNER REACH A BASE HE SHOULD NOT HAVE.",
};

// Scorecard numbers and marks.
const char *const kScoringLines[] = {
    "ON A SCORECARD THE PITCHER IS NUMBER 1.",
    "ON A SCORECARD THE CATCHER IS NUMBER 2.",
    "ON A SCORECARD THE FIRST BASEMAN IS NUMBER 3.",
    "ON A SCORECARD THE SECOND BASEMAN IS NUMBER 4.",
    "ON A SCORECARD THE THIRD BASEMAN IS NUMBER 5.",
    "ON A SCORECARD THE SHORTSTOP IS NUMBER 6.",
    "ON A SCORECARD THE LEFT FIELDER IS NUMBER 7.",
    "ON A SCORECARD THE CENTER FIELDER IS NUMBER 8.",
    "ON A SCORECARD THE RIGHT FIELDER IS NUMBER 9.",
    "A 6-4-3 DOUBLE PLAY GOES SHORTSTOP TO SECOND BASEMAN TO FIRST BASEMAN.",
    "K ON A SCORECARD MARKS A STRIKEOUT.",
    "BB ON A SCORECARD MARKS A BASE ON BALLS.",
    "E ON A SCORECARD MARKS AN ERROR.",
    "SB ON A SCORECARD MARKS A STOLEN BASE.",
    "HBP ON A SCORECARD MARKS A BATTER HIT BY A PITCH.",
    "SF ON A SCORECARD MARKS A SACRIFICE FLY.",
    "FC ON A SCORECARD MARKS A FIELDER'S CHOICE.",
    "RBI STANDS FOR A RUN BATTED IN.",
};

bool readfile(const std::string &path, std::vector<uint8_t> &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

} // namespace

std::string stadiumpicturetag(int stadium) {
    static const char *const kPicture[36] = {
        "0001", "0031", "0002", "0003", "0004", "0006", "0005", "0007", "0008",
        "0009", "0035", "0032", "0010", "0011", "0012", "0013", "0014", "0015",
        "0016", "0017", "0019", "0018", "0034", "0031", "0020", "0021", "0022",
        "0023", "0024", "0025", "0026", "0032", "0027", "0028", "0033", "0035"};
    return stadium >= 0 && stadium < 36 ? kPicture[stadium] : "";
}

std::vector<std::string> trivialines() {
    std::vector<std::string> lines(std::begin(kRuleLines), std::end(kRuleLines));
    lines.insert(lines.end(), std::begin(kScoringLines), std::end(kScoringLines));
    char line[256];
    auto add = [&](const char *format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        lines.push_back(line);
    };
    for (int team = 0; team < FE_CLUBS; ++team) {
        const std::string club = FE_ClubName(team);
        const int stadium = team; // every club plays in the park of its own number
        const char *park = FE_StadiumName(stadium);
        const ParkDimensions d = parkdimensions(stadium);
        add("THE %s PLAY THEIR HOME GAMES AT %s.", club.c_str(), park);
        add("%s IS %d FEET DOWN THE LEFT FIELD LINE.", park, int(d.leftLine));
        add("%s IS %d FEET TO STRAIGHTAWAY CENTER.", park, int(d.center));
        add("%s IS %d FEET DOWN THE RIGHT FIELD LINE.", park, int(d.rightLine));
        add("THE OUTFIELD FENCE AT %s STANDS %d FEET TALL.", park, int(d.fenceHeight));
        add("THE %s PLAY IN THE %s DIVISION.", club.c_str(), FE_DivisionName(team / 5));
        add("THE %s PLAY 81 OF THEIR 162 GAMES AT %s.", club.c_str(), park);
    }
    // Division rivals.
    for (int division = 0; division < 6; ++division)
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b) {
                const std::string first = FE_ClubName(5 * division + a);
                add("THE %s AND THE %s ARE %s RIVALS.", first.c_str(),
                    FE_ClubName(5 * division + b), FE_DivisionName(division));
            }
    for (int team : {4, 19})
        add("THE %s ARE ONE OF THE LEAGUE'S TWO EXPANSION CLUBS.", FE_ClubName(team));
    for (int innings : {1, 3, 5, 7, 9})
        add("A GAME OF %d INNING%s HAS %d OUTS A SIDE.", innings, innings == 1 ? "" : "S",
            3 * innings);
    return lines;
}

bool buildfrontendart(const std::string &dataroot, std::vector<ArtFile> *files,
                      std::string &error) {
    files->clear();
    gFaceError.clear();

    // The common archive.
    ArtFile common{"FRONTENDPATH:", "zmisc.big", {}};
    std::vector<ShapeEntry> buttons = sixarrows(24);
    for (size_t i = 0, n = buttons.size(); i < n; ++i) {
        // Each button's mask: the shape's outline in white on black.
        ArtCanvas mask(24, 24, 0);
        mask.rect(1, 1, 22, 22, kWhite);
        buttons.push_back(one("!" + buttons[i].tag.substr(0, 3), mask));
    }
    common.entries.push_back(bankentry({"button.fsh", buttons}));
    common.entries.push_back(fontentry("trdgot18.ffn"));
    common.entries.push_back(fontentry("trdgot16.ffn"));
    common.entries.push_back(fontentry("trdgot14.ffn"));
    for (const char *cards : {kCardsVsLeftFile, kCardsVsRightFile}) {
        std::vector<uint8_t> bytes;
        if (!readfile(dataroot + "/" + cards, bytes)) {
            error = std::string("the lineup cards ") + cards + " are not in " + dataroot;
            return false;
        }
        common.entries.push_back({cards, bytes, DataKind::raw});
    }
    const char *const bands[3] = {"dykblue.fsh", "dykteal.fsh", "dykgreen.fsh"};
    for (int s = 0; s < 3; ++s)
        common.entries.push_back(bankentry({bands[s], bandbank(s)}));
    std::vector<ShapeEntry> grid;
    for (int i = 0; i < 3; ++i) {
        ArtCanvas c(300 - 60 * i, 60, 0x0B3D0B);
        c.frame(0, 0, c.width(), 60, 2, 0x8D6E63);
        for (int k = 1; k < 10; ++k)
            c.rect(k * c.width() / 10, 0, 1, 60, 0x8D6E63);
        char tag[16];
        std::snprintf(tag, sizeof tag, "%04d", i);
        grid.push_back(one(tag, c));
    }
    common.entries.push_back(bankentry({"scoregri.fsh", grid}));
    std::vector<ShapeEntry> arrows;
    fourarrows(arrows, 24);
    common.entries.push_back(bankentry({"arrows.fsh", arrows}));
    ArtCanvas thumb(12, 20);
    panel(thumb, 0, 0, 12, 20, 0xB0BEC5);
    // The options box's volume tracks: 92 units long, the bar from 4 units in (the longest
    // labels end 3 units into the track's place) and in the upper half, which the fill's clip
    // keeps. Keyed: the margin is left out by the transparent draw, so the label's last letter
    // shows through it.
    ArtCanvas red(184, 24, 0), yellow(184, 24, 0);
    for (ArtCanvas *bar : {&red, &yellow}) {
        bar->setkeyed(true);
        const bool lit = bar == &yellow;
        bar->rect(8, 2, 176, 10, lit ? 0x8D6E00 : 0x4A1010);
        bar->rect(9, 3, 174, 8, lit ? 0xFDD835 : 0xC62828);
        bar->rect(9, 3, 174, 2, lit ? 0xFFF59D : 0xE57373);
    }
    common.entries.push_back(
        bankentry({"sliders.fsh", {one("sred", red), one("syel", yellow), one("thmb", thumb)}}));
    ArtCanvas ball(16, 16);
    ball.baseball(8, 8, 7.5);
    common.entries.push_back(bankentry({"misc.fsh", {one("ball", ball)}}));
    std::string trivia;
    for (const std::string &l : trivialines())
        trivia += l + "\n";
    common.entries.push_back({"trivia.txt", std::vector<uint8_t>(trivia.begin(), trivia.end())});
    files->push_back(std::move(common));

    // The screen archives.
    for (int id = 1; id <= 36; ++id) {
        ArtFile f{kArchives[id - 1].folder, kArchives[id - 1].name, {}};
        for (const Bank &bank : screenbanks(id))
            f.entries.push_back(bankentry(bank));
        if (*kTitles[id - 1])
            f.entries.push_back(bankentry({"title.fsh", titlebank(kTitles[id - 1])}));
        for (const char *name : screenfonts(id))
            f.entries.push_back(fontentry(name));
        files->push_back(std::move(f));
    }

    // The archives of the front-end folder that screens load by name.
    files->push_back(
        {"FRONTENDPATH:", "zlogos.big", {bankentry({"logos.fsh", logobank(240, 160)})}});
    ArtFile backgrounds{"FRONTENDPATH:", "zcontbac.big", {}};
    static const char *const kBackCodes[33] = {"00", "01", "02", "03", "31", "04", "05", "06", "07",
                                               "08", "09", "10", "11", "12", "13", "14", "15", "16",
                                               "17", "30", "18", "19", "20", "21", "22", "23", "24",
                                               "25", "26", "27", "29", "28", "32"};
    for (int team = 0; team < 33; ++team) {
        const FEClub &club = FE_Club(team);
        ArtCanvas c(200, 220);
        const uint32_t bottom = shade(club.primary, 0.5);
        c.gradient(0, 0, 200, 220, club.primary, bottom);
        c.rect(0, 0, 200, 6, club.secondary);
        // The city in the club's second colour where it reads on the dark end of the first,
        // else in white (a dark red under a navy name reads as one colour).
        const uint32_t ink = contrast(club.secondary, bottom) >= 4.5 ? club.secondary : kWhite;
        caption(c, club.city, 100, 190, 190, 20, ink);
        backgrounds.entries.push_back(
            bankentry({std::string(kBackCodes[team]) + "bb.fsh", {one("0000", c)}}));
    }
    files->push_back(std::move(backgrounds));
    ArtFile stadiums{"FRONTENDPATH:", "zsinf.big", {}};
    for (int s = 0; s < 34; ++s) {
        std::vector<ShapeEntry> pictures;
        const char *const tags[5] = {"1pic", "2pic", "3pic", "4pic", "5pic"};
        for (int k = 0; k < 5; ++k) {
            // 68 x 52 units: the information screen's five places hold them side by side.
            ArtCanvas c = park(s, 0.2 * k, 136, 104);
            if (k == 0) caption(c, FE_StadiumName(s), 68, 86, 130, 12, kWhite);
            pictures.push_back(one(tags[k], c));
        }
        char name[16];
        std::snprintf(name, sizeof name, "%04d.fsh", 10 * s);
        stadiums.entries.push_back(bankentry({name, pictures}));
    }
    files->push_back(std::move(stadiums));
    // The picture archive: every stock player's face from the players file the league step
    // wrote, and the pictures of a player without his own, one for each role.
    ArtFile pictures{"PHOTOPATH:",
                     "zpicts.big",
                     {bankentry({"zpitch.fsh", {one("pitc", label(64, 80, "PITCHER", kGrass))}}),
                      bankentry({"zbatt.fsh", {one("batt", label(64, 80, "HITTER", kGrass))}}),
                      bankentry({"zfield.fsh", {one("fiel", label(64, 80, "FIELDER", kGrass))}})}};
    {
        std::vector<uint8_t> players;
        if (!readfile(dataroot + "/" + kStockFileName, players)) {
            error = std::string("the players file ") + kStockFileName + " is not in " + dataroot;
            return false;
        }
        if (!faceentries(players, &pictures.entries, error)) return false;
    }
    files->push_back(std::move(pictures));
    files->push_back({"FRONTENDPATH:",
                      "zawd_wsr.big",
                      {bankentry({"awd_wsr.fsh",
                                  {one("3PSX", label(200, 60, "SERIES MVP", kAmber, kBlack)),
                                   one("2PSX", label(200, 60, "CHAMPIONS", kAmber, kBlack))}}),
                       // The awards screens run in the common frame, whose header takes its
                       // title from the screen's archive.
                       bankentry({"title.fsh", titlebank("CHAMPIONS")})}});
    files->push_back({"FRONTENDPATH:",
                      "zawd_reg.big",
                      {bankentry({"awd_reg.fsh",
                                  {one("ALVP", label(200, 60, "MOST VALUABLE", kAmber, kBlack)),
                                   one("PSX1", label(200, 60, "BEST PITCHER", kAmber, kBlack))}}),
                       bankentry({"title.fsh", titlebank("SEASON AWARDS")})}});
    // The box score after a game: its scroll arrows, slider track and button, the logo, the
    // all-star award's art, the bat picture and its large font.
    {
        std::vector<ShapeEntry> box;
        arrowset(box, 'u', kUp, 20);
        arrowset(box, 'd', kDown, 20);
        ArtCanvas ball(32, 32);
        ball.baseball(16, 16, 15);
        box.push_back(one("logo", ball));
        ArtCanvas track(12, 110, 0x0B1D4A);
        track.frame(0, 0, 12, 110, 1, 0x8090A0);
        box.push_back(one("sbar", track));
        ArtCanvas button(12, 16);
        panel(button, 0, 0, 12, 16, 0xB0BEC5);
        box.push_back(one("sbut", button));
        ArtCanvas bat(64, 80, 0x0B3D0B);
        bat.line(14, 70, 50, 10, 5, 0xC8A165);
        // The all-star game's award: a gold cup on its stand over a night-blue field of stars,
        // a baseball on the cup's face and "MVP" on the stand.
        ArtCanvas mvp(64, 80);
        mvp.gradient(0, 0, 64, 80, 0x0D1B4A, 0x1A3A8A);
        constexpr double kStars[5][2] = {{8, 8}, {54, 12}, {10, 40}, {56, 44}, {30, 4}};
        for (const auto &star : kStars) {
            const double sx = star[0], sy = star[1];
            mvp.polygon({{sx, sy - 3},
                         {sx + 1, sy - 1},
                         {sx + 3, sy},
                         {sx + 1, sy + 1},
                         {sx, sy + 3},
                         {sx - 1, sy + 1},
                         {sx - 3, sy},
                         {sx - 1, sy - 1}},
                        kWhite);
        }
        constexpr uint32_t kGold = 0xE0B020, kGoldDark = 0x9A7410;
        mvp.polygon({{14, 14}, {50, 14}, {46, 36}, {38, 44}, {26, 44}, {18, 36}}, kGold);
        mvp.ring(14, 24, 6, 2, kGoldDark);
        mvp.ring(50, 24, 6, 2, kGoldDark);
        mvp.rect(29, 44, 6, 10, kGoldDark);
        mvp.rect(20, 54, 24, 5, kGold);
        mvp.baseball(32, 27, 8);
        mvp.rect(14, 60, 36, 16, kGoldDark);
        mvp.frame(14, 60, 36, 16, 1, kGold);
        fitted(kBold, "MVP", 32, 12).drawcentred(mvp, 32, 62, "MVP", kWhite);
        files->push_back(
            {"FRONTENDPATH:",
             "zboxscor.big",
             {bankentry({"boxscore.fsh", box}), bankentry({"asmvp.fsh", {one("0000", mvp)}}),
              bankentry({"batt.fsh", {one("batt", bat)}}),
              bankentry({"title.fsh", titlebank("BOX SCORE")}), fontentry("hacht24.ffn")}});
    }
    ArtFile scoutfield{"FRONTENDPATH:", "zsrfield.fsh", {}, false};
    scoutfield.entries.push_back(bankentry({"zsrfield.fsh", {one("fiel", field(240, 180))}}));
    files->push_back(std::move(scoutfield));

    if (!gFaceError.empty()) {
        error = gFaceError;
        return false;
    }
    // Every bank and font read back with the program's own checks.
    for (const ArtFile &f : *files)
        for (const ArchiveEntry &e : f.entries) {
            const std::string &n = e.name;
            const std::string ext = n.size() > 4 ? n.substr(n.size() - 4) : "";
            const bool sound =
                ext == ".fsh"   ? validateshapebank(e.data.data(), e.data.size(), 0) != 0
                : ext == ".ffn" ? validatefont(reinterpret_cast<const font *>(e.data.data()),
                                               e.data.size(), 0) != 0
                                : true;
            if (!sound) {
                error = f.name + ": " + n + " does not pass the program's check";
                return false;
            }
        }
    return true;
}

bool writefrontendart(const std::string &root, std::string &error) {
    std::vector<ArtFile> files;
    if (!buildfrontendart(installfolder(root, "DATAPATH:"), &files, error)) return false;
    for (const ArtFile &f : files) {
        const std::string path = installfolder(root, f.folder) + "/" + f.name;
        if (!f.archive) {
            if (!writedatafile(path, f.entries[0].data, DataKind::raw, error)) return false;
            continue;
        }
        std::vector<uint8_t> image;
        if (!buildarchive(ArchiveForm::bigf, f.entries, image, error)) {
            error = f.name + ": " + error;
            return false;
        }
        if (!writedatafile(path, image, DataKind::archive, error)) return false;
    }
    return true;
}
