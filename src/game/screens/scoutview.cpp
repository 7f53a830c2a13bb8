/*
 * Shows one player's scouting view as four tabs: statistics, hit chart, match-ups and written
 * report. SCOUT_Open reserves the ScoutView record, SCOUT_OpenIn fills it, and SCOUT_ShowReport
 * loads the texts and pictures, runs the modal loop and gives everything back. All state lives in
 * that record: input changes its slot, split, chart kind or stock flag, and SCOUT_PreparePlayer
 * then formats the texts again. The changed flag carries the news to the draw handler, which
 * repaints the page and clears it. Clicks and drawing use the same coordinates, so the two must be
 * altered together.
 */
#include "game/screens/scoutview.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/frontend/pict.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/statrecords.h"
#include "game/league/stock.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/zone.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The report of code 1000, the one code outside the stock range that has one.
constexpr const char kBuiltInReport[] =
    "Swings at anything thrown within a zip code of the plate and has been known to hit it. "
    "Claims he once stole first base. Nobody has checked.";
constexpr int32_t kBuiltInCode = 1000;

// The statistic's number as STATS_FormatStat takes it, with the label drawn in front of its value.
struct Row {
    int32_t stat;
    const char *label;
};
// The order here is the order on the screen. A pitcher's list continues into this table after his
// own 25 rows, so moving an entry among the first ones also changes what a pitcher shows.
constexpr Row kBatterRows[SCOUT_BATTERROWS] = {
    {0, "AVG"},  {2, "AB"},     {13, "OBP"}, {14, "SLG"},   {8, "R"},
    {3, "HR"},   {9, "H"},      {6, "2B"},   {7, "3B"},     {15, "TB"},
    {4, "RBI"},  {21, "BARSP"}, {18, "SO"},  {26, "Sac F"}, {27, "Sac B"},
    {16, "BoB"}, {25, "WALKS"}, {10, "SB"},  {11, "CS"},    {12, "SB%"},
    {1, "G"},    {23, "DL"},    {57, "E"},   {58, "A"},     {22, "PO"},
};
// SCOUT_PITCHERROWS also counts the 15 batting rows that follow these, hence the subtraction.
constexpr Row kPitcherRows[SCOUT_PITCHERROWS - 15] = {
    {48, "GPIT"}, {23, "DL"},   {31, "W"},     {32, "L"},     {33, "PCT"},
    {49, "CG"},   {50, "SHUT"}, {51, "QS"},    {37, "SV"},    {38, "BSV"},
    {36, "IP"},   {45, "H/9"},  {41, "PBoB"},  {55, "WALKS"}, {54, "HBP"},
    {34, "ERA"},  {56, "ER"},   {53, "HR VS"}, {44, "OPPBA"}, {46, "BB/9"},
    {39, "K"},    {47, "K/9"},  {57, "E"},     {58, "A"},     {22, "PO"},
};

// Pictures are loaded and freed through this pair, so a replacement loader must come with the
// release that matches it.
ScoutPictureLoader gLoader = PICT_LoadPlayer;
ScoutPictureFree gRelease = PICT_Free;

// Colours are 16-bit words with five bits of red, six of green and five of blue: 0xFFE0 is full
// red and green without blue, which is yellow.
constexpr uint32_t kWhite = 0xFFFF, kGrey = 0x94B2, kYellow = 0xFFE0, kBlack = 0;
constexpr uint32_t kGrass = 0x2C45, kDirt = 0x9A85, kPanel = 0x1A83, kStripe = 0x2B25;
constexpr const char *kSplitNames[3] = {"TOTAL", "VSLHP", "VSRHP"};
// The batted-ball kinds' buttons: two lines each, 26 units tall and 28 apart.
constexpr const char *kChartNames[4][2] = {
    {"ALL", ""}, {"FLY", "BALLS"}, {"GROUND", "BALLS"}, {"LINE", "DRIVES"}};
// Used by both SCOUT_DrawHitChart and SCOUT_Click, so the buttons are hit where they are drawn.
// Button 2 starts 14 + 2 * 28 = 70 units below y0 and ends before 96; the two units up to the next
// button belong to neither.
constexpr int32_t kChartX = 264, kChartWidth = 50, kChartTop = 14, kChartStep = 28,
                  kChartHeight = 26;
constexpr const char *kTabNames[4] = {"PLAYER STATS", "HIT CHART", "MATCH UP", "SCOUTING REPORT"};

// Gives 0, 4 or 5. Kind 5 is the one for which menukey offers a menu that depends on the stock
// flag.
int32_t viewkind() {
    switch (gGameOptions.gameMode) {
    case 1:
    case 3:
    case 7: return 5;
    case 5: return 4;
    default: return 0;
    }
}

// Of the kinds viewkind returns, 0 gives row set 0, 5 gives 2, and 4 falls through to 3.
int32_t rowset(int32_t kind) {
    if (kind == 0 || kind == 1) return 0;
    if (kind == 2) return 1;
    if (kind == 5) return 2;
    return 3;
}

