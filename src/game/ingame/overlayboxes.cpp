/*
 * Paints the score, wind, practice, speed, distance, substitution, injury and lineup boxes over
 * the view, and works out the short texts they hold. The painters read the match state or the
 * notice list at each call and take their sizes from the font's line height and from sample
 * strings, so the overlay font has to be set up first. A box goes down in layers: black box, which
 * also marks the screen area as changed, then coloured rows, then text in the colour table
 * selected before it. The line score differs: it is a snapshot that must be prepared before it is
 * drawn.
 */
#include "game/ingame/overlayboxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/ingame/infopages.h"
#include "game/ingame/overlay.h"
#include "game/ingame/overlaydraw.h"
#include "game/league/gamelineup.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/statget.h"
#include "game/play/field.h"
#include "game/play/matchstate.h"
#include "game/present/camstate.h"
#include "game/present/dirtyrect.h"
#include "game/present/overlaytext.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/textri.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/util.h"

namespace {
// Written by OVERLAY_PrepareLineScore and read by OVERLAY_DrawLineScore. Runs scored after the
// snapshot do not show until it is prepared again.
OverlayLineScore gLineScore;
constexpr int kShownInnings = 9;
constexpr int kLastFirstShown = 16; // so the last column stays within the 25 kept innings
} // namespace

// The later tests overwrite the default suffix. For 21 the units are 1 and the tens 2, giving
// "21ST"; for 111 the tens digit is 1, so the unit tests are skipped and it stays "111th".
void OVERLAY_OrdinalText(char *out, size_t size, int32_t n) {
    const int32_t units = n % 10, tens = (n / 10) % 10;
    const char *suffix = "th";
    if (tens != 1) {
        if (units == 1) suffix = "ST";
        if (units == 2) suffix = "ND";
        if (units == 3) suffix = "RD";
    }
    strprintf(out, size, "%d%s", n, suffix);
}

// Slides a window of nine innings over the stored ones. In inning 12 the window starts at index 3
// and shows columns 4 to 12; up to inning 9 it starts at 0. From inning 25 on it stays at 16,
// columns 17 to 25, so the reads from gMatch.lineScore keep below index 25.
void OVERLAY_PrepareLineScore() {
    const int32_t inning = gMatch.inning;
    int32_t first = inning - kShownInnings;
    if (first < 0) first = 0;
    if (first > kLastFirstShown) first = kLastFirstShown;
    for (int k = 0; k < kShownInnings; ++k) {
        const int32_t i = first + k; // 0-based inning of the column
        strprintf(gLineScore.labels[k], "%d", i + 1);
        // The inning counts from 1 and i from 0, so the current inning is index inning - 1 and
        // counts as reached.
        const bool reached = i < inning;
        // Side 1 bats first. In the top of the 5th the visitors' column 5 has a figure while the
        // home side's is still -1; once the bottom half starts the home figure appears too, even
        // when it is 0.
        const bool homeBatted = reached && !(i + 1 == inning && gMatch.battingSideNo == 1);
        gLineScore.values[0][k] = homeBatted ? gMatch.lineScore[0][i] : -1;
        gLineScore.values[1][k] = reached ? gMatch.lineScore[1][i] : -1;
    }
    const char *totals[3] = {"R", "H", "E"};
    // Same order as the R, H and E labels above; the two arrays are read with one index and must
    // change together.
    const int tally[3] = {TALLY_RUNS, TALLY_HITS, TALLY_ERRORS};
    for (int t = 0; t < 3; ++t) {
        strprintf(gLineScore.labels[kShownInnings + t], "%s", totals[t]);
        for (int side = 0; side < 2; ++side)
            gLineScore.values[side][kShownInnings + t] = gMatch.tally[side][tally[t]];
    }
}

const OverlayLineScore &OVERLAY_LineScore() {
    return gLineScore;
}

// ---- the boxes over the view ----------------------------------------------------------------

