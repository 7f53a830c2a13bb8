#include "game/screens/seasonsetup.h"

#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/options.h"

#include <cstring>

namespace {

constexpr int32_t kPositions = 5;
constexpr int32_t kGamesRow = 0, kInningsRow = 1, kDhRow = 2, kInjuriesRow = 3;

struct RuleRow {
    const char *title;
    int32_t count;
    const char *labels[5];
    int32_t values[5];
    int32_t defaultChoice;
};
// The designated hitter's third choice (league 0 alone) takes its label from the label pool.
const RuleRow kRules[SEASONSETUP_RULEROWS] = {
    {"NUMBER OF GAMES", 5, {"13", "26", "52", "104", "162"}, {0, 1, 2, 3, 4}, 4},
    {"NUMBER OF INNINGS", 5, {"1", "3", "5", "7", "9"}, {1, 3, 5, 7, 9}, 4},
    {"DH RULE", 3, {"ON", "OFF", nullptr}, {1, 0, -1}, 2},
    {"INJURIES", 5, {"NORMAL", "OFF", "7 DAYS", "3 DAYS", "1 DAY"}, {4, 0, 3, 2, 1}, 0},
};

bool validrow(int32_t row) {
    return row >= 0 && row < SEASONSETUP_RULEROWS;
}

bool freeat(const SeasonSetup &s, int32_t position) {
    const int32_t club = SEASONSETUP_ClubAt(s.division, position);
    return club != SEASONSETUP_NOCLUB && !SEASONSETUP_IsControlled(s, club);
}

void showcursor(SeasonSetup *s) {
    s->shownBefore = s->shown;
    s->shown = SEASONSETUP_ClubAt(s->division, s->clubCursor);
}

} // namespace

int32_t SEASONSETUP_RuleChoices(int32_t row) {
    return validrow(row) ? kRules[row].count : 0;
}

const char *SEASONSETUP_RuleLabel(int32_t row, int32_t choice) {
    if (!validrow(row) || choice < 0 || choice >= kRules[row].count) return "";
    if (row == kDhRow && choice == 2) return FE_Label(FELABEL_CONTINENTALONLY);
    return kRules[row].labels[choice];
}

const char *SEASONSETUP_RuleTitle(int32_t row) {
    return validrow(row) ? kRules[row].title : "";
}

int32_t SEASONSETUP_RuleValue(int32_t row, int32_t choice) {
    if (!validrow(row) || choice < 0 || choice >= kRules[row].count) return 0;
    return kRules[row].values[choice];
}

int32_t SEASONSETUP_ClubAt(int32_t division, int32_t position) {
    if (division < 0 || division >= SEASONSETUP_DIVISIONS || position < 0 || position >= kPositions)
        return SEASONSETUP_NOCLUB;
    return MENU_MapChoice(division, position);
}

void SEASONSETUP_Reset(SeasonSetup *s) {
    *s = SeasonSetup{};
    std::memset(s->clubs, -1, sizeof s->clubs);
    s->division = 5;
    s->focus = 1;
    for (int32_t row = 0; row < SEASONSETUP_RULEROWS; ++row)
        s->rules[row] = kRules[row].defaultChoice;
    s->shown = s->shownBefore = SEASONSETUP_ClubAt(s->division, 0);
    SEASONSETUP_StepClub(s, 0);
}

void SEASONSETUP_Init(SeasonSetup *s, int32_t previous) {
    const bool keep = previous == FESLOT_STATINFO || previous == FESLOT_CREATEPLAYER ||
                      previous == FESLOT_LEADERS || previous == FESLOT_OPTIONS;
    if (!keep) SEASONSETUP_Reset(s);
    s->page = SEASONSETUP_PAGECLUBS;
    SEASONSETUP_StepClub(s, 0);
}

