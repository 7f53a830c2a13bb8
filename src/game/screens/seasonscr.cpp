/*
 * Builds the season's standings and runs the screen that shows them. The season block's packed
 * team entries are turned into one SeasonTable, sorted by division, and drawing only reads that
 * table. A SeasonView holds what is being looked at; tab clicks, the column slider and button
 * words all change it, and each change asks for a redraw. The screen's pictures and small face
 * come from an archive that has to be open before they are loaded and is freed after the face is
 * forgotten. A statistic formatter for other screens lives here too.
 */
#include "game/screens/seasonscr.h"

#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/statget.h"
#include "game/league/statrank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Club numbers run five to a division, so club 4 is the fifth club of division 0 and club 19 the
// fifth of division 3. Those two divisions therefore show four clubs.
constexpr int32_t kExpansion[2] = {4, 19};

bool expansion(int32_t club) {
    return club == kExpansion[0] || club == kExpansion[1];
}

// The place in a 17-count team record of the wins against a division (losses 3 further).
int32_t winsindex(int32_t division) {
    // Within a league the record runs backwards: divisions 0, 1, 2 have their wins at 6, 5, 4 and
    // divisions 3, 4, 5 at 12, 11, 10. With losses 3 further on, the two leagues fill entries 4 to
    // 9 and 10 to 15.
    return division < 3 ? 6 - division : 15 - division;
}

} // namespace

// An exchange sort in place. The rate matters because equal games behind does not mean equal
// records: 10-5 and 5-0 are both five over, but their rates are 666 and 1000.
void SEASONSCR_SortDivision(StandingsPlace p[5]) {
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = i + 1; j < 5; ++j) {
            if (p[j].gamesBehind < p[i].gamesBehind ||
                (p[j].gamesBehind == p[i].gamesBehind && p[j].rate > p[i].rate))
                std::swap(p[i], p[j]);
            // Read after a possible swap above. That swap leaves the pair different in games
            // behind or rate, so this test cannot undo it.
            if (p[j].gamesBehind == p[i].gamesBehind && p[j].rate == p[i].rate &&
                p[j].runs > p[i].runs)
                std::swap(p[i], p[j]);
        }
}

