/*
 * Draws the batter, pitcher, derby, inning and due-up boxes and the diagram of the runners over
 * the game picture, from the match state and the statistics as they stand at each call; nothing is
 * kept between calls. The boxes take their column widths from sample strings, so that the cells
 * keep their place as the figures change. Painting goes from the back forwards: a black box, the
 * coloured cells inside it, then the text, with the colour table selected before the text that
 * needs it. The due-up box also draws the inning box above itself. The bar's fill, the runner's
 * marker, the next batters and the derby figures are worked out in functions that draw nothing.
 */
#include "game/ingame/statboxes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/ingame/infopages.h"
#include "game/ingame/overlay.h"
#include "game/ingame/overlayboxes.h"
#include "game/ingame/overlaydraw.h"
#include "game/league/gamelineup.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/statget.h"
#include "game/play/bullpen.h"
#include "game/play/field.h"
#include "game/play/matchstate.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/overlaytext.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/textri.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/util.h"

namespace {

constexpr int32_t kMargin = 5;
constexpr int32_t kNearBase = 48;
// The sine of 45 degrees in 16.16 fixed point, 0.7071 x 65536, for use with FixMul.
constexpr int32_t kSin45 = 46340;

int32_t W() {
    return OVERLAY_ScreenWidth();
}
int32_t H() {
    return OVERLAY_ScreenHeight();
}
int32_t L() {
    return OverlayLineHeight;
}

struct Person {
    int32_t side, slot;
};
// On false *p is left unset, so a caller must not read it. On true it holds the side and roster
// slot by which the statistics and the lineup are asked.
bool PersonOf(const FieldPlayer *f, Person *p) {
    if (!f) return false;
    *p = {FIG_Side(f), FIG_RosterSlot(f)};
    return true;
}

// Hits are the sum of the four kinds. The 1 asks for this game's figures, as the TODAY texts need;
// the averages in the boxes are asked with 0.
int32_t TodayHits(const Person &p) {
    return STATS_GetSingles(p.side, p.slot, 1, STATMODE_TOTAL) +
           STATS_GetDoubles(p.side, p.slot, 1, STATMODE_TOTAL) +
           STATS_GetTriples(p.side, p.slot, 1, STATMODE_TOTAL) +
           STATS_GetHomeRuns(p.side, p.slot, 1, STATMODE_TOTAL);
}

// The room at out must be at least kStatTextSize. The number is formatted into a zeroed buffer
// first and the copy is bounded.
void Number(char *out, const Person &p) {
    char text[kStatTextSize] = {};
    LINEUP_FormatUniformNumber(p.side, p.slot, text);
    std::snprintf(out, kStatTextSize, "%s", text);
}

int32_t Logo(int32_t side) {
    return side == 0 ? OVLART_LOGO0 : OVLART_LOGO1;
}

// (a x b) / 65536 rounded to nearest.
int32_t FixMul(int32_t a, int32_t b) {
    // The product is formed in 64 bits because two 32-bit factors can overflow; 32768 is the half
    // that rounds. 46340 x 100 gives 71, where cutting off would give 70.
    return int32_t((int64_t(a) * b + 32768) >> 16);
}

} // namespace

// Class 2 has a full mark of 32 * 2 + 31 = 95, so energy 40 fills 4000 / 95 = 42 of a bar 100
// wide. Energy above the mark is held to it, which keeps the fill inside the bar. The class must
// not be negative, or the clamp's bounds would cross.
int32_t OVERLAY_StaminaFill(int32_t barWidth, int32_t energy, int32_t staminaClass) {
    const int32_t full = 32 * staminaClass + 31;
    const int32_t s = std::clamp(energy, 1, full);
    return barWidth * s / full;
}

// Needs six artwork numbers in a row from each base: the plain marker, then one each for modes
// 0..4. Mode 2 near a base gives OVLART_RUNNERNEAR + 3; modes above 4 share the last, and a
// negative mode takes the plain one.
int32_t OVERLAY_RunnerMarker(bool nearBase, int32_t mode) {
    const int32_t base = nearBase ? OVLART_RUNNERNEAR : OVLART_RUNNER;
    return mode < 0 ? base : base + 1 + std::min(mode, 4);
}