// The player code of a slot, or -1 with created left at 0 when the slot holds nobody. Ids from
// kStockPlayers up are created players, who have no entry among the stock reports.
int32_t slotcode(const ScoutView &v, int32_t slot, int32_t *created) {
    const int32_t id = ROSTER_GetSlotPlayerId(v.team, slot);
    *created = id >= kStockPlayers;
    return id < 0 ? -1 : ROSTER_GetPlayerCode(v.team, slot);
}

} // namespace

// A null argument puts the default back, each pointer on its own. Pass both or neither, or a
// picture would be freed by a function that did not load it.
void SCOUT_SetPictureLoader(ScoutPictureLoader loader, ScoutPictureFree release) {
    gLoader = loader ? loader : PICT_LoadPlayer;
    gRelease = release ? release : PICT_Free;
}

void SCOUT_Init(ScoutView *v, int32_t colourSet, int32_t panelWidth, int32_t value0,
                int32_t value1) {
    // Everything set earlier is lost here, picture pointers included, so this comes before
    // SCOUT_SetPlayer and SCOUT_SetLayout and never while pictures are held.
    std::memset(v, 0, sizeof *v);
    v->colourSet = colourSet;
    v->panelWidth = panelWidth;
    v->callerValues[0] = value0;
    v->callerValues[1] = value1;
}

void SCOUT_SetLayout(ScoutView *v, const int32_t words[9]) {
    std::memcpy(v->layout, words, sizeof v->layout);
}

void SCOUT_SetPlayer(ScoutView *v, int32_t slot, int32_t team, int32_t stock, int32_t browsing) {
    v->team = team;
    v->slot = slot;
    v->stock = stock;
    v->browsing = browsing;
    v->count = ROSTER_CountPlayers(team);
    // A slot outside the roster falls back to the first. The floor of 1 keeps slot 0 valid for a
    // club without players.
    if (v->slot < 0 || v->slot >= std::max<int32_t>(v->count, 1)) v->slot = 0;
}

// ---- reports ---------------------------------------------------------------------------------

int32_t SCOUT_FindReportText(const uint8_t *file, size_t size, int32_t n, const char **text,
                             size_t *length) {
    *text = nullptr;
    *length = 0;
    // Reports are numbered from 1. On every failure the caller is left with a null text and length
    // 0.
    if (!file || n < 1 || n > SCOUT_REPORTS) return 0;
    // The file is a run of zero-terminated texts, and report n begins after the nth zero, so
    // whatever stands before the first zero is no report. In "A", 0, "B", 0, "C", report 1 is "B"
    // at offset 2 and report 2 is "C" at offset 4.
    size_t at = 0;
    int32_t seen = 0;
    while (at < size && seen < n) {
        if (file[at] == 0) ++seen;
        ++at;
    }
    // The file ended before n zeros were seen: there is no such report.
    if (seen < n) return 0;
    // The last report may end with the file instead of a zero. The text returned points into the
    // file's image and is not terminated, so the length must go with it.
    size_t end = at;
    while (end < size && file[end] != 0)
        ++end;
    *text = reinterpret_cast<const char *>(file + at);
    *length = end - at;
    return 1;
}

// How many characters the next line takes from the text, counting the space it breaks at: a last
// space at index 9 gives 10. For a text that is not empty the result is at least 1, which is what
// makes SCOUT_CutLines finish.
size_t SCOUT_WrapPoint(const char *text, size_t length) {
    if (length < size_t(SCOUT_LINECHARS)) return length;
    for (size_t i = SCOUT_LINECHARS; i > 0; --i)
        if (text[i - 1] == ' ') return i;
    // One word fills the line: cut it hard.
    return SCOUT_LINECHARS;
}

// Breaks a report into the slot's fixed lines. The text is copied, so its source may be freed
// afterwards.
void SCOUT_CutLines(ScoutView *v, int32_t slot, const char *text, size_t length) {
    if (slot < 0 || slot >= SCOUT_SLOTS) return;
    std::memset(v->lines[slot], 0, sizeof v->lines[slot]);
    int32_t count = 0;
    // Text left over after SCOUT_LINES lines is dropped.
    while (length > 0 && count < SCOUT_LINES) {
        const size_t cut = SCOUT_WrapPoint(text, length);
        size_t shown = cut;
        // The cut includes the space at the break; trailing spaces are taken off the stored line
        // but still consumed from the text.
        while (shown > 0 && text[shown - 1] == ' ')
            --shown;
        std::memcpy(v->lines[slot][count], text, shown);
        v->lines[slot][count][shown] = 0;
        ++count;
        text += cut;
        length -= cut;
        // Further spaces at the break are skipped, so the next line does not start indented.
        while (length > 0 && *text == ' ') {
            ++text;
            --length;
        }
    }
    v->lineCount[slot] = count;
}