// Works in passes because each needs the one before complete: unpack all clubs, find each
// division's best and sort it, then fill the column values. Places are in standings order, while
// values and controlled are indexed by club number.
void SEASONSCR_Compute(SeasonTable *t) {
    *t = SeasonTable{};
    int32_t wins[SEASONSCR_CLUBS], losses[SEASONSCR_CLUBS], streak[SEASONSCR_CLUBS];
    int32_t runs[SEASONSCR_CLUBS];
    for (int32_t c = 0; c < SEASONSCR_CLUBS; ++c) {
        uint32_t e[2];
        SEASON_GetTeamEntry(c, e);
        // The first word packs wins in the low byte, losses in the next and runs in the upper
        // half; the streak is the top byte of the second word.
        wins[c] = int32_t(e[0] & 0xFF);
        losses[c] = int32_t((e[0] >> 8) & 0xFF);
        runs[c] = int32_t(e[0] >> 16);
        streak[c] = int32_t(e[1] >> 24);
        // The expansion clubs sort last and are never shown.
        if (expansion(c)) {
            wins[c] = 0;
            losses[c] = 200;
        }
        // Clubs that have not played are level on runs as well, so the runs cannot order them at
        // the start of a season.
        if (wins[c] + losses[c] == 0) runs[c] = 0;
    }
    for (int32_t d = 0; d < 6; ++d) {
        // Lower than any possible difference, since wins and losses are single bytes and cannot go
        // below -255.
        int32_t best = -1000;
        for (int32_t i = 0; i < 5; ++i)
            best = std::max(best, wins[5 * d + i] - losses[5 * d + i]);
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t c = 5 * d + i;
            StandingsPlace &p = t->divisions[d][i];
            p.club = c;
            p.runs = runs[c];
            const int32_t games = wins[c] + losses[c];
            // The test for games avoids a division by zero. An 8-6 club gets 8 * 1000 / 14 = 571;
            // the -1 puts an expansion club below even a rate of 0.
            p.rate = expansion(c) ? -1 : games ? wins[c] * 1000 / games : 0;
            // Half the gap in wins less losses, in hundredths. With the leader at 10-5 and a club
            // at 8-6 the gap is 5 - 2 = 3, giving 150, or one and a half games. Multiplying before
            // halving keeps the half game in whole numbers.
            p.gamesBehind = (best - (wins[c] - losses[c])) * 100 / 2;
        }
        SEASONSCR_SortDivision(t->divisions[d]);
    }
    for (int32_t d = 0; d < 6; ++d)
        for (const StandingsPlace &p : t->divisions[d]) {
            const int32_t c = p.club;
            uint32_t r[17];
            SEASON_ComputeTeamRecord(c, r);
            int32_t *v = t->values[c];
            const int32_t league = d < 3 ? 0 : 1;
            const int32_t other = (d + 3) % 6;
            v[0] = wins[c];
            v[1] = losses[c];
            v[2] = p.gamesBehind;
            v[3] = p.rate;
            v[4] = streak[c];
            v[5] = int32_t(r[0]);
            v[6] = int32_t(r[1]);
            // Entries 3 and 2 are crossed on purpose: the column labels put home losses before
            // road losses, and the record has them the other way round.
            v[7] = int32_t(r[3]);
            v[8] = int32_t(r[2]);
            // Columns 9 to 11 and 13 to 15 are the club's own league from its last division to its
            // first; 12 and 16 are the division in the same position of the other league.
            // SEASONSCR_ColumnLabel works out the same order separately, so the two must change
            // together.
            for (int32_t k = 0; k < 3; ++k) {
                v[9 + k] = int32_t(r[winsindex(3 * league + 2 - k)]);
                v[13 + k] = int32_t(r[winsindex(3 * league + 2 - k) + 3]);
            }
            v[12] = int32_t(r[winsindex(other)]);
            v[16] = int32_t(r[winsindex(other) + 3]);
            t->controlled[c] = int32_t(r[16]);
        }
}

// Only the first place gets the dash; a club level with the leader but sorted below it shows "0".
// Otherwise 150 gives 150 / 100 = 1 and 50 / 10 = 5, so "1.5".
void SEASONSCR_FormatGamesBehind(int32_t place, int32_t g, char *out, size_t size) {
    if (place == 0)
        std::snprintf(out, size, "-");
    else if (g % 100 == 0)
        std::snprintf(out, size, "%d", int(g / 100));
    else
        std::snprintf(out, size, "%d.%d", int(g / 100), int((g % 100) / 10));
}

const char *SEASONSCR_DivisionCode(int32_t division) {
    static const char *const kCodes[6] = {"CE", "CC", "CW", "UE", "UC", "UW"};
    return division >= 0 && division < 6 ? kCodes[division] : "";
}

const char *SEASONSCR_ColumnLabel(int32_t division, int32_t column, char *buffer, size_t size) {
    static const char *const kFixed[9] = {"W",      "L",      "GB",     "WP",    "STRK",
                                          "W HOME", "W ROAD", "L HOME", "L ROAD"};
    if (column < 0 || column >= SEASONSCR_COLUMNS || division < 0 || division >= 6) {
        std::snprintf(buffer, size, "%s", "");
    } else if (column < 9) {
        std::snprintf(buffer, size, "%s", kFixed[column]);
    } else {
        const int32_t league = division < 3 ? 0 : 1;
        // For division 1, column 9 has k = 0 and names division 2, "WvCW"; column 12 has k = 3 and
        // names division 4, "WvUC"; column 13 starts the losses with "LvCW".
        const int32_t k = (column - 9) % 4;
        const int32_t against = k < 3 ? 3 * league + 2 - k : (division + 3) % 6;
        std::snprintf(buffer, size, "%cv%s", column < 13 ? 'W' : 'L',
                      SEASONSCR_DivisionCode(against));
    }
    return buffer;
}