int32_t SEASONSETUP_IsControlled(const SeasonSetup &s, int32_t club) {
    for (int32_t i = 0; i < s.count && i < SEASONSETUP_MAXCLUBS; ++i)
        if (s.clubs[i] == club) return 1;
    return 0;
}

int32_t SEASONSETUP_FreeCount(const SeasonSetup &s) {
    int32_t n = 0;
    for (int32_t p = 0; p < kPositions; ++p)
        if (freeat(s, p)) ++n;
    return n;
}

int32_t SEASONSETUP_FreeToPosition(const SeasonSetup &s, int32_t n) {
    for (int32_t p = 0; p < kPositions; ++p)
        if (freeat(s, p) && n-- == 0) return p;
    return 0;
}

int32_t SEASONSETUP_SliderRange(const SeasonSetup &s) {
    const int32_t free = SEASONSETUP_FreeCount(s);
    return free > 2 ? free - 1 : 1;
}

int32_t SEASONSETUP_PositionToFree(const SeasonSetup &s, int32_t position) {
    int32_t n = 0;
    for (int32_t p = 0; p < kPositions && p < position; ++p)
        if (freeat(s, p)) ++n;
    return n;
}

int32_t SEASONSETUP_StepClub(SeasonSetup *s, int32_t direction) {
    const int32_t before = s->shown;
    if (SEASONSETUP_FreeCount(*s) == 0) {
        s->full = 1;
        s->clubCursor = 0;
        showcursor(s);
        return s->shown != before;
    }
    s->full = 0;
    if (direction == 0) {
        for (int32_t i = 0; i < kPositions; ++i) {
            const int32_t p = (s->clubCursor + i) % kPositions;
            if (freeat(*s, p)) {
                s->clubCursor = p;
                break;
            }
        }
    } else {
        // The picker stops at the division's ends rather than wrapping round.
        for (int32_t p = s->clubCursor + direction; p >= 0 && p < kPositions; p += direction)
            if (freeat(*s, p)) {
                s->clubCursor = p;
                break;
            }
    }
    showcursor(s);
    return s->shown != before;
}

void SEASONSETUP_SetDivision(SeasonSetup *s, int32_t division) {
    s->division =
        ((division % SEASONSETUP_DIVISIONS) + SEASONSETUP_DIVISIONS) % SEASONSETUP_DIVISIONS;
    s->clubCursor = 0;
    SEASONSETUP_StepClub(s, 0);
}

void SEASONSETUP_AddClub(SeasonSetup *s) {
    if (s->full || s->shown == SEASONSETUP_NOCLUB) return;
    if (s->listCursor < 0 || s->listCursor >= SEASONSETUP_MAXCLUBS) return;
    if (s->clubs[s->listCursor] < 0) ++s->count;
    s->clubs[s->listCursor] = int8_t(s->shown);
    if (s->count < SEASONSETUP_MAXCLUBS && s->listCursor < SEASONSETUP_MAXCLUBS - 1)
        ++s->listCursor;
    SEASONSETUP_StepClub(s, 0);
}

void SEASONSETUP_CompactList(SeasonSetup *s) {
    int32_t to = 0;
    for (int32_t from = 0; from < SEASONSETUP_MAXCLUBS; ++from)
        if (s->clubs[from] >= 0) s->clubs[to++] = s->clubs[from];
    for (; to < SEASONSETUP_MAXCLUBS; ++to)
        s->clubs[to] = -1;
}

int32_t SEASONSETUP_RemoveClub(SeasonSetup *s) {
    if (s->count <= 0 || s->listCursor < 0 || s->listCursor >= SEASONSETUP_MAXCLUBS ||
        s->clubs[s->listCursor] < 0)
        return 0;
    s->clubs[s->listCursor] = -1;
    --s->count;
    SEASONSETUP_CompactList(s);
    return 1;
}