// Starts from the "no report" text and replaces it when something better is found, so the caller
// gets a usable text in every case. The result points at a constant or into the file image.
void SCOUT_ReportFor(int32_t code, int32_t created, const uint8_t *file, size_t size,
                     const char **text, size_t *length) {
    *text = SCOUT_NOREPORT;
    *length = sizeof SCOUT_NOREPORT - 1;
    // Created players and empty slots keep the default text.
    if (created || code < 0) return;
    if (code == kBuiltInCode) {
        *text = kBuiltInReport;
        *length = sizeof kBuiltInReport - 1;
        return;
    }
    const char *found;
    size_t foundLength;
    // The range is tested first, so found and foundLength are read after a successful search
    // alone.
    if (code >= 1 && code <= kStockPlayers &&
        SCOUT_FindReportText(file, size, code, &found, &foundLength)) {
        *text = found;
        *length = foundLength;
    }
}

void SCOUT_LoadReports(ScoutView *v) {
    const char *path =
        FE_Services().frontendPath ? FE_Services().frontendPath(SCOUT_FILE) : SCOUT_FILE;
    void *image = loadfiletomem0(path, MB_VMM);
    // A report file that can't be loaded is no error: with size 0 each search fails and stock
    // players get the default text.
    const size_t size = image ? size_t(memblocksize(image)) : 0;
    for (int32_t slot = 0; slot < SCOUT_SLOTS; ++slot) {
        int32_t created = 0;
        // Slots past the roster's end get code -1, so their lines are filled with the default text
        // and not left over from another club.
        const int32_t code = slot < v->count ? slotcode(*v, slot, &created) : -1;
        const char *text;
        size_t length;
        SCOUT_ReportFor(code, created, static_cast<const uint8_t *>(image), size, &text, &length);
        SCOUT_CutLines(v, slot, text, length);
    }
    // The image can go now because SCOUT_CutLines has copied what each slot needs.
    if (image) purgemem(image);
}

// ---- pictures --------------------------------------------------------------------------------

int32_t SCOUT_LoadPicture(ScoutView *v, int32_t slot) {
    if (slot < 0 || slot >= SCOUT_SLOTS) return 0;
    // Already cached from an earlier visit to this slot.
    if (v->pictures[slot] && v->pictureShapes[slot]) return 1;
    // The loader receives the kind by address, so it is read afresh before the second try below.
    int32_t kind = ROSTER_GetPictureKind(v->team, slot);
    if (gLoader(&v->pictures[slot], &v->pictureShapes[slot], v->team, slot, &kind)) return 1;
    // Short of memory: free the cached picture farthest round the ring and try once more.
    for (int32_t k = 0; k < SCOUT_SLOTS; ++k) {
        // The search starts 12 slots on and wraps round: for slot 5 it tries 17, 18 and so on,
        // modulo SCOUT_SLOTS. When browsing one step at a time, the slots nearest the current one
        // are thus not the first to go.
        const int32_t other = (slot + 12 + k) % SCOUT_SLOTS;
        if (other == slot || !v->pictures[other]) continue;
        gRelease(&v->pictures[other]);
        // SCOUT_DrawHeader tests this pointer alone, so it must not outlive the picture it came
        // with.
        v->pictureShapes[other] = nullptr;
        kind = ROSTER_GetPictureKind(v->team, slot);
        // One picture is given up at most; if the second try fails too, the player is shown
        // without one.
        return gLoader(&v->pictures[slot], &v->pictureShapes[slot], v->team, slot, &kind);
    }
    // Nothing else to free: the player is shown without a picture.
    return 0;
}

void SCOUT_FreePictures(ScoutView *v) {
    for (int32_t i = 0; i < SCOUT_SLOTS; ++i) {
        if (v->pictures[i]) gRelease(&v->pictures[i]);
        v->pictureShapes[i] = nullptr;
    }
}

// ---- the hit chart ---------------------------------------------------------------------------

void SCOUT_HitDirections(const BattingStatRecord &record, int32_t kind, int32_t split,
                         int32_t counts[3]) {
    // The chart counters by kind: fly balls first, then ground balls, then line drives.
    static constexpr int32_t kOffset[4] = {-1, 0, 3, 6};
    // Sums the hits to each of the three directions over the kinds wanted. Each kind owns three
    // neighbouring counters: ground balls (k = 2) to the centre (d = 1) are at BAT_CHART + 3 + 1.
    for (int32_t d = 0; d < 3; ++d) {
        counts[d] = 0;
        for (int32_t k = 1; k <= 3; ++k) {
            if (kind != SCOUT_ALL && kind != k) continue;
            const int32_t cell = BAT_CHART + kOffset[k] + d;
            const int32_t total = int32_t(STATS_BattingField(record, cell));
            // The record keeps the total and the share against right-handers; the share against
            // left-handers is the difference. With 12 in all and 5 against right, left gets 7.
            // Without split data the share counts as 0, so the left split shows the total.
            const int32_t copy =
                STATS_HasSplits(record) ? int32_t(STATS_BattingSplitField(record, cell)) : 0;
            int32_t n = split == SPLIT_VS_RIGHT  ? copy
                        : split == SPLIT_VS_LEFT ? total - copy
                                                 : total;
            // A share greater than its total would make the difference negative; it counts as 0 so
            // it can't eat into the other kinds.
            counts[d] += std::max(n, 0);
        }
    }
}