// A known word returns 1 and sets a sound even when the view is already at its edge; other words
// return 0 with no sound. In column mode the cursor crosses the six visible columns first, and
// only then does the offset scroll, up to 11.
int32_t SEASONSCR_Button(SeasonView *v, int32_t word) {
    v->lastSound = 0;
    switch (word) {
    case FEBTN_SELECT:
        v->mode = !v->mode;
        v->lastSound = FESOUND_ACCEPT;
        return 1;
    case FEBTN_RIGHT:
    case FEBTN_PAGERIGHT:
        v->lastSound = FESOUND_STEP;
        if (v->mode == 0) {
            v->tab = (v->tab + 1) % 6;
        } else if (v->cursor < SEASONSCR_VISIBLE - 1) {
            ++v->cursor;
        } else if (v->offset + SEASONSCR_VISIBLE < SEASONSCR_COLUMNS) {
            ++v->offset;
        }
        return 1;
    case FEBTN_LEFT:
    case FEBTN_PAGELEFT:
        v->lastSound = FESOUND_STEP;
        if (v->mode == 0) {
            // Adding 5 is one step back modulo 6 without going negative.
            v->tab = (v->tab + 5) % 6;
        } else if (v->cursor > 0) {
            --v->cursor;
        } else if (v->offset > 0) {
            --v->offset;
        }
        return 1;
    default: return 0;
    }
}

void SEASONSCR_ConfirmList(int32_t standingsVisit) {
    if (standingsVisit || !SEASON_GetOptionBit5() || gScreenList != FELIST_POSTSEASON) return;
    // A single filled seed is enough to leave the list as it is.
    for (int8_t team : SEASON_GetData()->playoff.seedTeams)
        if (team != -1) return;
    gScreenList = FELIST_SEASONAWARDS;
    gScreenListIndex = 1;
}

void SEASONSCR_FormatPlayerStat(int32_t team, int32_t slot, int32_t statNumber, char *text) {
    PlayerInfo info{};
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    ROSTER_GetBattingStats(team, slot, &batting, 0);
    const bool pitcher = INFO_Position(info) == POS_PITCHER;
    if (pitcher) ROSTER_GetPitchingStats(team, slot, &pitching, 0);
    int32_t value = 0;
    // A batter's pitching record is passed as null, not as an empty one. The result is copied into
    // the caller's buffer, and a null result becomes an empty text.
    const char *s = STATS_FormatStat(nullptr, statNumber, &batting, pitcher ? &pitching : nullptr,
                                     &info, &value, SPLIT_ALL);
    std::snprintf(text, kStatTextSize, "%s", s ? s : "");
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/statfmt.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"

namespace {

constexpr int32_t kArchive = 14; // zseasch.big
constexpr uint32_t kBlack = 0;

constexpr int32_t kLabelWidth = 31; // a column head's box
// The heads' small face, from the season archive while it is open.
FEFont gHeadFont{};
} // namespace

void SEASONSCR_LoadArt(SeasonArt *art) {
    *art = SeasonArt{};
    FEART_OpenScreenArchive(kArchive);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "arrows.psh"),
                       "lnorlfocldowrnorrfocrdow", art->arrows);
    // An empty face is a valid state: SEASONSCR_DrawHeader tests its data and takes the box font
    // instead.
    if (!FEART_LoadFont(FEART_ScreenArchive(), "trdgot11.pfn", &gHeadFont)) gHeadFont = {};
    FESCREEN_Enter(FEART_ScreenArchive());
}

void SEASONSCR_FreeArt() {
    gHeadFont = {};
}

void SEASONSCR_BuildSlider(Slider *slider, const SeasonArt &art) {
    FESLIDER_Build(slider, 124, 60, 176, SEASONSCR_COLUMNS - SEASONSCR_VISIBLE, 1, 0, 1, 0);
    // The arrows are collected first and handed over only when all six exist, so the slider never
    // mixes two sets.
    const shape *sets[6];
    for (int32_t i = 0; i < 6; ++i) {
        // A bank without every arrow keeps the common ones.
        if (!art.arrows[i].s) return;
        sets[i] = art.arrows[i].s;
    }
    FESLIDER_InitArrows(slider, sets, 0, 1);
}