int32_t SEASONSETUP_ClubsButton(SeasonSetup *s, int32_t word, int32_t loaded) {
    s->lastSound = 0;
    if (word == FEBTN_SELECT) {
        s->focus = !s->focus;
        s->lastSound = FESOUND_STEP;
        return SEASONSETUP_STAY;
    }
    if (word == FEBTN_ACCEPT) {
        if (!s->rulesAccepted && !loaded) {
            const DhSetting dh = OPTIONS_DhSetting();
            s->rules[kDhRow] = dh == DhSetting::Both ? 0 : dh == DhSetting::League0Only ? 2 : 1;
            s->page = SEASONSETUP_PAGERULES;
            s->ruleRow = 0;
            return SEASONSETUP_RULES;
        }
        s->lastSound = FESOUND_LEAVE;
        return SEASONSETUP_FINISH;
    }
    if (word == FEBTN_BACK) {
        s->lastSound = FESOUND_LEAVE;
        return SEASONSETUP_BACK;
    }
    if (s->focus) {
        switch (word) {
        case FEBTN_LEFT:
        case FEBTN_PAGELEFT:
        case FEBTN_RIGHT:
        case FEBTN_PAGERIGHT: {
            if (s->full) break;
            const int32_t dir = word == FEBTN_LEFT || word == FEBTN_PAGELEFT ? -1 : 1;
            if (SEASONSETUP_StepClub(s, dir)) s->lastSound = FESOUND_STEP;
            break;
        }
        case FEBTN_UP:
        case FEBTN_DOWN:
            SEASONSETUP_SetDivision(s, s->division + (word == FEBTN_UP ? -1 : 1));
            s->lastSound = FESOUND_VSTEP;
            break;
        case FEBTN_ACCEPT2:
            if (s->count < SEASONSETUP_MAXCLUBS && !s->full) {
                SEASONSETUP_AddClub(s);
                s->lastSound = FESOUND_ACCEPT;
            } else {
                s->lastSound = FESOUND_CANCEL;
            }
            break;
        default: break;
        }
        return SEASONSETUP_STAY;
    }
    switch (word) {
    case FEBTN_ACTION:
        if (SEASONSETUP_RemoveClub(s)) {
            s->lastSound = FESOUND_ACCEPT;
            // A club of this division may have come free again.
            if (s->full || !freeat(*s, s->clubCursor)) SEASONSETUP_StepClub(s, 0);
        }
        break;
    case FEBTN_UP:
        if (s->listCursor > 0)
            --s->listCursor;
        else
            s->listCursor = s->count < SEASONSETUP_MAXCLUBS ? s->count : SEASONSETUP_MAXCLUBS - 1;
        s->lastSound = FESOUND_VSTEP;
        break;
    case FEBTN_DOWN:
        if (s->listCursor < s->count && s->listCursor < SEASONSETUP_MAXCLUBS - 1)
            ++s->listCursor;
        else
            s->listCursor = 0;
        s->lastSound = FESOUND_VSTEP;
        break;
    default: break;
    }
    return SEASONSETUP_STAY;
}

void SEASONSETUP_RulesButton(SeasonSetup *s, int32_t word) {
    s->lastSound = 0;
    const int32_t n = kRules[s->ruleRow].count;
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        s->ruleRow =
            (s->ruleRow + (word == FEBTN_UP ? SEASONSETUP_RULEROWS - 1 : 1)) % SEASONSETUP_RULEROWS;
        s->lastSound = FESOUND_ROW;
        break;
    case FEBTN_LEFT:
    case FEBTN_RIGHT:
        s->rules[s->ruleRow] = (s->rules[s->ruleRow] + (word == FEBTN_LEFT ? n - 1 : 1)) % n;
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        s->rulesAccepted = 1;
        s->page = SEASONSETUP_PAGECLUBS;
        s->lastSound = FESOUND_ACCEPT;
        break;
    case FEBTN_BACK:
        s->rulesAccepted = 0;
        s->page = SEASONSETUP_PAGECLUBS;
        s->lastSound = FESOUND_CANCEL;
        break;
    default: break;
    }
}

