/*
 * Paints a small portrait for each stock player and packs each one into its own picture bank.
 * faceentries walks the players file record by record: facelooks turns a record and its index into
 * a few plain choices, drawface paints them, and the canvas's shape goes into the bank. No state
 * is kept and nothing is random, so the same file gives the same faces. drawface paints from back
 * to front, so the order of its steps decides what covers what.
 */
#include "mkdata/facewriter.h"

#include "game/frontend/felabels.h"
#include "game/frontend/pict.h"
#include "game/league/leaguedata.h"
#include "game/league/playerinfo_words.h"
#include "game/league/stock.h"
#include "lib/sys/bytes.h"
#include "mkdata/shapewriter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kSkin[5] = {0xF6D5C0, 0xE8B894, 0xC68E6A, 0x9A6440, 0x5E3A22};
// The order counts: facelooks treats entries 3 and 4 as the light hair colours and keeps them off
// skins 3 and 4.
constexpr uint32_t kHair[5] = {0x1B1410, 0x3B2416, 0x6B4528, 0xC9A55A, 0x9C3F1C};
constexpr uint32_t kGrey = 0xB8B4AE;
constexpr int32_t kRecordCode = 162; // the player code the program reads (STOCK_MapId)

uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto channel = [&](int shift) {
        const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return uint32_t(std::clamp(v, 0.0, 255.0)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// A small mixing hash: the same player always draws the same face.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

void ellipse(ArtCanvas &c, double cx, double cy, double rx, double ry, uint32_t colour) {
    std::vector<ArtPoint> points;
    for (int i = 0; i < 36; ++i) {
        const double a = i * 3.14159265358979 / 18;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    c.polygon(points, colour);
}

} // namespace

FaceLooks facelooks(const uint8_t *record, int32_t id) {
    PlayerInfo info{};
    STOCK_DecodeInfo(record, &info);
    FaceLooks l;
    // The odd multiplier and every step of hash are one-to-one on 32 bits, so no two ids share an
    // h. The draws below reuse parts of it, so changing a shift or a modulus changes existing
    // faces.
    const uint32_t h = hash(uint32_t(id) * 2654435761u + 0x5A17);
    l.skin = int32_t(h % 5);
    // Dark hair is the commonest; fair and red hair go with lighter skin.
    const uint32_t hairDraw = (h >> 4) % 10;
    // Of ten draws, 0 to 3 give black, 4 and 5 dark brown, 6 and 7 brown; 8 and 9 leave bit 9 to
    // choose between fair and red.
    l.hair = hairDraw < 4 ? 0 : hairDraw < 6 ? 1 : hairDraw < 8 ? 2 : 3 + int32_t((h >> 9) & 1);
    if (l.skin >= 3 && l.hair >= 3) l.hair = 0;
    const uint32_t facialDraw = (h >> 12) % 10;
    // Draw 5 also comes out as 0, so six draws in ten give no facial hair and 6 to 9 give styles 1
    // to 4.
    l.facial = facialDraw < 5 ? 0 : int32_t(facialDraw - 5);
    // Ages as of the league's season: the two-digit year of birth.
    const int32_t year = int32_t(PLAYERINFO_BirthYear(info));
    // Born in 70 gives 28, while 85 would give 13 and is raised to 18. A year of 0 or above 99
    // falls back to 28.
    l.age = year > 0 && year < 100 ? std::clamp(98 - year, 18, 50) : 28;
    // The floors of 60 inches and 120 pounds keep an empty record from dividing by zero. At 72
    // inches, 180 pounds gives about 24.4 (slim), 200 about 27.1 (average) and 220 about 29.8
    // (heavy).
    const double height = std::max(60u, PLAYERINFO_Height(info));
    const double weight = std::max(120u, PLAYERINFO_Weight(info));
    const double index = weight / (height * height) * 703; // pounds and inches
    l.build = index < 25.5 ? 0 : index < 28.5 ? 1 : 2;
    const int32_t team = int32_t(info.words[3] >> 6 & 0xFF); // his club, as the roster reads it
    // Numbers 0 to 32 take their own club's colours; anything higher takes those of entry 35.
    const FEClub &club = FE_Club(team < 33 ? team : 35);
    l.cap = club.primary;
    l.bill = club.secondary;
    return l;
}

ArtCanvas drawface(const FaceLooks &l) {
    ArtCanvas c(FACE_WIDTH, FACE_HEIGHT);
    c.gradient(0, 0, FACE_WIDTH, FACE_HEIGHT, 0x9DB7C9, 0x4A6378);
    const uint32_t skin = kSkin[std::clamp(l.skin, 0, 4)];
    const uint32_t shadow = mix(skin, 0x000000, 0.25);
    // Grey starts after 31: half way at 37, and held at 0.8 from 41 on so some of the hair's own
    // colour remains.
    const double greying = std::clamp((l.age - 31) / 12.0, 0.0, 0.8);
    const uint32_t hair = mix(kHair[std::clamp(l.hair, 0, 4)], kGrey, greying);
    const double cx = FACE_WIDTH / 2.0;
    const double rx = 13.0 + 1.6 * l.build, ry = 17.0;
    const double cy = 40;

    // Shoulders in the club's jersey, the neck, the ears, the head.
    c.polygon({{2, 80}, {8, 66}, {22, 60}, {42, 60}, {56, 66}, {62, 80}}, l.cap);
    c.polygon({{26, 62}, {32, 68}, {38, 62}}, 0xF0F0F0);
    c.rect(int32_t(cx - 6 - l.build), 52, 12 + 2 * l.build, 10, shadow);
    c.disc(cx - rx, cy + 1, 3.5, shadow);
    c.disc(cx + rx, cy + 1, 3.5, shadow);
    // Painted after the neck and ears, so the head covers the neck's top and the ears' inner
    // halves.
    ellipse(c, cx, cy, rx, ry, skin);
    // Hair below the cap at the temples and the sideburns.
    c.rect(int32_t(cx - rx), 28, 3, 10, hair);
    c.rect(int32_t(cx + rx) - 3, 28, 3, 10, hair);
    // Eyebrows, eyes, nose, mouth.
    c.line(cx - 10, 35, cx - 3, 34.5, 1.6, hair);
    c.line(cx + 3, 34.5, cx + 10, 35, 1.6, hair);
    for (double ex : {cx - 6.5, cx + 6.5}) {
        c.disc(ex, 38.5, 2.4, 0xFAFAFA);
        c.disc(ex, 38.8, 1.3, 0x2B1D14);
    }
    c.line(cx, 39, cx - 1.5, 46, 1.2, shadow);
    c.line(cx - 1.5, 46, cx + 1.5, 46.5, 1.2, shadow);
    c.line(cx - 5, 51, cx + 5, 51, 1.4, mix(skin, 0x7A2E2E, 0.5));
    // The years: lines at the eyes and across the brow.
    if (l.age >= 33) {
        c.line(cx - 12, 40, cx - 10, 42, 0.8, shadow);
        c.line(cx + 12, 40, cx + 10, 42, 0.8, shadow);
        c.line(cx - 6, 31, cx + 6, 31, 0.7, shadow);
    }
    switch (l.facial) {
    case 1:
        c.polygon({{cx - 7, 49.5}, {cx + 7, 49.5}, {cx + 5, 47.5}, {cx - 5, 47.5}}, hair);
        break;
    case 2:
        c.polygon({{cx - 7, 49.5}, {cx + 7, 49.5}, {cx + 5, 47.5}, {cx - 5, 47.5}}, hair);
        c.polygon({{cx - 4, 53}, {cx + 4, 53}, {cx + 2, 58}, {cx - 2, 58}}, hair);
        break;
    case 3:
        c.polygon({{cx - rx, 40},
                   {cx - rx + 2, 50},
                   {cx - 6, 57},
                   {cx, 58},
                   {cx + 6, 57},
                   {cx + rx - 2, 50},
                   {cx + rx, 40},
                   {cx + rx - 3, 44},
                   {cx + 6, 48},
                   {cx - 6, 48},
                   {cx - rx + 3, 44}},
                  hair);
        // The beard's polygon covers the mouth at row 51, so the mouth is painted again on top.
        c.line(cx - 5, 51, cx + 5, 51, 1.4, mix(skin, 0x7A2E2E, 0.5));
        break;
    case 4:
        // Touches every second pixel of every second row, so most of the skin between the dots
        // stays as it was.
        for (int y = 47; y < 57; y += 2)
            for (int x = int32_t(cx - rx + 4); x < int32_t(cx + rx - 4); x += 2)
                c.blend(x, y, hair, 70);
        break;
    default: break;
    }
    // The cap: crown, the club's colour; the bill, its second colour; a button on top.
    c.polygon({{cx - rx - 2, 30},
               {cx - rx, 20},
               {cx - 8, 13},
               {cx, 11.5},
               {cx + 8, 13},
               {cx + rx, 20},
               {cx + rx + 2, 30}},
              l.cap);
    c.polygon({{cx - rx - 3, 30}, {cx + rx + 3, 30}, {cx + rx + 1, 33}, {cx - rx - 1, 33}}, l.bill);
    c.disc(cx, 12, 1.6, l.bill);
    c.disc(cx, 22, 3.2, l.bill);
    return c;
}

bool faceentries(const std::vector<uint8_t> &players, std::vector<ArchiveEntry> *out,
                 std::string &error) {
    // Checked once here, so every record read in the loop lies inside the buffer; bytes past the
    // last record are ignored.
    if (players.size() < size_t(kStockPlayers) * kStockRecordSize) {
        error = "the players file is too short for the faces";
        return false;
    }
    for (int32_t id = 0; id < kStockPlayers; ++id) {
        const uint8_t *record = players.data() + size_t(id) * kStockRecordSize;
        const int32_t code = getle16(record + kRecordCode);
        char bank[16], tag[16];
        PICT_BankName(code, 0, bank);
        PICT_FormatTag(tag, code, 0);
        if (!bank[0]) {
            error = "a stock player without a player code";
            return false;
        }
        // Appends to what out already holds. After a failure, the banks added for earlier players
        // stay in it.
        out->push_back({bank, writeshapebank({{tag, {drawface(facelooks(record, id)).shape()}}}),
                        DataKind::raw});
    }
    return true;
}