void SEASONSCR_DrawHeader(const SeasonView &v, int32_t division) {
    FEDRAW_FillRect(7, 90, 305, 72, kBlack);
    FEDRAW_FillRect(112, 76, 202, 16, kBlack);
    for (int32_t row = 0; row < 5; ++row) {
        const uint32_t colour = row % 2 ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame;
        FEDRAW_FillRect(9, 92 + 14 * row, 103, 12, colour);
        for (int32_t i = 0; i < SEASONSCR_VISIBLE; ++i)
            FEDRAW_FillRect(114 + 33 * i, 92 + 14 * row, 31, 12, colour);
    }
    // The cursor counts visible columns, so it is compared with i and not with the table column
    // v.offset + i.
    for (int32_t i = 0; i < SEASONSCR_VISIBLE; ++i) {
        FEDRAW_FillRect(114 + 33 * i, 78, kLabelWidth, 12, gFEInterfaceColours.frame2);
        char label[16];
        SEASONSCR_ColumnLabel(division, v.offset + i, label, sizeof label);
        // A head of two words ("W HOME") is wider than its box in the screen's font: it is set
        // in the heads' small face, which the box holds.
        const bool wide = FETEXT_Width(label) > kLabelWidth - 2;
        if (wide) FETEXT_SelectFont(gHeadFont.data ? gHeadFont : gFEBoxFont);
        FETEXT_PrintCentred(130 + 33 * i, 79, label, i == v.cursor && v.mode == 1 ? 3 : 4);
        // The next label's width has to be measured in the common face again, so it is put back
        // inside the loop. The caller must have selected that face before the first label.
        if (wide) FETEXT_SelectCommonFont(1);
    }
}

void SEASONSCR_DrawTitle(int32_t division, int32_t mode) {
    FEDRAW_FillRect(8, 172, 292, 16, kBlack);
    for (int32_t i = 0; i < 6; ++i) {
        FEDRAW_FillRect(10 + 50 * i, 174, 48, 12, gFEInterfaceColours.frame2);
        FETEXT_PrintCentred(34 + 50 * i, 175, SEASONSCR_DivisionCode(i),
                            i == division && mode == 0 ? 3 : 4);
    }
}

namespace {

// The division's name above the table, in its short form ("CON CENTRAL", as the set-up's tabs
// name it) where the whole name would reach the columns' slider, whose left arrow is at 117.
const char *divisionname(int32_t division) {
    // The short form lives in one static buffer and holds only until the next call that needs it.
    static char shortName[40];
    const char *name = FE_DivisionName(division);
    if (12 + FETEXT_Width(name) <= 114) return name;
    const char *word = std::strchr(name, ' ');
    // Club entries 30 and 31, past the real clubs, supply the league's abbreviation for divisions
    // 0 to 2 and 3 to 5. A name without a space is put whole behind it.
    std::snprintf(shortName, sizeof shortName, "%s %s", FE_Club(30 + division / 3).abbrev,
                  word ? word + 1 : name);
    return shortName;
}

void drawtable(const SeasonTable &t, const SeasonView &v) {
    const int32_t division = SEASONSCR_TabDivision(v.tab);
    // The page stays in the frame's middle window until it changes.
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, FESCREEN_BandRows() / 2, 320, FESCREEN_MiddleRows() / 2, 0);
    FETEXT_SelectCommonFont(1);
    FETEXT_Print(12, 60, divisionname(division), 3);
    SEASONSCR_DrawHeader(v, division);
    SEASONSCR_DrawTitle(division, v.mode);
    for (int32_t place = 0; place < 5; ++place) {
        const StandingsPlace &p = t.divisions[division][place];
        if (expansion(p.club)) continue;
        const int32_t y = 93 + 14 * place;
        FETEXT_Print(12, y, FE_Club(p.club).nickname, t.controlled[p.club] ? 3 : 4);
        for (int32_t i = 0; i < SEASONSCR_VISIBLE; ++i) {
            const int32_t column = v.offset + i;
            char text[16];
            // Games behind and rate are stored scaled, so they need their own formatting; the
            // other columns print as plain numbers.
            if (column == 2)
                SEASONSCR_FormatGamesBehind(place, p.gamesBehind, text, sizeof text);
            else if (column == 3)
                STATFMT_Thousandths(text, p.rate, sizeof text);
            else
                std::snprintf(text, sizeof text, "%d", int(t.values[p.club][column]));
            FETEXT_PrintCentred(130 + 33 * i, y, text, 4);
        }
    }
    FEMENU_EndDraw();
}

} // namespace