// Whole percentages that add up to exactly 100, or three zeros when there are no hits.
void SCOUT_HitPercentages(const int32_t counts[3], int32_t out[3]) {
    const int32_t total = counts[0] + counts[1] + counts[2];
    // Also keeps the division below from dividing by zero.
    if (total <= 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    int32_t largest = 0;
    for (int32_t i = 0; i < 3; ++i) {
        out[i] = counts[i] * 100 / total;
        if (counts[i] > counts[largest]) largest = i;
    }
    // Division rounds down, so the sum can fall short; the largest count takes the rest. Counts 5,
    // 3, 1 give 55, 33, 11, which is 99, and the first becomes 56. In a tie the first of the
    // largest gets it: 1, 1, 1 becomes 34, 33, 33.
    out[largest] += 100 - (out[0] + out[1] + out[2]);
}

// ---- the player ------------------------------------------------------------------------------

int32_t SCOUT_RowStat(int32_t pitcher, int32_t row) {
    if (pitcher) {
        if (row >= 0 && row < 25) return kPitcherRows[row].stat;
        if (row >= 25 && row < SCOUT_PITCHERROWS) return kBatterRows[row - 25].stat;
        return -1;
    }
    return row >= 0 && row < SCOUT_BATTERROWS ? kBatterRows[row].stat : -1;
}

// Must split the rows exactly as SCOUT_RowStat does, or labels would stand beside other rows'
// values. Outside the list the label is empty.
const char *SCOUT_RowLabel(int32_t pitcher, int32_t row) {
    if (pitcher) {
        if (row >= 0 && row < 25) return kPitcherRows[row].label;
        if (row >= 25 && row < SCOUT_PITCHERROWS) return kBatterRows[row - 25].label;
        return "";
    }
    return row >= 0 && row < SCOUT_BATTERROWS ? kBatterRows[row].label : "";
}

// Formats everything the pages show of the current player. It has to run after each change of
// slot, stock flag, split or chart kind, because the drawing of the header and chart reads the
// finished strings.
void SCOUT_PreparePlayer(ScoutView *v) {
    char raw[32];
    ROSTER_GetPlayerName(v->team, v->slot, raw);
    raw[31] = 0;
    TEXT_UpperInPlace(raw);
    TEXT_FitName(v->name, raw, 70);
    PlayerInfo info;
    ROSTER_GetPlayerInfo(v->team, v->slot, &info);
    v->position = INFO_Position(info);
    v->rows = v->position == POS_PITCHER ? SCOUT_PITCHERROWS : SCOUT_BATTERROWS;
    // A row position carried over from a longer list may not exist here: a pitcher left at row 25
    // followed by a batter with 25 rows starts again at the top.
    if (v->firstRow >= v->rows) v->firstRow = 0;
    BattingStatRecord batting;
    ROSTER_GetBattingStats(v->team, v->slot, &batting, v->stock);
    // SCOUT_DrawHeader reads these strings by position: 0 to 2 are H, W and BD, 3 is THROWS, 4 is
    // BATS, and 5 stands after the club's name.
    static constexpr int32_t kPersonal[6] = {63, 62, 64, 67, 66, 61};
    for (int32_t i = 0; i < 6; ++i) {
        int32_t value;
        STATS_FormatStat(v->personal[i], kPersonal[i], &batting, nullptr, &info, &value, SPLIT_ALL);
    }
    int32_t counts[3], percent[3];
    // The chart uses the batting record for pitchers as well.
    SCOUT_HitDirections(batting, v->chartKind, v->split, counts);
    SCOUT_HitPercentages(counts, percent);
    for (int32_t i = 0; i < 3; ++i)
        std::snprintf(v->percent[i], sizeof v->percent[i], "%i%s", int(percent[i]), "%");
    SCOUT_PrepareMatchUps(v);
    // Asks the draw handler for a repaint.
    v->changed = 1;
}

void SCOUT_PrepareMatchUps(ScoutView *v) {
    // Cleared before the early return, so a player without a stock record does not keep the
    // previous player's names.
    v->matchUpCount[0] = v->matchUpCount[1] = 0;
    const int32_t id = ROSTER_GetSlotPlayerId(v->team, v->slot);
    // Created players and empty slots have no stock record to decode; both lists stay empty and
    // the page says so.
    if (id < 0 || id >= kStockPlayers) return;
    uint8_t record[kStockRecordSize];
    int32_t codes[2][kStockMatchUps];
    STOCK_GetRecord(id, record);
    STOCK_DecodeMatchUps(record, codes[0], codes[1]);
    for (int32_t list = 0; list < 2; ++list)
        for (int32_t code : codes[list]) {
            int32_t team, slot;
            // Unused entries and players found on no roster are left out and the list closes up:
            // of three codes with the middle one 0, the names land at positions 0 and 1.
            if (code == 0 || !ROSTER_FindByPlayerCode(&team, &slot, code)) continue;
            char raw[32];
            ROSTER_GetPlayerName(team, slot, raw);
            raw[31] = 0;
            char *name = v->matchUps[list][v->matchUpCount[list]++];
            std::snprintf(name, sizeof v->matchUps[0][0], "%s", raw);
        }
}

// Moves to another player of the same club, wrapping at both ends.
void SCOUT_Step(ScoutView *v, int32_t step) {
    const int32_t count = std::max<int32_t>(v->count, 1);
    // The remainder of a negative number is negative in C++, hence the second turn. With 25
    // players, slot 0 and step -1 give -1, then 24. The floor of 1 above avoids a division by zero
    // for an empty club.
    v->slot = ((v->slot + step) % count + count) % count;
    SCOUT_LoadPicture(v, v->slot);
    SCOUT_PreparePlayer(v);
}

// Takes a click in half-resolution units, with y0 the top of the page below the header. Returns 1
// when it hit something; the match-up and report pages have nothing to hit.
int32_t SCOUT_Click(ScoutView *v, int32_t x, int32_t y, int32_t y0) {
    if (v->tab != SCOUT_TABSTATS && v->tab != SCOUT_TABCHART) return 0;
    // The strip of split names, ten units tall. Split s covers 50 units from 10 + 60 * s, so VSLHP
    // takes x from 70 to 119.
    if (y >= y0 && y < y0 + 10) {
        for (int32_t s = 0; s < 3; ++s)
            if (x >= 10 + 60 * s && x < 60 + 60 * s) {
                v->split = s;
                SCOUT_PreparePlayer(v);
                return 1;
            }
        // "MORE" is drawn at 190 for a pitcher's statistics alone, and is accepted under the same
        // conditions.
        if (v->tab == SCOUT_TABSTATS && v->position == POS_PITCHER && x >= 190 && x < 230) {
            // Any scrolled position goes back to the top; from the top it jumps to row 25, the
            // first of the batting rows.
            v->firstRow = v->firstRow ? 0 : 25;
            v->changed = 1;
            return 1;
        }
        return 0;
    }
    if (v->tab == SCOUT_TABCHART && x >= kChartX && x < kChartX + kChartWidth)
        for (int32_t k = 0; k < 4; ++k)
            if (y >= y0 + kChartTop + kChartStep * k &&
                y < y0 + kChartTop + kChartStep * k + kChartHeight) {
                v->chartKind = k;
                SCOUT_PreparePlayer(v);
                return 1;
            }
    return 0;
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {
// The per-slot arrays hold SCOUT_SLOTS entries, while the slot is limited by the roster's count,
// so it is tested before they are read.
bool slotShown(const ScoutView &v) {
    return v.slot >= 0 && v.slot < SCOUT_SLOTS;
}
} // namespace

// Everything goes into the middle window, from y0 (just below the header band) down: the
// header panel 48 units tall, then the tab's page.
void SCOUT_DrawHeader(const ScoutView &v, int32_t y0) {
    FEDRAW_FillRect(4, y0, 312, 48, kPanel);
    if (slotShown(v))
        if (const shape *s = v.pictureShapes[v.slot]) FEDRAW_Shape(s, 8, y0 + 2);
    FETEXT_PrintColour(60, y0 + 4, v.name, kYellow);
    char line[96];
    // The precisions cap each part so that the line fits its buffer: 40 for the club, 2 spaces and
    // 4 more make 46 characters at most.
    std::snprintf(line, sizeof line, "%.40s  %.4s", FE_ClubName(v.team), v.personal[5]);
    FETEXT_PrintColour(60, y0 + 15, line, kWhite);
    std::snprintf(line, sizeof line, "H: %.12s  W: %.12s  BD: %.12s", v.personal[0], v.personal[1],
                  v.personal[2]);
    FETEXT_PrintColour(60, y0 + 26, line, kGrey);
    std::snprintf(line, sizeof line, "BATS: %.10s  THROWS: %.10s", v.personal[4], v.personal[3]);
    FETEXT_PrintColour(60, y0 + 36, line, kGrey);
}

void SCOUT_DrawTabFrames(const ScoutView &v, int32_t top) {
    // Blacks out the whole middle window first, as the pages leave gaps where the previous tab
    // would show through. Rows are halved to get drawing units.
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, kBlack);
    SCOUT_DrawHeader(v, top + 2);
    if (v.tab >= 0 && v.tab < 4) FETEXT_PrintColour(216, top + 6, kTabNames[v.tab], kWhite);
}

// The positions are those SCOUT_Click tests; the chosen split is yellow.
void SCOUT_DrawSplitTabs(const ScoutView &v, int32_t y) {
    for (int32_t s = 0; s < 3; ++s)
        FETEXT_PrintColour(10 + 60 * s, y, kSplitNames[s], s == v.split ? kYellow : kGrey);
    if (v.position == POS_PITCHER && v.tab == SCOUT_TABSTATS)
        FETEXT_PrintColour(190, y, "MORE", kGrey);
}

// Reads the records again at each repaint and formats the visible rows directly, unlike the
// header, whose strings are kept in the view.
void SCOUT_DrawStatGrid(const ScoutView &v, int32_t y0) {
    BattingStatRecord batting;
    PitchingStatRecord pitching;
    PlayerInfo info;
    ROSTER_GetBattingStats(v.team, v.slot, &batting, v.stock);
    ROSTER_GetPitchingStats(v.team, v.slot, &pitching, v.stock);
    ROSTER_GetPlayerInfo(v.team, v.slot, &info);
    const int32_t pitcher = v.position == POS_PITCHER;
    SCOUT_DrawSplitTabs(v, y0);
    // Sixteen rows in view, in two columns of eight.
    for (int32_t i = 0; i < 16; ++i) {
        // Rows fill the left column first: i = 9 is the second row of the right column, at x = 160
        // and y = y0 + 26.
        const int32_t row = v.firstRow + i;
        // The last screenful may be short: from row 25 of a pitcher's 40, 15 rows are drawn.
        if (row >= v.rows) break;
        const int32_t x = 10 + (i / 8) * 150, y = y0 + 14 + (i % 8) * 12;
        FEDRAW_FillRect(x - 2, y - 2, 140, 11, (i & 1) ? kStripe : kPanel);
        char text[32];
        int32_t value;
        // A batter passes no pitching record. The number returned in value is not needed, only the
        // text.
        STATS_FormatStat(text, SCOUT_RowStat(pitcher, row), &batting, pitcher ? &pitching : nullptr,
                         &info, &value, StatSplit(v.split));
        FETEXT_PrintColour(x, y, SCOUT_RowLabel(pitcher, row), kGrey);
        FETEXT_PrintColour(x + 90, y, text, kWhite);
    }
}

void SCOUT_DrawHitChart(const ScoutView &v, int32_t y0) {
    SCOUT_DrawSplitTabs(v, y0);
    const int32_t fx = 50, fy = y0 + 12;
    // The picture's size is halved into drawing units. Without a picture a field of 120 by 90 is
    // drawn, and the fractions below put the percentages at x = 62, 98 and 134, the centre one
    // higher than the other two.
    const int32_t fw = v.field ? v.fieldWidth / 2 : 120, fh = v.field ? v.fieldHeight / 2 : 90;
    if (v.field) {
        FEDRAW_Shape(v.field, fx, fy);
    } else {
        // The field from home plate: a wedge of grass between the foul lines.
        FEDRAW_FillRect(fx, fy, fw, fh, kGrass);
        FEDRAW_Line(fx + fw / 2, fy + fh - 4, fx + 4, fy + 20, kWhite);
        FEDRAW_Line(fx + fw / 2, fy + fh - 4, fx + fw - 4, fy + 20, kWhite);
        FEDRAW_FillRect(fx + fw / 2 - 10, fy + fh - 24, 20, 20, kDirt);
    }
    // Left, centre and right field, where the outfield grass is widest.
    for (int32_t d = 0; d < 3; ++d)
        FETEXT_PrintColour(fx + fw * (1 + 3 * d) / 10, fy + fh * (d == 1 ? 2 : 4) / 10,
                           v.percent[d], kYellow);
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t y = y0 + kChartTop + kChartStep * k;
        const uint32_t colour = k == v.chartKind ? kYellow : kGrey;
        FETEXT_PrintColour(kChartX, y + 2, kChartNames[k][0], colour);
        FETEXT_PrintColour(kChartX, y + 13, kChartNames[k][1], colour);
    }
}