void OVERLAY_DueUpSlots(int32_t side, int32_t out[3]) {
    // The position in the order wraps after nine: from 7 the three places are 7, 8 and 0.
    const int32_t next = gMatch.orderPos[side & 1];
    for (int32_t k = 0; k < 3; ++k) {
        int32_t slot = gMatch.lineups.battingOrder[side & 1][(next + k) % 9];
        // With dhThisGame at 1 the pitcher does not bat for himself, so his place in the order
        // shows SLOT_TENTH.
        if (slot == SLOT_PITCHER && gGameOptions.dhThisGame == 1) slot = SLOT_TENTH;
        out[k] = slot;
    }
}

void OVERLAY_DrawBatterBox() {
    Person p;
    if (!PersonOf(gMatch.figBatter, &p)) return;
    const int32_t a = OVERLAY_ScaledX(170), b = OVERLAY_ScaledY(60), h = H();
    const int32_t w1 = DISPLAY_TextWidth("SS 18 ");
    const int32_t w2 = DISPLAY_TextWidth("AVG. 1.000  HR 999  RBI 999 ");
    OVERLAY_FillBox(3, h - 7 - b, W() - 3, b + 4, OVLCOL_BLACK);
    int32_t logo = Logo(p.side);
    // Outside a game the side does not choose the logo: the player's own team number does, with 14
    // as the last for OVLART_LOGO0. A player without a lineup entry also gets OVLART_LOGO0.
    if (gMatch.playMode != PLAYMODE_GAME) {
        const LineupEntry *e = LINEUP_Entry(p.side, p.slot);
        logo = e && LINEUP_Team(*e) > 14 ? OVLART_LOGO1 : OVLART_LOGO0;
    }
    // The wordmark's key colour shows the black backing.
    if (const shape *mark = OVERLAY_GetShape(logo)) putshape(mark, kMargin, h - kMargin - b);
    // From left to right: the logo, a wide; the position and number, w1; the name and averages,
    // w2; then the band to the screen's right edge. Two black pixels show between neighbours.
    const int32_t x0 = kMargin + a + 2, x1 = x0 + w1 + 2, band = x1 + w2 + 2;
    // With b at 60 each row is 28 high and the lower starts 30 below the upper, which leaves a
    // seam of 2. The band is 58 high and so covers both rows and the seam.
    const int32_t upper = h - kMargin - b, lower = h - kMargin - b / 2, rowH = b / 2 - 2;
    OVERLAY_FillRect(x0, upper, w1, rowH, OVLCOL_LIGHT);
    OVERLAY_FillRect(x0, lower, w1, rowH, OVLCOL_DARK);
    OVERLAY_FillRect(x1, upper, w2, rowH, OVLCOL_FACE);
    OVERLAY_FillRect(x1, lower, w2, rowH, OVLCOL_DARK);
    OVERLAY_FillRect(band, upper, W() - band, b - 4 + 2, OVLCOL_DARK);

    char position[kInfoTextSize], number[kStatTextSize], text[64], name[kFitNameSize];
    if (gMatch.playMode == PLAYMODE_GAME)
        OVERLAY_PositionText(position, sizeof position, p.side, p.slot);
    else
        INFOFMT_BestPosition(position, p.side, p.slot);
    Number(number, p);
    const int32_t top = h - 3 - b;
    OVERLAY_SelectColorTable(OVLTABLE_DARK);
    strprintf(text, "%s %s", position, number);
    DISPLAY_TextCentred(text, x0 + w1 / 2, top);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    // Four pixels less than the cell, so that the centred name keeps 2 clear on either side.
    OVERLAY_FitName(name, sizeof name, p.side, p.slot, w2 - 4);
    DISPLAY_TextCentred(name, x1 + w2 / 2, top);
    strprintf(text, " TODAY %d - %d", TodayHits(p),
              STATS_GetAtBats(p.side, p.slot, 1, STATMODE_TOTAL));
    DISPLAY_Text(text, band, top);
    const int32_t bottom = lower + 2;
    char average[kStatTextSize];
    STATS_FormatAverage(p.side, p.slot, average, 0, STATMODE_TOTAL);
    strprintf(text, " AVG. %s", average);
    DISPLAY_Text(text, x1, bottom);
    strprintf(text, "HR %d", STATS_GetHomeRuns(p.side, p.slot, 0, STATMODE_TOTAL));
    DISPLAY_TextCentred(text, x1 + w2 / 2, bottom);
    strprintf(text, "RBI %d ", STATS_GetRBIs(p.side, p.slot, 0));
    DISPLAY_TextRight(text, x1 + w2, bottom);
}