namespace {

constexpr int32_t kTextSize = 64;

int32_t W() {
    return OVERLAY_ScreenWidth();
}
int32_t H() {
    return OVERLAY_ScreenHeight();
}
// Zero until OVERLAY_BuildColorTables has measured the font, which would collapse every row height
// below.
int32_t L() {
    return OverlayLineHeight;
}

// A title band: grey with a white line on its top row and a shadow line on its last.
void TitleBand(int32_t x, int32_t y, int32_t w) {
    // The whole band goes down first because the two one-pixel lines are painted over it. None of
    // these fills marks the screen as changed; the callers have already laid a black box round the
    // band that does.
    OVERLAY_FillRect(x, y, w, L(), OVLCOL_GREY);
    OVERLAY_FillRect(x, y, w, 1, OVLCOL_WHITE);
    OVERLAY_FillRect(x, y + L() - 1, w, 1, OVLCOL_SHADOWLINE);
}

// Black frame 2 pixels round a face.
void Frame(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Has to come before the face, since it fills the whole area solid black and not just a
    // border. Its fill also marks the area as changed on the screen, which the later face and row
    // fills do not do themselves.
    OVERLAY_FillBox(x - 2, y - 2, w + 4, h + 4, OVLCOL_BLACK);
}

// Ground distance from home plate to the ball, in feet.
int32_t BallDistance() {
    // Positions have 16 units to the foot, hence the shift by 4. Offsets of 4800 and 6400 units
    // become 300 and 400 feet, and the distance is 500. The subtraction is done in 64 bits so far
    // apart positions cannot overflow, height is ignored, and the fraction is dropped.
    const FieldPoint &home = FIELD_BasePoint(0);
    const double dx = double((int64_t(gMatch.ball.ballPos.x) - home.x) >> 4);
    const double dz = double((int64_t(gMatch.ball.ballPos.z) - home.z) >> 4);
    return int32_t(std::sqrt(dx * dx + dz * dz));
}

// The out buffer must hold kStatTextSize bytes, because its size is not passed in. The local text
// starts zeroed, so it reads as empty if the formatter writes nothing.
void Uniform(char *out, int32_t side, int32_t rosterSlot) {
    char text[kStatTextSize] = {};
    LINEUP_FormatUniformNumber(side, rosterSlot, text);
    std::snprintf(out, kStatTextSize, "%s", text);
}

// Positive while it follows the ball, negative once the derby's landing figure has replaced it;
// the sign is a marker and is removed before printing.
int32_t gHitDistance = 0; // the hit distance box's figure between frames

} // namespace

const char *LINEUPPG_PositionText(int32_t code) {
    // The order follows the fielding slots, in which shortstop (4) comes before third base (5).
    // Code 10 is no slot: OVERLAY_PositionText picks it for "PH".
    static const char *const kCodes[11] = {"C",  "P",  "1B", "2B", "SS", "3B",
                                           "LF", "CF", "RF", "DH", "PH"};
    return code >= 0 && code <= 10 ? kCodes[code] : "-";
}

const char *OVERLAY_TeamCode(int32_t side) {
    // Both a missing hook and a hook that returns null end as an empty string, so callers can
    // print the result without a test. The mask keeps the index to the two sides.
    const char *code =
        gOverlayHooks.teamCode ? gOverlayHooks.teamCode(gMatch.stats.sideTeam[side & 1]) : nullptr;
    return code ? code : "";
}

// A side or slot out of range is fitted as an empty name rather than read from the table. Callers
// pass the pixel width of their column, and the fitter gets half of it.
void OVERLAY_FitName(char *out, size_t size, int32_t side, int32_t rosterSlot, int32_t width) {
    char name[kNameChars + 1] = {};
    if (side >= 0 && side < kLineupSides && rosterSlot >= 0 && rosterSlot < kLineupSlots) {
        // The name table is the game's block: copied bounded, an end byte or not.
        const char *source = gMatch.lineups.names[side][rosterSlot];
        // The destination is zeroed and one byte longer than the most that can be copied, so a
        // name filling all kNameChars bytes still ends properly.
        std::memcpy(name, source, strnlen(source, kNameChars));
    }
    char fitted[kFitNameSize];
    TEXT_FitName(fitted, name, width / 2);
    std::snprintf(out, size, "%s", fitted);
}