// Bands 13 units tall at a pitch of 14, starting two units above the text they carry.
void SCOUT_DrawStripes(int32_t y, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        FEDRAW_FillRect(8, y + 14 * i - 2, 304, 13, (i & 1) ? kStripe : kPanel);
}

void SCOUT_DrawMatchUps(const ScoutView &v, int32_t y0) {
    const bool pitcher = v.position == POS_PITCHER;
    static constexpr const char *kHeadings[2][2] = {
        {"Most successful batting record against:", "Least successful batting record against:"},
        {"Most successful pitching record against:", "Least successful pitching record against:"}};
    // Two lists of a heading and five rows, the names on alternate stripes. The twelve rows end
    // above the menu strip (at ten units a row the last name stood under it): nine units a row,
    // in the boxes' smaller face; the screen's font comes back after.
    constexpr int32_t kRow = SCOUT_MATCHUPROW;
    for (int32_t i = 0; i < 12; ++i)
        FEDRAW_FillRect(8, y0 + kRow * i - 2, 304, kRow, (i % 6) & 1 ? kStripe : kPanel);
    const font *saved = reinterpret_cast<const font *>(textstate.font);
    const size_t savedSize = textstate.fontsize;
    FETEXT_SelectFont(gFEBoxFont);
    for (int32_t list = 0; list < 2; ++list) {
        const int32_t y = y0 + 6 * kRow * list;
        // The flag serves as the index: 0 picks the batting headings, 1 the pitching ones.
        FETEXT_PrintColour(12, y, kHeadings[pitcher][list], kYellow);
        if (v.matchUpCount[list] == 0) FETEXT_PrintColour(20, y + kRow, SCOUT_NORECORD, kWhite);
        // Each list has six rows, one of them the heading, so a sixth name would run into the next
        // list.
        for (int32_t i = 0; i < v.matchUpCount[list] && i < 5; ++i)
            FETEXT_PrintColour(20, y + kRow * (i + 1), v.matchUps[list][i], kWhite);
    }
    if (saved) setfont(saved, savedSize);
}