void OVERLAY_DrawPitcherBox() {
    // Leaves before the wind is drawn too: during a play none of this shows.
    if (!gMatch.betweenPlays) return;
    Person batter, pitcher;
    const int32_t h = H(), l = L();
    const int32_t wName = DISPLAY_TextWidth("R. TELHOSTERMOORK ");
    const int32_t cols[4] = {DISPLAY_TextWidth("AVG. "), DISPLAY_TextWidth("1.000 "),
                             DISPLAY_TextWidth("HR "), DISPLAY_TextWidth("999 ")};
    char text[64], name[kFitNameSize];
    if (PersonOf(gMatch.figBatter, &batter)) {
        // The 10 covers the 2 pixels that follow each of the four columns and 2 more at the end.
        const int32_t width = cols[0] + cols[1] + cols[2] + cols[3] + 10;
        // Three rows of l with 2 between them end 5 pixels above the screen's bottom, and the
        // black box 3 above it. With h = 480 and l = 12, top is 433, the rows start at 435, 449
        // and 463, and the last ends at 475.
        const int32_t top = h - 3 * l - 11;
        OVERLAY_FillBox(3, top, width + 4, 3 * l + 8, OVLCOL_BLACK);
        for (int32_t r = 0; r < 3; ++r)
            OVERLAY_FillRect(kMargin, top + 2 + r * (l + 2), width, l, OVLCOL_FACE);
        OVERLAY_SelectColorTable(OVLTABLE_WHITE);
        OVERLAY_FitName(name, sizeof name, batter.side, batter.slot, wName);
        DISPLAY_TextCentred(name, kMargin + width / 2, top + 2);
        char average[kStatTextSize];
        STATS_FormatAverage(batter.side, batter.slot, average, 0, STATMODE_TOTAL);
        char homeRuns[16];
        strprintf(homeRuns, "%d", STATS_GetHomeRuns(batter.side, batter.slot, 0, STATMODE_TOTAL));
        const char *cells[4] = {"AVG.", average, "HR", homeRuns};
        int32_t x = kMargin;
        for (int32_t c = 0; c < 4; ++c) {
            DISPLAY_TextCentred(cells[c], x + cols[c] / 2, top + l + 4);
            x += cols[c] + 2;
        }
        strprintf(text, "TODAY %d - %d", TodayHits(batter),
                  STATS_GetAtBats(batter.side, batter.slot, 1, STATMODE_TOTAL));
        DISPLAY_TextCentred(text, kMargin + width / 2, top + 2 * l + 6);
    }
    if (PersonOf(gMatch.figPitcher, &pitcher)) {
        const int32_t wStam = DISPLAY_TextWidth("stam "), wEra = DISPLAY_TextWidth("999.99 ");
        // The 4 is two gaps of 2, one on each side of the name's cell.
        const int32_t width = wStam + wName + wEra + 4;
        const int32_t left = W() / 2 - width / 2, top = h - 2 * l - 9;
        OVERLAY_FillBox(left - 2, top - 2, width + 4, 2 * l + 6, OVLCOL_BLACK);
        OVERLAY_FillRect(left, top, width, l, OVLCOL_FACE);
        OVERLAY_FillRect(left, top + l + 2, width, l, OVLCOL_DARK);
        char number[kStatTextSize], era[kStatTextSize];
        Number(number, pitcher);
        // The number's dark figures on a light panel, as the batter box has it: on the row's
        // blue they did not read.
        OVERLAY_FillRect(left, top, wStam, l, OVLCOL_LIGHT);
        OVERLAY_SelectColorTable(OVLTABLE_DARK);
        DISPLAY_TextCentred(number, left + wStam / 2, top);
        OVERLAY_SelectColorTable(OVLTABLE_WHITE);
        OVERLAY_FitName(name, sizeof name, pitcher.side, pitcher.slot, wName);
        DISPLAY_TextCentred(name, left + wStam + 2 + wName / 2, top);
        STATS_FormatERA(pitcher.side, pitcher.slot, era, 0);
        DISPLAY_TextCentred(era, left + wStam + wName + 4 + wEra / 2, top);
        // The stamina bar under the name and the average.
        const GameRatings *r = PITCH_RatingsOf(pitcher.side, pitcher.slot);
        const shape *full = OVERLAY_GetShape(OVLART_STAMINAFULL);
        const shape *empty = OVERLAY_GetShape(OVLART_STAMINAEMPTY);
        DISPLAY_Text("stam", left + 2, top + l + 2);
        // Without ratings or either piece of artwork the bar is left out, while its label stays.
        if (r && full && empty) {
            const int32_t barX = left + wStam, barW = width - wStam - 2;
            const int32_t fill =
                OVERLAY_StaminaFill(barW, int32_t(RATINGS_Energy(*r)),
                                    int32_t(STATS_ReadField(r->words, kRatingsStamina)));
            const int32_t y = top + l + 2 + (l - shapeheight(full)) / 2;
            int32_t x = barX;
            // A full piece is laid wherever its left edge lies inside the fill, so the last may
            // reach past it, and any fill above 0 shows at least one. With pieces 4 wide and a
            // fill of 42, they stand at 0, 5, ... 40: nine of them.
            while (x < barX + fill) {
                drawshapexy(full, x, y);
                x += shapewidth(full) + 1;
            }
            // Empty pieces go on from where the full ones stopped, and end before one would cross
            // the bar's right end. In a bar of 100 with pieces 4 wide the last stands at 95.
            while (x < barX + barW - shapewidth(empty)) {
                drawshapexy(empty, x, y);
                x += shapewidth(empty) + 1;
            }
        }
    }
    // Outside both tests above, so the wind is drawn even when there is no batter or pitcher.
    OVERLAY_DrawWind();
}