// Finds the roster slot among the side's ten figures, so the answer follows the present fielding
// and not the starting lineup. The first match ends the search; a roster slot with no figure gets
// "-".
void OVERLAY_PositionText(char *out, size_t size, int32_t side, int32_t rosterSlot) {
    int32_t code = -1; // the fielding slot is the position's code
    for (int i = 0; i < 10 && code < 0; ++i) {
        const FieldPlayer *f = MATCH_Player(side, i);
        if (f && FIG_RosterSlot(f) == rosterSlot) code = i;
    }
    if (code < 0) {
        std::snprintf(out, size, "-");
        return;
    }
    const LineupEntry *e = LINEUP_Entry(side, rosterSlot);
    // Whoever stands in the pitcher's slot is called "P" only if the lineup entry exists and has
    // position code 1. Otherwise the code becomes 10, which prints as "PH".
    if (code == SLOT_PITCHER && (!e || PLAYERINFO_PositionCode(*e) != 1)) code = 10;
    std::snprintf(out, size, "%s", LINEUPPG_PositionText(code));
}

// Goes from a place in the batting order to the slot MATCH_Player expects. Order positions outside
// 0 to 9 are clamped to the ends. With the designated hitter on, an entry naming the pitcher's
// slot yields the tenth slot and the other way round; other slots pass unchanged.
int32_t OVERLAY_LineupSlot(int32_t side, int32_t orderPosition) {
    int32_t slot = gMatch.lineups.battingOrder[side & 1][std::clamp(orderPosition, 0, 9)];
    if (gGameOptions.dhThisGame == 1) {
        if (slot == SLOT_PITCHER)
            slot = SLOT_TENTH;
        else if (slot == SLOT_TENTH)
            slot = SLOT_PITCHER;
    }
    return slot;
}

void OVERLAY_FlashText(const char *text) {
    OVERLAY_FramedText(text, W() / 2, (H() / 3) * 2);
}

void OVERLAY_DrawDistance(int32_t) {
    if (gMatch.playMode == PLAYMODE_DERBY) return;
    char text[kTextSize];
    // Padded to three digits, so 87 feet shows as "087 ft" and the box keeps its width while the
    // ball moves.
    strprintf(text, "%03d ft", BallDistance());
    OVERLAY_FlashText(text);
}

// Four rows in one black box. With a line height of 16 the band is at y 5, the light visitors' row
// at 21, the dark home row at 39, and the count and outs at 58, written straight on the black. The
// single box at the top marks the whole area as changed.
void OVERLAY_DrawScoreBox() {
    const int32_t bw = OVERLAY_ScaledX(100), l = L();
    OVERLAY_FillBox(3, 3, bw + 4, 4 * l + 8, OVLCOL_BLACK);
    TitleBand(5, 5, bw);
    OVERLAY_FillRect(5, l + 5, bw, l, OVLCOL_LIGHT);
    OVERLAY_FillRect(5, 2 * l + 7, bw, l, OVLCOL_DARK);
    char ordinal[16], text[kTextSize];
    OVERLAY_OrdinalText(ordinal, sizeof ordinal, gMatch.inning);
    strprintf(text, "%s %s", gMatch.battingSideNo == 1 ? "TOP" : "BOT", ordinal);
    // A colour table stays in force until the next selection. Dark letters serve the grey band and
    // the light row, and white ones the dark row and the black count line, so the order of these
    // blocks matters.
    OVERLAY_SelectColorTable(OVLTABLE_DARK);
    DISPLAY_TextCentred(text, bw / 2 + 5, 6);
    // The visitors' row is the light one: dark letters, as the batter box's light row has them
    // (white did not read on it).
    strprintf(text, " %s", OVERLAY_TeamCode(1));
    DISPLAY_Text(text, 5, l + 6);
    strprintf(text, "%d ", gMatch.tally[1][TALLY_RUNS]);
    DISPLAY_TextRight(text, bw + 5, l + 6);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    strprintf(text, " %s", OVERLAY_TeamCode(0));
    DISPLAY_Text(text, 5, 2 * l + 8);
    strprintf(text, "%d ", gMatch.tally[0][TALLY_RUNS]);
    DISPLAY_TextRight(text, bw + 5, 2 * l + 8);
    strprintf(text, " %d - %d", gMatch.balls, gMatch.strikes);
    DISPLAY_Text(text, 5, 3 * l + 10);
    strprintf(text, "%d OUT ", gMatch.outs);
    DISPLAY_TextRight(text, bw + 5, 3 * l + 10);
}

// The product is made in 64 bits, rounded back by 16 bits, and then a second shift drops its
// fraction. A stored speed of 655360 gives 256310 after the first shift and 3 after the second.
int32_t OVERLAY_WindMph() {
    const int64_t scaled = int64_t(gMatch.windSpeed) * 25631;
    return int32_t(((scaled + 32768) >> 16) >> 16);
}