void SEASONSETUP_Store(SeasonSetup *s) {
    if (s->count == 0 && !s->full) {
        s->listCursor = 0;
        SEASONSETUP_AddClub(s);
    }
    gFrontSetup.words[0] = SEASONSETUP_RuleValue(kGamesRow, s->rules[kGamesRow]);
    gFrontSetup.words[1] = SEASONSETUP_RuleValue(kInjuriesRow, s->rules[kInjuriesRow]);
    gFrontSetup.words[2] = SEASONSETUP_RuleValue(kInningsRow, s->rules[kInningsRow]);
    gFrontSetup.words[3] = 7;
    gFrontSetup.words[4] = SEASONSETUP_RuleValue(kDhRow, s->rules[kDhRow]);
    std::memcpy(gFrontSetup.bytes, s->clubs, sizeof gFrontSetup.bytes);
    s->page = SEASONSETUP_PAGEDONE;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/schedule.h"
#include "game/screens/schedscr.h"
#include "lib/font/text.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cstdio>

SeasonSetup gSeasonSetup;

namespace {

constexpr int32_t kArchive = 13; // zseasetp.big
constexpr int32_t kAddId = 20;
constexpr uint32_t kBlack = 0, kWhite = 0xFFFF;

// The screen's pictures (the tabs plain and lit, the picker's and the rules page's backdrops) and
// the clubs' logos (the logo archive, read whole, held while the screen runs).
struct SetupArt {
    ShapeRef tabs[2];      // "tabn", "tabl"
    ShapeRef backdrops[2]; // "pick", "rule"
    void *logoArchive;
    ShapeRef logos[FE_CLUBS];
};
SetupArt gArt{};

// The screen archive (13), its pictures and the logos.
void SEASONSETUP_LoadArt() {
    FEART_OpenScreenArchive(kArchive);
    gArt = SetupArt{};
    const uint8_t *bank = FEART_LoadFile(FEART_ScreenArchive(), "seasetup.psh");
    FEART_LocateShapes(bank, "tabntabl", gArt.tabs);
    FEART_LocateShapes(bank, "pickrule", gArt.backdrops);
    gArt.logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(gArt.logoArchive, "logos.psh");
    for (int32_t club = 0; club < FE_CLUBS; ++club)
        FEART_LocateShapes(logos, FE_LogoTag(club), &gArt.logos[club]);
}

void freeart() {
    FEART_FreeScreenArchive();
    if (gArt.logoArchive) purgemem(gArt.logoArchive);
    gArt = SetupArt{};
}

struct SetupWidgets {
    ShapeButton tabs[SEASONSETUP_DIVISIONS];
    ButtonGroup tabGroup;
    ShapeButton rows[SEASONSETUP_MAXCLUBS];
    ButtonGroup rowGroup;
    ShapeButton add[2];
    ButtonGroup addGroup;
    ShapeButton choices[SEASONSETUP_RULEROWS][5];
    ButtonGroup ruleGroups[SEASONSETUP_RULEROWS];
    ShapeButton okay[2];
    ButtonGroup okayGroup;
};

// The choices stand right of the longest title ("NUMBER OF INNINGS" ends at x 116 in the
// common font) and far enough apart for their labels ("7 DAYS", "CONTINENTAL ONLY").
constexpr int32_t kRuleX[5] = {130, 162, 194, 226, 258};
constexpr int32_t kRuleY[3] = {70, 98, 126};
constexpr int32_t kInjuryPos[5][2] = {{130, 154}, {200, 154}, {130, 168}, {178, 168}, {226, 168}};

void build(SetupWidgets &w) {
    FEGROUP_Init(&w.tabGroup);
    for (int32_t i = 0; i < SEASONSETUP_DIVISIONS; ++i) {
        FEBUTTON_InitPlain(&w.tabs[i], 2 + 63 * (i % 3), i < 3 ? 48 : 63, i, 0, 61, 13);
        FEGROUP_Add(&w.tabGroup, &w.tabs[i]);
    }
    FEGROUP_Init(&w.rowGroup);
    for (int32_t i = 0; i < SEASONSETUP_MAXCLUBS; ++i) {
        FEBUTTON_InitPlain(&w.rows[i], 193, 90 + 13 * i, i, 0, 110, 13);
        FEGROUP_Add(&w.rowGroup, &w.rows[i]);
    }
    FEGROUP_Init(&w.addGroup);
    FEBUTTON_InitPlain(&w.add[0], 41, 194, kAddId, 0, 110, 13);
    FEBUTTON_InitPlain(&w.add[1], 21, 81, kAddId, 0, 150, 100);
    FEGROUP_Add(&w.addGroup, &w.add[0]);
    FEGROUP_Add(&w.addGroup, &w.add[1]);
    for (int32_t row = 0; row < SEASONSETUP_RULEROWS; ++row) {
        ButtonGroup &g = w.ruleGroups[row];
        FEGROUP_Init(&g);
        FEGROUP_DisablePointerFocus(&g);
        for (int32_t c = 0; c < SEASONSETUP_RuleChoices(row); ++c) {
            const int32_t x = row == 3 ? kInjuryPos[c][0] : kRuleX[c];
            const int32_t y = row == 3 ? kInjuryPos[c][1] : kRuleY[row];
            FEBUTTON_InitText(&w.choices[row][c], x, y, c, SEASONSETUP_RuleLabel(row, c), kWhite,
                              gFEInterfaceColours.highlight);
            FEGROUP_Add(&g, &w.choices[row][c]);
        }
    }
    FEGROUP_Init(&w.okayGroup);
    FEBUTTON_InitText(&w.okay[0], 112, 182, 1, FE_Label(FELABEL_OKAY), kWhite,
                      gFEInterfaceColours.highlight);
    FEBUTTON_InitText(&w.okay[1], 175, 182, 0, FE_Label(FELABEL_CANCEL), kWhite,
                      gFEInterfaceColours.highlight);
    FEGROUP_Add(&w.okayGroup, &w.okay[0]);
    FEGROUP_Add(&w.okayGroup, &w.okay[1]);
}

// A tab's label: the league's short code and the division's own word ("CON EAST").
void tablabel(int32_t division, char *out, size_t size) {
    const char *name = FE_DivisionName(division);
    const char *word = std::strchr(name, ' ');
    std::snprintf(out, size, "%s %s", FE_Club(30 + division / 3).abbrev, word ? word + 1 : name);
}

// The six division tabs, the shown one lit.
void SEASONSETUP_DrawTabs(int32_t division) {
    for (int32_t i = 0; i < SEASONSETUP_DIVISIONS; ++i) {
        const int32_t x = 2 + 63 * (i % 3), y = i < 3 ? 48 : 63;
        const ShapeRef &tab = gArt.tabs[i == division ? 1 : 0];
        if (tab.s)
            FEDRAW_Shape(tab.s, x, y);
        else
            FEDRAW_FillRect(x, y, 61, 13,
                            i == division ? gFEInterfaceColours.highlight
                                          : gFEInterfaceColours.frame);
        char label[40];
        tablabel(i, label, sizeof label);
        // A label that would fill its tab edge to edge takes the boxes' smaller face; the lit
        // tab is amber, on which white does not read: its label is black.
        const bool small = FETEXT_Width(label) > 61 - 8 && gFEBoxFont.data;
        // The font in use, selected again after the smaller face.
        const font *was = reinterpret_cast<const font *>(textstate.font);
        const size_t wasSize = textstate.fontsize;
        if (small) FETEXT_SelectFont(gFEBoxFont);
        FETEXT_PrintCentred(x + 30, y + 2 + (small ? 1 : 0), label, i == division ? 0 : 4);
        if (small && was) setfont(was, wasSize);
    }
}

// The picker: the shown club on its backdrop, with his logo and name (none while the division is
// full); the picker's focus lights its frame.
void SEASONSETUP_DrawClub(const SeasonSetup &s) {
    FEDRAW_FillRect(19, 79, 154, 104, s.focus ? gFEInterfaceColours.highlight : kBlack);
    if (gArt.backdrops[0].s)
        FEDRAW_Shape(gArt.backdrops[0].s, 21, 81);
    else
        FEDRAW_FillRect(21, 81, 150, 100, gFEInterfaceColours.frame2);
    if (!s.full && s.shown != SEASONSETUP_NOCLUB) {
        const FEClub &club = FE_Club(s.shown);
        const ShapeRef &logo = gArt.logos[s.shown % FE_CLUBS];
        if (logo.s) FEDRAW_ShapeAlt(logo.s, 96 - logo.width / 4, 84);
        // A black shadow under the amber name: on the light of the park's sky it did not read.
        FETEXT_PrintCentred(97, 157, club.city, 0);
        FETEXT_PrintCentred(97, 169, club.nickname, 0);
        FETEXT_PrintCentred(96, 156, club.city, 4);
        FETEXT_PrintCentred(96, 168, club.nickname, 4);
    }
}

// The controlled clubs, the list's cursor lit while the list has the focus.
void drawlist(const SeasonSetup &s) {
    FEDRAW_FillRect(41, 194, 110, 13, gFEInterfaceColours.frame);
    FETEXT_PrintCentred(96, 196, "ADD", 3);
    FETEXT_PrintCentred(248, 76, "CONTROLLED CLUBS", 3);
    for (int32_t i = 0; i < SEASONSETUP_MAXCLUBS; ++i) {
        const bool cursor = i == s.listCursor;
        FEDRAW_FillRect(193, 90 + 13 * i, 110, 13,
                        cursor && !s.focus ? gFEInterfaceColours.frame2
                                           : (i % 2 ? gFEInterfaceColours.frame : kBlack));
        if (s.clubs[i] >= 0)
            FETEXT_Print(196, 92 + 13 * i, FE_Club(s.clubs[i]).nickname, cursor ? 4 : 3);
        else if (cursor)
            FETEXT_Print(196, 92 + 13 * i, "-", 4);
    }
}

// The rules page: the four rows on the page's backdrop, each row's choice boxed, the focused
// row's title lit.
void SEASONSETUP_DrawRules(const SeasonSetup &s) {
    if (gArt.backdrops[1].s)
        FEDRAW_Shape(gArt.backdrops[1].s, 20, 60);
    else
        FEDRAW_FillRect(20, 60, 280, 140, kBlack);
    constexpr int32_t kTitleY[SEASONSETUP_RULEROWS] = {70, 98, 126, 154};
    for (int32_t row = 0; row < SEASONSETUP_RULEROWS; ++row) {
        FETEXT_Print(24, kTitleY[row], SEASONSETUP_RuleTitle(row), row == s.ruleRow ? 4 : 3);
        for (int32_t c = 0; c < SEASONSETUP_RuleChoices(row); ++c) {
            const int32_t x = row == 3 ? kInjuryPos[c][0] : kRuleX[c];
            const int32_t y = row == 3 ? kInjuryPos[c][1] : kRuleY[row];
            if (c == s.rules[row])
                FEDRAW_FillRect(x - 2, y - 1, FETEXT_Width(SEASONSETUP_RuleLabel(row, c)) + 4, 11,
                                gFEInterfaceColours.frame2);
            FETEXT_Print(x, y, SEASONSETUP_RuleLabel(row, c), c == s.rules[row] ? 4 : 3);
        }
    }
    FETEXT_Print(112, 182, FE_Label(FELABEL_OKAY), 3);
    FETEXT_Print(175, 182, FE_Label(FELABEL_CANCEL), 3);
}

void draw(const SeasonSetup &s) {
    // The page stays in the frame's middle window until it changes.
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, FESCREEN_BandRows() / 2, 320, FESCREEN_MiddleRows() / 2, 0);
    FETEXT_SelectCommonFont(1);
    if (s.page == SEASONSETUP_PAGERULES) {
        SEASONSETUP_DrawRules(s);
    } else {
        SEASONSETUP_DrawTabs(s.division);
        SEASONSETUP_DrawClub(s);
        drawlist(s);
    }
    FEMENU_EndDraw();
}

// The pointer's part of the clubs page: tabs, rows and the add button act on a click. -1 when a
// tab or a row was clicked (the page must be drawn again), else the button word the click
// stands for (0 none).
int32_t clubsclick(SeasonSetup *s, SetupWidgets &w, FEInput *input) {
    FEGROUP_Hover(&w.tabGroup, input);
    const int32_t tab = FEGROUP_Click(&w.tabGroup, input);
    if (tab != FE_NOCHOICE) {
        SEASONSETUP_SetDivision(s, tab);
        FE_Sound(FESOUND_VSTEP);
        return -1;
    }
    FEGROUP_Hover(&w.rowGroup, input);
    const int32_t row = FEGROUP_Click(&w.rowGroup, input);
    if (row != FE_NOCHOICE) {
        if (!s->focus && row == s->listCursor) return FEBTN_ACTION;
        s->focus = 0;
        s->listCursor = row <= s->count ? row : s->count;
        if (s->listCursor >= SEASONSETUP_MAXCLUBS) s->listCursor = SEASONSETUP_MAXCLUBS - 1;
        FE_Sound(FESOUND_VSTEP);
        return -1;
    }
    FEGROUP_Hover(&w.addGroup, input);
    if (FEGROUP_Click(&w.addGroup, input) == kAddId) {
        s->focus = 1;
        // One club a press: held on, the button's repeat would add the next club too.
        FEPAD_SpendPress(input);
        return FEBTN_ACCEPT2;
    }
    return 0;
}

int32_t rulesclick(SeasonSetup *s, SetupWidgets &w, FEInput *input) {
    for (int32_t row = 0; row < SEASONSETUP_RULEROWS; ++row) {
        FEGROUP_Hover(&w.ruleGroups[row], input);
        const int32_t c = FEGROUP_Click(&w.ruleGroups[row], input);
        if (c != FE_NOCHOICE) {
            s->rules[row] = c;
            s->ruleRow = row;
            return -1;
        }
    }
    FEGROUP_Hover(&w.okayGroup, input);
    const int32_t ok = FEGROUP_Click(&w.okayGroup, input);
    // OKAY and CANCEL stand over the clubs page's slider: the press that closes the rules is
    // spent, or held on it would click the slider once the page is back.
    if (ok == 0 || ok == 1) FEPAD_SpendPress(input);
    if (ok == 1) return FEBTN_ACCEPT;
    if (ok == 0) return FEBTN_BACK;
    return 0;
}

// The clubs page's frame: the pointer on the tabs, the rows, the add button and the slider, then
// the button word. The result says whether the screen finishes or goes back.
int32_t SEASONSETUP_ClubsPage(SeasonSetup *s, SetupWidgets &w, Slider *slider, FEInput *input,
                              bool *redraw) {
    int32_t word = FEPAD_GetButtons(input);
    // A click on a tab or a row changes the page without a button word: it asks for the redraw
    // itself (without it the new division showed only at the next key).
    const int32_t clicked = clubsclick(s, w, input);
    if (clicked < 0) *redraw = true;
    if (clicked > 0) word = clicked;
    int32_t value = 0;
    if (FESLIDER_Update(slider, input, &value) && !s->full) {
        s->clubCursor = SEASONSETUP_FreeToPosition(*s, value);
        SEASONSETUP_StepClub(s, 0);
        FE_Sound(FESOUND_STEP);
        *redraw = true;
    }
    if (word) *redraw = true;
    const int32_t r = SEASONSETUP_ClubsButton(s, word, gFEGameFileFlag);
    if (s->lastSound) FE_Sound(s->lastSound);
    return r;
}

// The rules page's frame: a click on a choice or on OKAY or CANCEL, then the button word.
void SEASONSETUP_RulesPage(SeasonSetup *s, SetupWidgets &w, FEInput *input, bool *redraw) {
    int32_t word = FEPAD_GetButtons(input);
    const int32_t clicked = rulesclick(s, w, input);
    if (clicked < 0) *redraw = true;
    if (clicked > 0) word = clicked;
    if (word) *redraw = true;
    SEASONSETUP_RulesButton(s, word);
    if (s->lastSound) FE_Sound(s->lastSound);
}

} // namespace