void OVERLAY_DerbyValues(char out[4][24]) {
    const DerbyBlock &d = gMatch.derby;
    // Keeps the index inside the derby's arrays whatever current holds. OVERLAY_DrawDerbyBox
    // clamps the same way, so its player number and these figures belong to the same batter.
    const int32_t who = std::clamp<int32_t>(d.current, 0, kDerbyBatters - 1);
    strprintf(out[0], 24, "%d", d.homeRuns[who]);
    strprintf(out[1], 24, "%d", d.batterOuts);
    // The test also guards the division. The average is cut to whole feet: 1210 over 3 home runs
    // shows 403 ft.
    if (d.homeRuns[who])
        strprintf(out[2], 24, "%d ft", int32_t(d.totalDistance[who] / d.homeRuns[who]));
    else
        strprintf(out[2], 24, "-");
    // The longest drive is 0 until the batter's first home run.
    if (d.longest[who] == 0 || d.longest[who] == 0xFFFF)
        strprintf(out[3], 24, "-");
    else
        strprintf(out[3], 24, "%d ft", d.longest[who]);
}

void OVERLAY_DrawDerbyBox() {
    // Both boxes stand in the bottom left corner, so this one gives way to the batter's.
    if (OVERLAY_IsActive(OVL_BATTER)) return;
    const DerbyBlock &d = gMatch.derby;
    const int32_t who = std::clamp<int32_t>(d.current, 0, kDerbyBatters - 1);
    const int32_t l = L(), h = H();
    const int32_t wLabel = DISPLAY_TextWidth(" BALLS "), wValue = DISPLAY_TextWidth(" .999 ft ");
    const int32_t wName = DISPLAY_TextWidth(" 99  R. TELOSTERMOORK ");
    // The four columns are equally wide, sized for the wider of the two samples, so a heading and
    // its value share one centre.
    const int32_t colW = std::max(wLabel, wValue);
    // The bottom row may need more room than the four columns, since it holds the player's number
    // in the derby and the name side by side.
    const int32_t width = std::max(4 * colW, wName + DISPLAY_TextWidth("Player 10 "));
    const int32_t top = h - 3 * l - 11;
    OVERLAY_FillBox(3, top, width + 4, 3 * l + 8, OVLCOL_BLACK);
    OVERLAY_FillRect(kMargin, top + 2, width, l, OVLCOL_DARK);
    OVERLAY_FillRect(kMargin, top + l + 2, width, l, OVLCOL_FACE);
    OVERLAY_FillRect(kMargin, top + 2 * l + 4, width, l, OVLCOL_DARK);
    char values[4][24];
    OVERLAY_DerbyValues(values);
    const char *labels[4] = {"HR", "OUTS", "AVG", "BEST"};
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t x = kMargin + c * colW + colW / 2;
        DISPLAY_TextCentred(labels[c], x, top + 2);
        DISPLAY_TextCentred(values[c], x, top + l + 2);
    }
    char text[64], number[kStatTextSize], name[kFitNameSize];
    strprintf(text, "%s %d", "Player", who + 1);
    DISPLAY_Text(text, kMargin + 2, top + 2 * l + 4);
    Person p;
    if (PersonOf(gMatch.figBatter, &p)) {
        Number(number, p);
        OVERLAY_FitName(name, sizeof name, p.side, p.slot, wName);
        strprintf(text, "%s  %s", number, name);
        // The name's room begins with a blank (" 99  R. ..."): the number stands a blank clear
        // of "Player 10" (without it the two read as "Player 1013").
        DISPLAY_Text(text, kMargin + DISPLAY_TextWidth("Player 10  "), top + 2 * l + 4);
    }
}