void OVERLAY_DrawWind() {
    // Comes before the wind tests so that the practice box appears even with the wind option off.
    // OVERLAY_Draw reaches the practice box only through this call.
    if (gMatch.playMode > PLAYMODE_DERBY) OVERLAY_DrawPractice();
    if (!gGameOptions.wind || !OVERLAY_WindBoxOn()) return;
    const int32_t speed = OVERLAY_WindMph();
    // Taking off the camera's heading makes the arrow point relative to the view, so it turns when
    // the camera does.
    const int32_t angle = int32_t(gMatch.windHeading) - CAM_Current().heading;
    const int32_t c = icos(angle), s = isin(angle);
    const int32_t w = DISPLAY_TextWidth("WIND "), l = L(), sw = W(), sh = H();
    // Anchored to the bottom right corner and four lines tall: the title band, a dark row for the
    // arrow, then the speed and "MPH" on the bare black.
    OVERLAY_FillBox(sw - w - 7, sh - 4 * l - 7, w + 4, 4 * l + 4, OVLCOL_BLACK);
    TitleBand(sw - w - 5, sh - 4 * l - 5, w);
    OVERLAY_FillRect(sw - w - 5, sh - 3 * l - 5, w, l, OVLCOL_DARK);
    const int32_t centre = sw - w - 5 + w / 2;
    OVERLAY_SelectColorTable(OVLTABLE_DARK);
    DISPLAY_TextCentred("WIND", centre, sh - 4 * l - 5);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    char text[16];
    strprintf(text, "%03d", speed);
    DISPLAY_TextCentred(text, centre, sh - 2 * l - 4);
    DISPLAY_TextCentred("MPH", centre, sh - l - 4);
    const shape *arrow = OVERLAY_GetShape(OVLART_WINDARROW);
    // In a calm, or without the arrow picture, the box and its figures stay and only the arrow is
    // left out.
    if (speed == 0 || !arrow) return;
    // Held in 64 bits because a 16.16 sine times the size, and then times 105000, passes the
    // 32-bit range.
    const int64_t wa = shapewidth(arrow), ha = shapeheight(arrow);
    // The corners turned by the angle (16.16 sine and cosine), x stretched for the screen's
    // aspect and both shrunk to a third, round the middle of the box's second row.
    const int64_t corners[4][2] = {
        {-c * wa - s * ha, s * wa - c * ha},
        {c * wa - s * ha, -c * ha - s * wa},
        {c * wa + s * ha, c * ha - s * wa},
        {s * ha - c * wa, c * ha + s * wa},
    };
    const int32_t cx = centre, cy = sh - 3 * l - 5 + l / 2;
    int32_t quad[8];
    for (int i = 0; i < 4; ++i) {
        // The factor 105000 / 65536 is about 1.6. For an unturned 30 by 30 arrow (cosine 65536,
        // sine 0) the first corner lies 30 x 1.6 / 3 = 16 pixels left of the middle and 30 / 3 =
        // 10 above it. Multiplying before dividing keeps the precision.
        quad[2 * i] = cx + int32_t(corners[i][0] * 105000 / 65536 / 65536 / 3);
        quad[2 * i + 1] = cy + int32_t(corners[i][1] / 65536 / 3);
    }
    drawshapequad2(arrow, quad);
}