void SEASONSCR_Screen(int32_t) {
    // The calendar's standings item marks its visit in a flag of its own: word 0 of the set-up
    // block also carries team select's home club.
    const int32_t standingsVisit = gFEMenuSeasonFlag;
    SeasonTable table;
    SEASONSCR_Compute(&table);
    SeasonArt art;
    SEASONSCR_LoadArt(&art);
    ShapeButton tabs[6];
    ButtonGroup tabGroup;
    FEGROUP_Init(&tabGroup);
    for (int32_t i = 0; i < 6; ++i) {
        // The code is the inverse of SEASONSCR_TabDivision: button i carries (i + 3) % 6, which
        // maps back to division i. The cleared view's code 0 thus opens on division 3.
        FEBUTTON_InitPlain(&tabs[i], 12 + 48 * i, 174, (i + 3) % 6, 0, 48, 12);
        FEGROUP_Add(&tabGroup, &tabs[i]);
    }
    Slider slider{};
    SEASONSCR_BuildSlider(&slider, art);
    FEWIDGET_Enable(&slider);
    FEMENU_Setup(FESLOT_SEASON, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    SeasonView v{};
    bool redraw = true;
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        // Tested outside the input guard below, so a newly loaded season is picked up even while
        // the menu is busy.
        if (gFESeasonRefresh) {
            // A season was loaded over this one.
            SEASONSCR_Compute(&table);
            gFESeasonRefresh = 0;
            redraw = true;
        }
        // Once an exit has set the counter, input is ignored, so a second press cannot step the
        // screen list again.
        if (!m.done && m.exitCounter == -1 && !FEMENU_IsBusy()) {
            FEGROUP_Hover(&tabGroup, input);
            const int32_t tab = FEGROUP_Click(&tabGroup, input);
            if (tab != FE_NOCHOICE) {
                v.tab = tab;
                v.mode = 0;
                redraw = true;
            }
            int32_t value = 0;
            if (FESLIDER_Update(&slider, input, &value)) {
                v.offset = value;
                // The column under the cursor, offset plus cursor, has to stay below 17; the
                // furthest pair, 11 and 5, gives 16.
                if (v.offset + v.cursor >= SEASONSCR_COLUMNS) v.cursor = 0;
                FE_Sound(FESOUND_STEP);
                redraw = true;
            }
            const int32_t word = FEPAD_GetButtons(input);
            if (word) redraw = true;
            if (word == FEBTN_ACCEPT) {
                // The list is changed before the step forward is asked for, so the step is taken
                // with the new list in place.
                SEASONSCR_ConfirmList(standingsVisit);
                FESCREEN_Next();
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            } else if (word == FEBTN_BACK) {
                if (FEMENU_BackRequested()) {
                    FESCREEN_Prev();
                    FE_Sound(FESOUND_LEAVE);
                    m.exitCounter = FE_EXITSTEPS;
                } else {
                    FEMENU_DoAction(101, input);
                }
            } else if (SEASONSCR_Button(&v, word)) {
                if (v.lastSound) FE_Sound(v.lastSound);
                // Buttons can scroll the columns too, so the slider is moved to match; in the
                // other direction its own value is copied into v.offset above.
                FESLIDER_SetPos(&slider, v.offset);
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (redraw) {
            drawtable(table, v);
            FEMENU_BeginDraw();
            // Drawn after the table, which clears the whole middle window and would wipe the
            // slider.
            FESLIDER_Draw(&slider);
            FEMENU_EndDraw();
            redraw = false;
        }
    };
    FESCREEN_RunModal(m, h);
    // The face is dropped while its archive is still open, then the archive is freed, and last
    // comes the leave that answers the enter in SEASONSCR_LoadArt.
    SEASONSCR_FreeArt();
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