// x and y are the corner of the coloured rows; the black box reaches 2 pixels further on every
// side, which a caller must leave free. The whole is 3 * l + 6 high.
void OVERLAY_DrawInningBox(int32_t x, int32_t y, int32_t width) {
    const int32_t l = L();
    char ordinal[16], text[48];
    OVERLAY_OrdinalText(ordinal, sizeof ordinal, gMatch.inning);
    strprintf(text, "%s of the %s", gMatch.battingSideNo == 0 ? "Bottom" : "Top", ordinal);
    OVERLAY_FillBox(x - 2, y - 2, width + 4, 3 * l + 6, OVLCOL_BLACK);
    OVERLAY_FillRect(x, y, width, l, OVLCOL_DARK);
    const int32_t runsW = DISPLAY_TextWidth(" RUNS ");
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    DISPLAY_TextCentred(text, x + (width - runsW) / 2, y);
    DISPLAY_TextCentred("RUNS", x + width - runsW / 2, y);
    OVERLAY_FillRect(x, y + l + 2, width, 2 * l, OVLCOL_GREY);
    OVERLAY_SelectColorTable(OVLTABLE_DARK);
    for (int32_t row = 0; row < 2; ++row) {
        // Side 0 bats in the bottom half, so side 1 goes on the first row and side 0 under it.
        const int32_t side = 1 - row, ry = y + l + 2 + row * l;
        DISPLAY_Text(OVERLAY_TeamCode(side), x + 4, ry);
        strprintf(text, "%d", gMatch.tally[side][TALLY_RUNS]);
        DISPLAY_TextCentred(text, x + width - runsW / 2, ry);
    }
}

void OVERLAY_DrawDueUpBox() {
    const int32_t l = L();
    const int32_t wNum = DISPLAY_TextWidth("99 "), wName = DISPLAY_TextWidth("R. TEL OSTERMOORK");
    const int32_t wAvg = DISPLAY_TextWidth(".000 ");
    const int32_t wToday = DISPLAY_TextWidth("99 - 99  99 HR  99 RBI ");
    const int32_t width = wNum + wName + wAvg + wToday + 12;
    const int32_t left = W() / 2 - width / 2, top = H() / 2 - 2 * l;
    // The inning box's backing ends 6 pixels above top and this box's begins 2 above it, which
    // leaves 4 pixels of picture between them at any line height.
    OVERLAY_DrawInningBox(left, top - 3 * l - 10, width);
    OVERLAY_FillBox(left - 2, top - 2, width + 4, 4 * l + 4 + 6, OVLCOL_BLACK);
    OVERLAY_FillRect(left, top, width, l, OVLCOL_DARK);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    const int32_t xAvg = left + wNum + wName + 8, xToday = xAvg + wAvg + 2;
    DISPLAY_Text(" DUE UP", left, top);
    DISPLAY_TextCentred("AVG.", xAvg + wAvg / 2, top);
    DISPLAY_TextCentred("TODAY", xToday + wToday / 2, top);
    const int32_t side = gMatch.battingSideNo & 1;
    int32_t slots[3];
    OVERLAY_DueUpSlots(side, slots);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = top + (k + 1) * (l + 2);
        OVERLAY_FillRect(left, y, width, l, OVLCOL_FACE);
        Person p;
        // The row is painted before this test, so a place without a player shows as an empty row
        // and the others keep their positions.
        if (!PersonOf(MATCH_Player(side, slots[k]), &p)) continue;
        char number[kStatTextSize], name[kFitNameSize], text[64], average[kStatTextSize];
        Number(number, p);
        // The number's dark figures on a light panel, as the batter box has it: on the row's
        // blue they did not read.
        OVERLAY_FillRect(left, y, wNum, l, OVLCOL_LIGHT);
        OVERLAY_SelectColorTable(OVLTABLE_DARK);
        DISPLAY_TextCentred(number, left + wNum / 2, y);
        OVERLAY_SelectColorTable(OVLTABLE_WHITE);
        OVERLAY_FitName(name, sizeof name, p.side, p.slot, wName);
        DISPLAY_Text(name, left + wNum + 4, y);
        STATS_FormatAverage(p.side, p.slot, average, 0, STATMODE_TOTAL);
        DISPLAY_TextCentred(average, xAvg + wAvg / 2, y);
        // The TODAY cell is written from both ends: hits, at-bats and home runs from the left, the
        // runs batted in against the right edge.
        strprintf(text, "%d-%d  %d HR", TodayHits(p),
                  STATS_GetAtBats(p.side, p.slot, 1, STATMODE_TOTAL),
                  STATS_GetHomeRuns(p.side, p.slot, 1, STATMODE_TOTAL));
        DISPLAY_Text(text, xToday, y);
        strprintf(text, "%d RBI ", STATS_GetRBIs(p.side, p.slot, 1));
        DISPLAY_TextRight(text, xToday + wToday, y);
    }
}