// Shows the one player the practice is about: the pitcher, the batter, or in the remaining modes
// the figure in fig1B. Without that figure nothing is drawn, the strike zone included, since it is
// called from the end of this function.
void OVERLAY_DrawPractice() {
    const int32_t mode = gMatch.playMode;
    const FieldPlayer *player = nullptr;
    if (mode == PLAYMODE_PITCHING || mode == PLAYMODE_PITCHBATTER || mode == 4)
        player = gMatch.figPitcher;
    else if (mode == PLAYMODE_BATTING)
        player = gMatch.figBatter;
    else
        player = gMatch.fig1B;
    if (!player) return;
    // The widths come from sample strings rather than the real name, so the box does not change
    // size from player to player. The name is then fitted to the same width.
    const int32_t pw = DISPLAY_TextWidth(" 99 R. TELOSTERMOORK ");
    const int32_t wb = DISPLAY_TextWidth(" BALLS "), wn = DISPLAY_TextWidth(" 999 ");
    const int32_t l = L(), sh = H();
    // Two black boxes make a stepped shape: a wide one behind the title and name rows, and a
    // narrow one behind the ball count below.
    OVERLAY_FillBox(3, sh - 3 * l - 11, pw + 4, 2 * l + 6, OVLCOL_BLACK);
    OVERLAY_FillBox(3, sh - l - 7, wb + wn + 6, l + 4, OVLCOL_BLACK);
    OVERLAY_FillRect(5, sh - 3 * l - 9, pw, l, OVLCOL_FACE);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    const char *title = mode <= 4                  ? "PITCHING PRACTICE"
                        : mode == PLAYMODE_BATTING ? "BATTING PRACTICE"
                                                   : "FIELDING PRACTICE";
    DISPLAY_Text(title, 15, sh - 3 * l - 8);
    OVERLAY_FillRect(5, sh - 2 * l - 7, pw, l, OVLCOL_FACE);
    const int32_t side = FIG_Side(player), slot = FIG_RosterSlot(player);
    char number[kStatTextSize], name[kFitNameSize], text[kTextSize];
    Uniform(number, side, slot);
    OVERLAY_FitName(name, sizeof name, side, slot, pw - 4);
    strprintf(text, "%s %s", number, name);
    DISPLAY_Text(text, 15, sh - 2 * l - 6);
    OVERLAY_FillRect(5, sh - l - 5, wb, l, OVLCOL_DARK);
    DISPLAY_TextCentred("BALLS", 5 + wb / 2, sh - l - 5);
    OVERLAY_FillRect(wb + 7, sh - l - 5, wn, l, OVLCOL_FACE);
    strprintf(text, "%d", gMatch.balls);
    DISPLAY_TextCentred(text, wb + 7 + wn / 2, sh - l - 5);
    OVERLAY_DrawStrikeZone();
}

namespace {
// 0.7071 in 16.16, products rounded to nearest.
int32_t RootHalfOf(int64_t v) {
    // Adding 32768, half of 65536, before the shift does the rounding. For 100 the sum is 4666768,
    // which shifts down to 71; for -100 the result is -71.
    return int32_t((v * 46340 + 32768) >> 16);
}
} // namespace

int32_t OVERLAY_Rotate45Minus(int32_t a, int32_t b) {
    // Widened before the subtraction, so two large values of opposite sign cannot overflow.
    return RootHalfOf(int64_t(a) - b);
}
int32_t OVERLAY_Rotate45Plus(int32_t a, int32_t b) {
    return RootHalfOf(int64_t(a) + b);
}

// Projects two opposite corners of the zone's front face and draws the upright rectangle between
// them. The result goes to gDrawnStrikeZone, which OVERLAY_Draw clears at the start of each frame,
// so an early return here leaves it marked as not drawn.
void OVERLAY_DrawStrikeZone() {
    if (!gMatch.practice.zoneShown) return;
    // Height most, height least, a least, a most, b most, b least; a and b are the ground
    // turned by 45 degrees. The front face: (a least, b least) high to (a most, b least) low.
    const int8_t *zone = gMatch.plate.strikeZone;
    const int32_t corners[6] = {
        OVERLAY_Rotate45Minus(zone[2], zone[5]), zone[0], OVERLAY_Rotate45Plus(zone[2], zone[5]),
        OVERLAY_Rotate45Minus(zone[3], zone[5]), zone[1], OVERLAY_Rotate45Plus(zone[3], zone[5])};
    int32_t s[4];
    double depth[2];
    OVERLAY_ProjectPoints(2, corners, s, depth);
    // Both corners must lie more than 6 units in front of the camera; nearer or behind it the
    // projected points would not make a usable rectangle.
    if (!(depth[0] > 6.0 && depth[1] > 6.0)) return;
    const FieldPoint &ball = gMatch.ball.ballPos;
    // The inverse of the two Rotate45 functions: the ball is taken into the zone's turned axes and
    // compared there. With a = 10 and b = 4 they give x = 4 and z = 10; from these the sum 14
    // turns back into 10 and the difference 6 into 4. The sums are 64-bit.
    const int64_t a = int64_t(ball.x) + ball.z, b = int64_t(ball.z) - ball.x;
    const int32_t ba = RootHalfOf(a), bb = RootHalfOf(b);
    const bool inside = ba >= zone[2] && ba <= zone[3] && bb >= zone[5] && bb <= zone[4] &&
                        ball.y >= zone[1] && ball.y <= zone[0];
    const uint32_t colour = rgbtopixel(inside ? 0xFFFFFF50u : 0xFFFFFFFFu);
    // Depending on the camera's side, either corner may project further left or higher, so the
    // edges are sorted before use.
    const int32_t x1 = std::min(s[0], s[2]), x2 = std::max(s[0], s[2]);
    const int32_t y1 = std::min(s[1], s[3]), y2 = std::max(s[1], s[3]);
    // Two outlines, one pixel apart, give a line two pixels thick. The changed area and the stored
    // record are both taken from the outer one.
    drawbox(x1, y1, x2, y2, colour);
    drawbox(x1 - 1, y1 - 1, x2 + 1, y2 + 1, colour);
    DISPLAY_DirtyRectAdd(x1 - 1, y1 - 1, x2 - x1 + 2, y2 - y1 + 2);
    gDrawnStrikeZone = {true, x1 - 1, y1 - 1, x2 + 1, y2 + 1};
}