void SCOUT_DrawReportText(const ScoutView &v, int32_t y0) {
    // The bands are drawn even when the slot has no text to put on them.
    SCOUT_DrawStripes(y0, SCOUT_LINESHOWN);
    if (!slotShown(v)) return;
    for (int32_t i = 0; i < SCOUT_LINESHOWN && i < v.lineCount[v.slot]; ++i)
        FETEXT_PrintColour(12, y0 + 14 * i, v.lines[v.slot][i], kWhite);
}

namespace {

void redraw(const ScoutView &v) {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    SCOUT_DrawTabFrames(v, top);
    // The header starts at top + 2 and is 48 tall, so the page begins six units below it. The
    // click handler in SCOUT_ShowReport computes the same 56.
    const int32_t y0 = top + 56;
    switch (v.tab) {
    case SCOUT_TABSTATS: SCOUT_DrawStatGrid(v, y0); break;
    case SCOUT_TABCHART: SCOUT_DrawHitChart(v, y0); break;
    case SCOUT_TABMATCHUPS: SCOUT_DrawMatchUps(v, y0); break;
    default: SCOUT_DrawReportText(v, y0); break;
    }
    FEMENU_EndDraw();
}

// The menu for the view's kind. For kind 5 it depends on the stock flag, so the menu must be set
// up again whenever that flag flips.
int32_t menukey(const ScoutView &v) {
    if (v.kind == 5) return v.stock ? 207 : 206;
    return 205;
}

} // namespace