void OVERLAY_DrawRunnerDiagram() {
    if (OVERLAY_IsActive(OVL_SUBSTITUTION)) return;
    if (OVERLAY_IsActive(OVL_INJURY) && gMatch.playOverShown) return;
    const shape *diagram = OVERLAY_GetShape(OVLART_DIAMOND);
    if (!diagram) return;
    const int32_t sw = W();
    const int32_t ox = OVERLAY_ScaledX(66), oy = OVERLAY_ScaledY(50);
    // The 64 here and the division by 65536 in FixMul make 1/1024: 1024 field units move a marker
    // by the scaled distance, 34 pixels across when the scaling changes nothing. Up and down have
    // factors of their own, 35 and 5 pixels before scaling.
    const int32_t kx = (OVERLAY_ScaledX(100) - ox) * 64;
    const int32_t kyUp = (OVERLAY_ScaledY(85) - oy) * 64, kyDown = (OVERLAY_ScaledY(45) - oy) * 64;
    const int32_t dw = shapewidth(diagram), dh = shapeheight(diagram);
    const bool turned = CAM_Mode() == 1;
    // The far corner of the turned picture, rounded down to even: a screen 640 wide gives 634. The
    // markers are measured back from the same r and t, so they stay in place on the diagram.
    const int32_t r = (sw - kMargin) & ~1, t = (dh + kMargin) & ~1;
    if (turned) {
        const int32_t corners[8] = {r, t, r - dw, t, r - dw, t - dh, r, t - dh};
        drawshapequad2(diagram, corners);
    } else {
        putshape(diagram, sw - kMargin - dw, kMargin);
    }
    DISPLAY_DirtyRectAdd(sw - kMargin - dw, kMargin, dw, dh);
    for (int32_t i = 0; i < kRunnerSlots - 1; ++i) {
        const FieldPlayer *f = gMatch.runners[i];
        if (!f) continue;
        // A runner without a pad keeps -1, for which OVERLAY_RunnerMarker gives the plain marker.
        int32_t mode = -1;
        if (f->pad) mode = int32_t((f->pad->deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT);
        bool nearBase = false;
        // Only bases 1 to 3 count, and the search stops at the first one closer than kNearBase.
        // The height is passed as 0, so only the distance along the ground matters.
        for (int32_t b = 1; b <= 3 && !nearBase; ++b) {
            const FieldPoint &base = FIELD_BasePoint(b);
            const int32_t v[3] = {f->posX - base.x, 0, f->posZ - base.z};
            nearBase = vectorlength3d(v) < kNearBase;
        }
        const shape *marker = OVERLAY_GetShape(OVERLAY_RunnerMarker(nearBase, mode));
        if (!marker) continue;
        const int32_t x = f->posX + 1018, z = f->posZ - 1018;
        // Turns the field's axes by 45 degrees to fit the diamond: the sum of x and z runs across
        // the diagram, their difference up and down. With x and z both 724 each product is 512, so
        // u is 1024 x 2176 / 65536 = 34 pixels before screen scaling, and v is 0.
        const int32_t u = FixMul(FixMul(kSin45, x) + FixMul(kSin45, z), std::abs(kx));
        int32_t v = FixMul(kSin45, x) - FixMul(kSin45, z);
        // The sign must be tested before scaling, as the two directions have different factors;
        // abs leaves the direction to the sign of v alone.
        v = FixMul(v, v >= 0 ? std::abs(kyUp) : std::abs(kyDown));
        int32_t mx, my;
        if (turned) {
            // In the turned view both offsets are subtracted from the far corner, which gives the
            // marker the same half turn as the diagram.
            mx = r - (ox + u);
            my = t - (oy + v);
        } else {
            mx = sw - kMargin - dw + ox + u;
            my = kMargin + oy + v;
        }
        putshape(marker, mx - shapecentrex(marker) - 3, my - shapecentrey(marker) - 3);
    }
}