void OVERLAY_DrawPitchSpeed(int32_t speed, int32_t) {
    const int32_t w = DISPLAY_TextWidth("MPH "), l = L();
    // Measured from the right and bottom edges: with 480 lines and a line height of 16 the speed
    // row starts at y 379 and "MPH" stands 16 below it.
    const int32_t y0 = H() - 6 * l - 5, x0 = W() - 5 - w;
    Frame(x0, y0, w, 2 * l);
    OVERLAY_FillRect(x0, y0, w, l, OVLCOL_FACE);
    OVERLAY_FillRect(x0, y0 + l, w, l, OVLCOL_DARK);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    char text[16];
    strprintf(text, "%d", speed);
    DISPLAY_TextCentredShadow(text, x0 + w / 2, y0 + 1);
    DISPLAY_TextCentredShadow("MPH", x0 + w / 2, y0 + l + 1);
}

// While the ball moves the figure follows it. When it stops the last figure stays, except in the
// derby, where the landing distance replaces it. That replacement is stored negative, so the test
// for a positive figure fails on the following frames; the next moving ball starts over.
void OVERLAY_DrawHitDistance() {
    if (!gMatch.ball.stopped) {
        gHitDistance = BallDistance();
    } else if (gMatch.playMode == PLAYMODE_DERBY && gHitDistance > 0) {
        // The landing's own figure, once; a negative figure marks it as final.
        gHitDistance = -(int32_t(gMatch.ball.landingDist) / 16);
    }
    const int32_t w = DISPLAY_TextWidth("999 FT ") + 20, l = L();
    const int32_t x = W() / 2 - w / 2, y = H() / 3;
    Frame(x, y, w, l);
    OVERLAY_FillRect(x, y, w, l, OVLCOL_FACE);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    char text[16];
    strprintf(text, "%d FT", std::abs(gHitDistance));
    DISPLAY_TextCentredShadow(text, W() / 2, y);
}

void OVERLAY_DrawSubstitution(int32_t state) {
    // In state 1 the notice stays in the queue but nothing is painted; OVERLAY_DrawInjury treats
    // its state the same way.
    if (state == 1) return;
    const OverlayNoticeList &n = OVERLAY_Notices();
    const int32_t side = n.substitutionSide & 1;
    const int32_t tw = DISPLAY_TextWidth("    FOR FF 99 R. TELOSTERMOORK    "), l = L();
    // At most three changes are listed. Each takes two rows under one title row, so two changes
    // make a box five lines high, centred on the screen.
    const int32_t m = std::min<int32_t>(n.substitutionCount[side], 3);
    const int32_t bh = (2 * m + 1) * l, t = H() / 2 - bh / 2, x = W() / 2 - tw / 2;
    Frame(x, t, tw, bh);
    OVERLAY_FillRect(x, t, tw, bh, OVLCOL_FACE);
    OVERLAY_FillRect(x, t, tw, l, OVLCOL_DARK);
    OVERLAY_SelectColorTable(OVLTABLE_YELLOW);
    DISPLAY_TextCentred("Substituted", W() / 2, t + 1);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    for (int32_t i = 0; i < m; ++i) {
        const OverlaySubstitution &r = n.substitutions[side][i];
        char number[kStatTextSize], name[kFitNameSize], text[kTextSize];
        Uniform(number, side, r.incoming);
        OVERLAY_FitName(name, sizeof name, side, r.incoming, tw - 4);
        // The position comes from the slot stored with the change, not from a search of the field
        // as in OVERLAY_PositionText, so it does not depend on who has a figure there now.
        strprintf(text, "%s  %s  %s", number, LINEUPPG_PositionText(r.fieldSlot), name);
        DISPLAY_TextCentred(text, W() / 2, t + (2 * i + 1) * l);
        Uniform(number, side, r.outgoingSlot);
        OVERLAY_FitName(name, sizeof name, side, r.outgoingSlot, tw - 4);
        strprintf(text, "For %s %s", number, name);
        DISPLAY_TextCentred(text, W() / 2, t + (2 * i + 2) * l);
    }
}