// Runs the view until the player leaves. Club, slot and flags must already be set; on return the
// menu, the header picture and the input are put back for the calling screen.
void SCOUT_ShowReport(ScoutView *v) {
    MenuState savedMenu;
    // Saved before anything is replaced: the set-up and the title below overwrite both the menu
    // and the header picture.
    FEMENU_SaveState(&savedMenu);
    const ShapeRef savedHeader = FEMENU_GetHeaderShape();

    const char *fieldPath =
        FE_Services().frontendPath ? FE_Services().frontendPath("zsrfield.fsh") : "zsrfield.fsh";
    v->fieldBank = loadfiletomem0(fieldPath, MB_VMM);
    v->field = nullptr;
    // The bank is checked before any shape is looked up in it. A bank that fails is dropped, and
    // SCOUT_DrawHitChart draws its own field instead.
    if (v->fieldBank && !validateshapebank(v->fieldBank, size_t(memblocksize(v->fieldBank)), 0)) {
        purgemem(v->fieldBank);
        v->fieldBank = nullptr;
    }
    if (v->fieldBank) {
        ShapeRef ref[1];
        if (FEART_LocateShapes(v->fieldBank, "fiel", ref)) {
            v->field = ref[0].s;
            v->fieldWidth = ref[0].width;
            v->fieldHeight = ref[0].height;
        }
    }
    v->kind = viewkind();
    v->rowSet = rowset(v->kind);
    // Counted again before the reports are loaded, since SCOUT_LoadReports uses the count to tell
    // filled slots from empty ones.
    v->count = ROSTER_CountPlayers(v->team);
    SCOUT_LoadReports(v);
    // Picture pointers are forgotten here, not freed, so the view must not arrive with pictures
    // loaded.
    for (int32_t i = 0; i < SCOUT_SLOTS; ++i) {
        v->pictures[i] = nullptr;
        v->pictureShapes[i] = nullptr;
    }
    SCOUT_LoadPicture(v, v->slot);
    FEMENU_Setup(menukey(*v), 1);
    // The view's own title in the band, from the calling screen's archive.
    ShapeRef title{};
    // If the file or the shape can't be found, the header stays as the menu's set-up left it.
    if (const uint8_t *bank = FEART_LoadFile(FEART_ScreenArchive(), "sctitle.psh"))
        if (FEART_LocateShapes(bank, "0001", &title)) FEMENU_SetHeaderShape(title);
    SCOUT_PreparePlayer(v);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    FEModal m{input};
    FEModalHandlers h;
    // The handlers capture locals by reference, which holds because the modal loop ends before
    // this function returns.
    h.input = [&](FEModal &m) {
        // Results 41 and 46 to 48 choose a tab directly; the left and right buttons reach the same
        // tabs in turn.
        switch (m.result) {
        case 41:
            v->tab = SCOUT_TABREPORT;
            v->changed = 1;
            break;
        case 46:
            v->tab = SCOUT_TABMATCHUPS;
            v->changed = 1;
            break;
        case 47:
            v->tab = SCOUT_TABSTATS;
            v->changed = 1;
            break;
        case 48:
            v->tab = SCOUT_TABCHART;
            v->changed = 1;
            break;
        // Both results flip between the two sets of figures. The menu follows the flag through
        // menukey, and the player is prepared again because his numbers come from the other
        // records.
        case 49:
        case 50:
            v->flagWord ^= 1;
            v->stock = v->stock ? 0 : 1;
            FEMENU_Setup(menukey(*v), 1);
            SCOUT_PreparePlayer(v);
            break;
        default: break;
        }
        if (FEMODAL_TakesInput(m)) {
            const int32_t word = FEPAD_GetButtons(input);
            if (input->clickFlag) {
                int32_t x, y;
                FEPAD_TakeClick(input, &x, &y);
                // The click is halved into drawing units and given the same page top as redraw
                // uses.
                SCOUT_Click(v, x / 2, y / 2, FESCREEN_BandRows() / 2 + 56);
            }
            switch (word) {
            case FEBTN_BACK:
            case FEBTN_ACCEPT:
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
                break;
            case FEBTN_PAGERIGHT:
                // Paging through the club works just when the caller opened the view for browsing.
                if (v->browsing) SCOUT_Step(v, 1);
                break;
            case FEBTN_PAGELEFT:
                if (v->browsing) SCOUT_Step(v, -1);
                break;
            case FEBTN_RIGHT:
            case FEBTN_LEFT:
                // Adding 3 modulo 4 is one step back without going negative: tab 0 becomes 3.
                v->tab = (v->tab + (word == FEBTN_RIGHT ? 1 : 3)) % 4;
                FE_Sound(FESOUND_STEP);
                v->changed = 1;
                break;
            case FEBTN_EXTRA1:
                // The split can be changed where its names are shown, on the statistics and chart
                // pages.
                if (v->tab == SCOUT_TABSTATS || v->tab == SCOUT_TABCHART) {
                    v->split = (v->split + 1) % 3;
                    SCOUT_PreparePlayer(v);
                }
                break;
            case FEBTN_EXTRA2:
                if (v->tab != SCOUT_TABSTATS) {
                    v->chartKind = (v->chartKind + 1) % 4;
                    SCOUT_PreparePlayer(v);
                }
                break;
            case FEBTN_ACCEPT2:
                if (v->tab == SCOUT_TABSTATS && v->position == POS_PITCHER) {
                    // "MORE": the pitcher's batting rows.
                    v->firstRow = v->firstRow ? 0 : 25;
                    v->changed = 1;
                }
                break;
            case FEBTN_DOWN:
            case FEBTN_UP:
                if (v->tab == SCOUT_TABSTATS) {
                    // The last scroll position, rounded up to a multiple of four so that the final
                    // row comes into view: 40 rows give 27 / 4 * 4 = 24, showing rows 24 to 39,
                    // and 25 rows give 12. A list that fits gives 0.
                    const int32_t last = std::max(0, (v->rows - 16 + 3) / 4 * 4);
                    v->firstRow = std::clamp(v->firstRow + (word == FEBTN_DOWN ? 4 : -4), 0, last);
                    v->changed = 1;
                }
                break;
            default: break;
            }
        }
    };
    h.draw = [&](FEModal &) {
        // Repaints on a change, not on each frame.
        if (v->changed) {
            redraw(*v);
            v->changed = 0;
            // What outside tools read to follow the view: the page drawn and what it lists.
            if (plat::frontendtrace() > 0) {
                std::printf("front end: scouting tab %d club %d slot %d match-ups %d %d\n",
                            int(v->tab), int(v->team), int(v->slot), int(v->matchUpCount[0]),
                            int(v->matchUpCount[1]));
                std::fflush(stdout);
            }
        }
    };
    FESCREEN_RunModal(m, h);
    // Freed after the loop has ended, as the draw handler uses the pictures and the field until
    // then.
    SCOUT_FreePictures(v);
    if (v->fieldBank) purgemem(v->fieldBank);
    v->fieldBank = nullptr;
    v->field = nullptr;
    FEMENU_RestoreState(savedMenu);
    FEMENU_SetHeaderShape(savedHeader);
    FEPAD_Reset(input);
}

void SCOUT_OpenIn(ScoutView *v, int32_t team, int32_t slot, int32_t stock, int32_t browsing) {
    // Clears the record, so it has to come before the player is set.
    SCOUT_Init(v, 0, 320, 0, 0);
    SCOUT_SetPlayer(v, slot, team, stock, browsing);
    SCOUT_ShowReport(v);
}

void SCOUT_Open(int32_t team, int32_t slot, int32_t stock, int32_t browsing) {
    // The record is reserved from the heap, as it carries the report lines of every slot.
    auto *v = static_cast<ScoutView *>(safereservemem0("Scouting Report", sizeof(ScoutView), 0));
    // Without memory the view does not open and the caller simply goes on.
    if (!v) return;
    SCOUT_OpenIn(v, team, slot, stock, browsing);
    // The pictures and the field bank were already released by SCOUT_ShowReport, so the record is
    // all that remains.
    purgemem(v);
}