void SEASONSETUP_Screen(int32_t) {
    const int32_t previous = FESCREEN_GetPrevious();
    SEASON_Clear();
    gGameOptions.seasonDealt = 0;
    // The post-season's mark goes with the season: a new season has not begun one.
    gGameOptions.seasonPostBegun = 0;
    gSchedStoredGameAsked = 0;
    gFEGameFileFlag = 0;
    gFESeasonRefresh = 0;
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    SEASONSETUP_LoadArt();
    SeasonSetup &s = gSeasonSetup;
    SEASONSETUP_Init(&s, previous);
    SetupWidgets widgets{};
    build(widgets);
    FESCREEN_Enter(FEART_ScreenArchive());
    // The club slider runs over the division's free clubs (a range of at least 1, so a full
    // division or a single free club still has a track).
    Slider slider{};
    FESLIDER_Build(&slider, 21, 183, 150, SEASONSETUP_SliderRange(s), 1, 0, 1,
                   SEASONSETUP_PositionToFree(s, s.clubCursor));
    FEWIDGET_Enable(&slider);
    FEMENU_Setup(FESLOT_SEASONSETUP, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    bool redraw = true;
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (!m.done && m.exitCounter == -1 && !FEMENU_IsBusy() && FEMENU_IsIdleOrStrip()) {
            if (s.page == SEASONSETUP_PAGERULES) {
                SEASONSETUP_RulesPage(&s, widgets, input, &redraw);
            } else {
                const int32_t r = SEASONSETUP_ClubsPage(&s, widgets, &slider, input, &redraw);
                if (r == SEASONSETUP_FINISH) {
                    if (gFEGameFileFlag) gSchedStoredGameAsked = 1;
                    SEASONSETUP_Store(&s);
                    FESCREEN_Next();
                    m.exitCounter = FE_EXITSTEPS;
                } else if (r == SEASONSETUP_BACK) {
                    FESCREEN_Prev();
                    m.exitCounter = FE_EXITSTEPS;
                }
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (redraw) {
            draw(s);
            // What outside tools read to follow the screen: the clubs chosen so far.
            if (plat::frontendtrace() > 0) {
                std::printf("front end: season set-up clubs %d page %d shown %d\n", int(s.count),
                            int(s.page), int(s.shown));
                std::fflush(stdout);
            }
            if (s.page != SEASONSETUP_PAGERULES) {
                FESLIDER_SetRange(&slider, SEASONSETUP_SliderRange(s));
                FESLIDER_SetPos(&slider, SEASONSETUP_PositionToFree(s, s.clubCursor));
                FEMENU_BeginDraw();
                FESLIDER_Draw(&slider);
                FEMENU_EndDraw();
            }
            redraw = false;
        }
    };
    FESCREEN_RunModal(m, h);
    freeart();
    FESCREEN_Leave();
    const int32_t next = FESCREEN_GetNext();
    if (next == FESLOT_STATINFO) {
        gFrontSetup.words[0] = gFrontSetup.words[1] = s.shown;
        gFrontSetup.words[2] = 0;
    } else if (next == FESLOT_OPTIONS) {
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
    }
}