void OVERLAY_DrawInjury(int32_t state) {
    if (state == 1) return;
    const OverlayNoticeList &n = OVERLAY_Notices();
    const int32_t side = n.injurySide & 1;
    // The sentence is only measured to set the table's width; it is not printed.
    const int32_t tw = DISPLAY_TextWidth("Ouch Ouch Ouch, That really hurts!  Stop it!"), l = L();
    // Limits both the box height and the loop over the stored injuries to kOverlayNotices entries.
    const int32_t count = std::min<int32_t>(n.injuryCount[side], kOverlayNotices);
    const int32_t bh = (2 * count + 1) * l, t = H() / 2 - bh / 2;
    const int32_t p = OVERLAY_ScaledX(170), q = OVERLAY_ScaledY(60);
    // The club picture stands above the table, its lower edge one line height over the table's
    // top. If the picture is missing the black box remains.
    OVERLAY_FillBox(W() / 2 - p / 2 - 2, t - q - l - 2, p + 4, q + 4, OVLCOL_BLACK);
    if (const shape *cap = OVERLAY_GetShape(side == 0 ? OVLART_LOGO0 : OVLART_LOGO1))
        putshape(cap, W() / 2 - p / 2, t - q - l); // the wordmark over its black box
    const int32_t x = W() / 2 - tw / 2;
    Frame(x, t, tw, bh);
    OVERLAY_FillRect(x, t, tw, bh, OVLCOL_FACE);
    OVERLAY_FillRect(x, t, tw, l, OVLCOL_DARK);
    OVERLAY_SelectColorTable(OVLTABLE_YELLOW);
    DISPLAY_TextCentred("Injured On The Play:", W() / 2, t + 1);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot = n.injuries[side][i];
        char number[kStatTextSize], position[8], name[kFitNameSize], text[kTextSize];
        Uniform(number, side, slot);
        OVERLAY_PositionText(position, sizeof position, side, slot);
        OVERLAY_FitName(name, sizeof name, side, slot, tw - 4);
        strprintf(text, "%s  %s  %s", number, position, name);
        DISPLAY_TextCentred(text, W() / 2, t + (2 * i + 1) * l + 1);
        // Reuses the text buffer, so the player's own line has to be drawn before this call.
        INFOFMT_InjuryStreak(text, side, slot);
        DISPLAY_TextCentred(text, W() / 2, t + (2 * i + 2) * l + 1);
    }
}

// Lays out from the top down: club pictures, title, then a table with number, name and position
// columns for each side. All x positions derive from the measured column widths, with a gap of 4
// pixels between the halves.
void OVERLAY_DrawStartingLineups() {
    const int32_t cn = DISPLAY_TextWidth(" 99 ");
    const int32_t cname = DISPLAY_TextWidth("R. TEL OSTERMOORK") + 10;
    const int32_t cp = DISPLAY_TextWidth("QQ") + 6;
    const int32_t rows = gGameOptions.dhThisGame ? 10 : 9, l = L();
    const int32_t half = cn + cname + cp; // one side's columns
    const int32_t tableW = 2 * half + 4;
    const int32_t left = W() / 2 - tableW / 2;
    const int32_t pw = OVERLAY_ScaledX(170), ph = OVERLAY_ScaledY(60);
    int32_t y = OVERLAY_ScaledY(40);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    // The pictures: side 1 (visitors) left, side 0 right.
    for (int32_t column = 0; column < 2; ++column) {
        const int32_t side = 1 - column;
        const int32_t cx = left + column * (half + 4) + half / 2;
        OVERLAY_FillBox(cx - pw / 2 - 2, y - 2, pw + 4, ph + 4, OVLCOL_BLACK);
        if (const shape *cap = OVERLAY_GetShape(side == 0 ? OVLART_LOGO0 : OVLART_LOGO1))
            putshape(cap, cx - pw / 2, y);
    }
    y += ph + 8;
    const char *title = "STARTING LINEUPS";
    const int32_t titleW = DISPLAY_TextWidth(title) + OVERLAY_ScaledX(40);
    Frame(W() / 2 - titleW / 2, y, titleW, l);
    OVERLAY_FillRect(W() / 2 - titleW / 2, y, titleW, l, OVLCOL_DARK);
    DISPLAY_TextCentredShadow(title, W() / 2, y);
    y += l + 6;
    Frame(left, y, tableW, rows * l);
    for (int32_t p = 0; p < rows; ++p) {
        const int32_t ry = y + p * l;
        OVERLAY_FillRect(left, ry, tableW, l, p % 2 ? OVLCOL_DARK : OVLCOL_FACE);
        for (int32_t column = 0; column < 2; ++column) {
            const int32_t side = 1 - column;
            const int32_t x = left + column * (half + 4);
            // The row is a place in the batting order; OVERLAY_LineupSlot turns it into a figure
            // slot, and the figure then gives the roster slot for the texts. With no figure that
            // half of the row stays blank.
            const FieldPlayer *f = MATCH_Player(side, OVERLAY_LineupSlot(side, p));
            if (!f) continue;
            const int32_t slot = FIG_RosterSlot(f);
            char number[kStatTextSize], name[kFitNameSize], position[8];
            Uniform(number, side, slot);
            OVERLAY_FitName(name, sizeof name, side, slot, cname - 4);
            OVERLAY_PositionText(position, sizeof position, side, slot);
            DISPLAY_TextCentred(number, x + cn / 2, ry);
            DISPLAY_Text(name, x + cn, ry);
            DISPLAY_TextCentred(position, x + cn + cname + cp / 2, ry);
        }
    }
    // OVERLAY_Draw paints the message before it calls this function, so it is painted again here
    // to lie above the table.
    if (gOverlayMessage[0]) OVERLAY_FlashText(gOverlayMessage);
}

// Draws the prepared snapshot and reads no live scores. The header leaves out the team code
// column, so it starts t pixels further right than the table but shares its column positions.
void OVERLAY_DrawLineScore() {
    if (gMatch.playMode != PLAYMODE_GAME) return;
    const int32_t t = DISPLAY_TextWidth(" OOO "), c = DISPLAY_TextWidth(" 99 "), l = L();
    const int32_t width = t + kLineScoreColumns * c;
    const int32_t x = W() / 2 - width / 2;
    const OverlayLineScore &s = gLineScore;
    // The header over the number columns.
    Frame(x + t, 5, kLineScoreColumns * c, l);
    TitleBand(x + t, 5, kLineScoreColumns * c);
    OVERLAY_SelectColorTable(OVLTABLE_DARK);
    for (int k = 0; k < kLineScoreColumns; ++k)
        DISPLAY_TextCentred(s.labels[k], x + t + k * c + c / 2, 5);
    // The header's frame ends at l + 7, and the table's frame, 2 pixels above this y, starts
    // there, so the two black borders meet without a gap.
    const int32_t y = l + 9;
    Frame(x, y, width, 2 * l);
    OVERLAY_FillRect(x, y, width, l, OVLCOL_LIGHT);
    OVERLAY_FillRect(x, y + l, width, l, OVLCOL_DARK);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    for (int row = 0; row < 2; ++row) {
        const int32_t side = 1 - row; // the visitors' row first
        const int32_t ry = y + row * l;
        DISPLAY_TextCentred(OVERLAY_TeamCode(side), x + t / 2, ry);
        for (int k = 0; k < kLineScoreColumns; ++k) {
            // A negative value means the side has not batted, and its cell stays empty; a
            // scoreless inning is 0 and is printed.
            if (s.values[side][k] < 0) continue;
            char text[16];
            strprintf(text, "%d", s.values[side][k]);
            DISPLAY_TextCentred(text, x + t + k * c + c / 2, ry);
        }
    }
}
