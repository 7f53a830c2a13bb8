/*
 * Tests the scouting view piece by piece on small inputs made by hand: finding and cutting a
 * report, chart counts and percentages, the picture cache, browsing, match-ups, clicks and the
 * drawn buttons. The text and chart helpers get byte buffers or records directly. Tests that show
 * a player set up a LeagueFixture, then call SCOUT_Init and SCOUT_SetPlayer, and
 * SCOUT_PreparePlayer where match-ups are read. The picture tests share a fake loader, whose
 * global counters and memory flag they set themselves, and they take it out again at the end.
 */
#include "game/screens/scoutview.h"

#include "game/frontend/fefixture.h"
#include "game/frontend/pict.h"
#include "game/league/leaguedata.h"
#include "game/league/leaguefixture.h"
#include "game/league/roster.h"
#include "game/league/statrecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes a std::string built with an explicit length, since a plain literal would end at its first
// embedded NUL.
std::vector<uint8_t> bytes(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The text found is a stretch of the file with no NUL promised after it, so it is copied by its
// length.
std::string found(const std::vector<uint8_t> &file, int32_t n) {
    const char *text;
    size_t length;
    if (!SCOUT_FindReportText(file.data(), file.size(), n, &text, &length)) return "<none>";
    return std::string(text, length);
}

// Report n begins after the nth NUL, so "head" belongs to no code and code 1 gives "one". Code 4
// is one past the last NUL here, and zero, negative and far too large codes must fail in the same
// way.
TEST(ScoutReports, TheCodeChoosesTheTextAfterItsNulAndNeverReadsPastTheFile) {
    // Three NUL bytes and no final one: the last report runs to the file's end.
    const std::vector<uint8_t> file = bytes(std::string("head\0one\0two\0three", 18));
    struct Case {
        int32_t n;
        const char *text;
    } cases[] = {{1, "one"},    {2, "two"},     {3, "three"},   {4, "<none>"},
                 {0, "<none>"}, {-1, "<none>"}, {876, "<none>"}};
    for (const Case &c : cases)
        EXPECT_EQ(found(file, c.n), c.text) << c.n;
    // A file cut inside a report: the text stops at the end.
    const std::vector<uint8_t> cut = bytes(std::string("h\0abc", 5));
    // Four of the five bytes are left: h, NUL, a, b. The copy is exactly that long, so reading on
    // to "c" would leave the buffer.
    EXPECT_EQ(found(std::vector<uint8_t>(cut.begin(), cut.begin() + 4), 1), "ab");
}

TEST(ScoutReports, MissingFilesCreatedPlayersAndOddCodesHaveNoReport) {
    const std::vector<uint8_t> file = bytes(std::string("h\0first", 7));
    const char *text;
    size_t length;
    // The plain case comes first, to show that this file does hold a report for code 1; the
    // refusals below then come from the changed argument alone.
    SCOUT_ReportFor(1, 0, file.data(), file.size(), &text, &length);
    EXPECT_EQ(std::string(text, length), "first");
    SCOUT_ReportFor(1, 0, nullptr, 0, &text, &length);
    EXPECT_STREQ(text, SCOUT_NOREPORT) << "no file";
    SCOUT_ReportFor(1, 1, file.data(), file.size(), &text, &length);
    EXPECT_STREQ(text, SCOUT_NOREPORT) << "a created player";
    SCOUT_ReportFor(2, 0, file.data(), file.size(), &text, &length);
    EXPECT_STREQ(text, SCOUT_NOREPORT) << "past the last NUL";
    // Code 1000 is answered without any file, unlike code 1 above, so its text cannot depend on
    // the data set.
    SCOUT_ReportFor(1000, 0, nullptr, 0, &text, &length);
    EXPECT_GT(length, 20u) << "code 1000's built-in report";
    EXPECT_STRNE(text, SCOUT_NOREPORT);
}

// 45 characters with a space among them are cut at that space, 44 stay whole, yet a single word
// may fill all 45. The space at a cut belongs to neither line. Each text goes to its own index of
// the view, so no result hides behind an earlier one.
TEST(ScoutReports, LinesAreCutAtTheLastSpaceWithin45CharactersAndNineAreKept) {
    ScoutView v;
    SCOUT_Init(&v, 0, 320, 0, 0);
    const std::string of45 = std::string(20, 'a') + " " + std::string(24, 'b'); // 45
    const std::string of44 = std::string(20, 'a') + " " + std::string(23, 'b'); // 44
    ASSERT_EQ(of45.size(), 45u);
    SCOUT_CutLines(&v, 0, of45.data(), of45.size());
    EXPECT_EQ(v.lineCount[0], 2);
    EXPECT_EQ(std::string(v.lines[0][0]), std::string(20, 'a'));
    EXPECT_EQ(std::string(v.lines[0][1]), std::string(24, 'b'));
    SCOUT_CutLines(&v, 1, of44.data(), of44.size());
    EXPECT_EQ(v.lineCount[1], 1);
    EXPECT_EQ(std::string(v.lines[1][0]), of44);
    // One word of 46 characters: cut hard at 45.
    const std::string word(46, 'w');
    SCOUT_CutLines(&v, 2, word.data(), word.size());
    EXPECT_EQ(v.lineCount[2], 2);
    EXPECT_EQ(std::strlen(v.lines[2][0]), 45u);
    EXPECT_EQ(std::string(v.lines[2][1]), "w");
    // Ten lines' worth: nine kept, each ended inside its slot.
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += std::string(40, char('a' + i)) + " ";
    SCOUT_CutLines(&v, 3, ten.data(), ten.size());
    EXPECT_EQ(v.lineCount[3], SCOUT_LINES);
    // Two blocks of 40 never fit one line, so each letter has its own. The ninth is 'i', and the
    // tenth, 'j', is dropped.
    EXPECT_EQ(std::string(v.lines[3][8]), std::string(40, 'i'));
}

// Each share is rounded down and what is missing from 100 goes to the largest: 1, 1, 4 give 16,
// 16, 66, and the 2 left over make 68. Among equals the first gets it, as 34, 33, 33 shows. A
// total of zero gives three zeros, not a division by zero.
TEST(ScoutChart, PercentagesGiveTheRemainderToTheLargest) {
    struct Case {
        int32_t counts[3];
        int32_t percent[3];
    } cases[] = {
        {{1, 1, 1}, {34, 33, 33}}, {{0, 0, 0}, {0, 0, 0}},   {{1, 2, 2}, {20, 40, 40}},
        {{2, 1, 0}, {67, 33, 0}},  {{0, 5, 0}, {0, 100, 0}}, {{1, 1, 4}, {16, 16, 68}},
    };
    for (const Case &c : cases) {
        int32_t out[3];
        SCOUT_HitPercentages(c.counts, out);
        EXPECT_EQ(out[0], c.percent[0]) << c.counts[0] << c.counts[1] << c.counts[2];
        EXPECT_EQ(out[1], c.percent[1]);
        EXPECT_EQ(out[2], c.percent[2]);
    }
}

// The chart fields lie in threes, left, centre and right, for fly balls, ground balls and line
// drives in turn. The plain field holds the total and the split field the part against
// right-handers; the part against left-handers is not stored but worked out.
TEST(ScoutChart, CountsByKindAndSplitNeverGoBelowZero) {
    BattingStatRecord r{};
    STATS_SetBattingSplitField(r, BAT_SINGLES, 0); // the record carries splits
    // Fly balls: 5 left (3 of them against right-handers); ground balls: 2 centre; line
    // drives: 1 right, but an odd copy of 4.
    STATS_SetBattingField(r, BAT_CHART + 0, 5);
    STATS_SetBattingSplitField(r, BAT_CHART + 0, 3);
    STATS_SetBattingField(r, BAT_CHART + 3 + 1, 2);
    STATS_SetBattingField(r, BAT_CHART + 6 + 2, 1);
    STATS_SetBattingSplitField(r, BAT_CHART + 6 + 2, 4);
    int32_t c[3];
    // Kind "all" adds the three kinds for each direction; split 0 takes the totals and ignores the
    // copies, odd one included.
    SCOUT_HitDirections(r, SCOUT_ALL, 0, c);
    EXPECT_EQ(c[0], 5);
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 1);
    SCOUT_HitDirections(r, SCOUT_FLY, 1, c);
    EXPECT_EQ(c[0], 2) << "against left-handers: the total less the copy";
    // 1 - 4 would be -3, which must become 0 before it reaches the percentages.
    SCOUT_HitDirections(r, SCOUT_LINE, 1, c);
    EXPECT_EQ(c[2], 0) << "a copy above the total counts nothing";
    // Split 2 gives the copy as it stands, even though it is above the total.
    SCOUT_HitDirections(r, SCOUT_LINE, 2, c);
    EXPECT_EQ(c[2], 4);
    SCOUT_HitDirections(r, SCOUT_GROUND, 0, c);
    EXPECT_EQ(c[0] + c[2], 0);
    EXPECT_EQ(c[1], 2);
}

// The picture cache's loader fails while memory is short; what it frees is counted.
int32_t gLoads = 0, gFreed = 0;
// While set, the loader below refuses every request, as if memory had run out.
bool gShort = false;
uint8_t gBank[4];
// Counts failed attempts too, so a test can tell a single try from a try and a retry. On failure
// it leaves the caller's pointers alone.
int32_t fakeloader(void **bank, const shape **picture, int32_t, int32_t, int32_t *) {
    ++gLoads;
    if (gShort) return 0;
    *bank = gBank;
    *picture = reinterpret_cast<const shape *>(gBank);
    return 1;
}
void fakefree(void **bank) {
    ++gFreed;
    *bank = nullptr;
}

// A failed load frees the one cached picture farthest away on the ring, tries once more and then
// gives up. That makes two loads and one free in the first case, and one load and no free when the
// cache is empty.
TEST(ScoutPictures, ShortMemoryEvictsTheFarthestPictureOnceThenGoesWithout) {
    LeagueFixture league;
    ScoutView v;
    SCOUT_Init(&v, 0, 320, 0, 0);
    SCOUT_SetPlayer(&v, 0, 3, 0, 1);
    SCOUT_SetPictureLoader(fakeloader, fakefree);
    gShort = false;
    ASSERT_EQ(SCOUT_LoadPicture(&v, 2), 1);
    ASSERT_EQ(SCOUT_LoadPicture(&v, 20), 1);
    gShort = true;
    gLoads = gFreed = 0;
    // From slot 5 the ring is searched from 17 on: 20 goes, 2 stays; one retry only.
    EXPECT_EQ(SCOUT_LoadPicture(&v, 5), 0);
    EXPECT_EQ(gLoads, 2);
    EXPECT_EQ(gFreed, 1);
    EXPECT_EQ(v.pictures[20], nullptr);
    EXPECT_NE(v.pictures[2], nullptr);
    // Nothing else cached: one try, no eviction, no picture (the old search never ended).
    SCOUT_FreePictures(&v);
    // Cleared after SCOUT_FreePictures, so the pictures it frees are not taken for an eviction.
    gLoads = gFreed = 0;
    EXPECT_EQ(SCOUT_LoadPicture(&v, 5), 0);
    EXPECT_EQ(gLoads, 1);
    EXPECT_EQ(gFreed, 0);
    gShort = false;
    // An earlier failure is not remembered: once memory is back, the same slot loads.
    EXPECT_EQ(SCOUT_LoadPicture(&v, 5), 1);
    // The fakes are global to the view's code and would otherwise stay in place for later tests.
    SCOUT_SetPictureLoader(nullptr, nullptr);
}

TEST(ScoutBrowsing, SteppingPastTheLastPlayerReturnsToTheFirst) {
    LeagueFixture league;
    ScoutView v;
    SCOUT_Init(&v, 0, 320, 0, 0);
    SCOUT_SetPictureLoader(fakeloader, fakefree);
    gShort = false;
    SCOUT_SetPlayer(&v, 0, 7, 1, 1);
    // With a single player, the first and last slot would be the same and the wrap could not be
    // seen.
    ASSERT_GT(v.count, 1);
    v.slot = v.count - 1;
    SCOUT_Step(&v, 1);
    EXPECT_EQ(v.slot, 0);
    SCOUT_Step(&v, -1);
    EXPECT_EQ(v.slot, v.count - 1);
    // The number of rows must follow the player stepped to, since pitchers and batters have
    // different tables.
    EXPECT_EQ(v.rows, v.position == POS_PITCHER ? SCOUT_PITCHERROWS : SCOUT_BATTERROWS);
    SCOUT_SetPictureLoader(nullptr, nullptr);
}

// Match-ups from a stock record written byte by byte: the best list's codes 101, 202, 303 in
// word 13 (bytes 52-55: bits 0-9, 10-19, 20-29), codes 999 (nobody's) and 505 in word 14; the
// worst list (words 18, 19) empty. Player codes are bytes 162-163 of each record.
TEST(ScoutMatchUps, CodesPackedThreeToAWordNameTheirPlayersAndAnEmptyListSaysSo) {
    LeagueFixture league;
    // Club 7, slot 0: the same player that SCOUT_SetPlayer chooses below, so the bytes written to
    // his record are the ones read.
    const int32_t viewed = ROSTER_GetSlotPlayerId(7, 0);
    const int32_t opponents[4] = {ROSTER_GetSlotPlayerId(2, 3), ROSTER_GetSlotPlayerId(11, 20),
                                  ROSTER_GetSlotPlayerId(20, 1), ROSTER_GetSlotPlayerId(33, 5)};
    const char *names[4] = {"Ada Brill", "Cy Dorn", "Ed Fay", "Gus Hale"};
    const uint8_t codes[4][2] = {{101, 0}, {202, 0}, {0x2F, 0x01}, {0xF9, 0x01}}; // 303, 505
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> name(names[i], names[i] + std::strlen(names[i]) + 1);
        // The name is filled up with zeros to 32 bytes, so nothing of the stock name remains
        // behind a shorter one.
        name.resize(32, 0);
        for (size_t b = 0; b < 32; ++b)
            league.bytes(opponents[i], b, {name[b]});
        league.bytes(opponents[i], 162, {codes[i][0], codes[i][1]});
    }
    // The first four bytes, low byte first, are 0x12F32865: 101 + (202 << 10) + (303 << 20). The
    // next four are 0x7E7E7: 999 + (505 << 10), with the third place left at 0.
    league.bytes(viewed, 52, {0x65, 0x28, 0xF3, 0x12, 0xE7, 0xE7, 0x07, 0x00});
    ScoutView v;
    SCOUT_Init(&v, 0, 320, 0, 0);
    SCOUT_SetPlayer(&v, 0, 7, 1, 1);
    SCOUT_PreparePlayer(&v);
    ASSERT_EQ(v.matchUpCount[0], 4) << "code 999 names nobody and is left out";
    EXPECT_STREQ(v.matchUps[0][0], "Ada Brill");
    EXPECT_STREQ(v.matchUps[0][1], "Cy Dorn");
    EXPECT_STREQ(v.matchUps[0][2], "Ed Fay");
    EXPECT_STREQ(v.matchUps[0][3], "Gus Hale");
    EXPECT_EQ(v.matchUpCount[1], 0);
    // The worst list's last code alone (word 19 bits 10-19: bytes 77, 78).
    league.bytes(viewed, 76, {0x00, 0x94, 0x01, 0x00}); // 101 << 10
    // The names are gathered anew from the changed record. The first place in word 19 is 0 and is
    // passed over, so an empty place does not end the list.
    SCOUT_PreparePlayer(&v);
    ASSERT_EQ(v.matchUpCount[1], 1);
    EXPECT_STREQ(v.matchUps[1][0], "Ada Brill");
    // Another player of the club: his record holds none.
    SCOUT_SetPlayer(&v, 1, 7, 1, 1);
    SCOUT_PreparePlayer(&v);
    // Both lists must be emptied for the new player; counts left from the last one would make 5
    // here.
    EXPECT_EQ(v.matchUpCount[0] + v.matchUpCount[1], 0);
}

TEST(ScoutClicks, SplitAndBattedBallLabelsChoose) {
    LeagueFixture league;
    ScoutView v;
    SCOUT_Init(&v, 0, 320, 0, 0);
    SCOUT_SetPlayer(&v, 0, 7, 1, 1);
    SCOUT_PreparePlayer(&v);
    const int32_t y0 = 79;
    // The split labels lie in a row at the top of the page, and a click that hits one returns 1.
    EXPECT_EQ(SCOUT_Click(&v, 75, y0 + 3, y0), 1);
    EXPECT_EQ(v.split, 1);
    // This same spot chooses ground balls once the chart tab is open, so it is the tab that
    // decides, not the position.
    EXPECT_EQ(SCOUT_Click(&v, 270, y0 + 14 + 28 * 2 + 2, y0), 0) << "the chart's labels: tab 1";
    v.tab = SCOUT_TABCHART;
    // The batted-ball buttons: 26 units tall, 28 apart from y0 + 14; the gap between is none.
    const struct {
        int32_t y, kind;
    } clicks[] = {{y0 + 14 + 28 * 2 + 2, SCOUT_GROUND},
                  {y0 + 14 + 28 * 3 + 25, SCOUT_LINE},
                  {y0 + 14, SCOUT_ALL},
                  {y0 + 14 + 28 + 20, SCOUT_FLY}};
    // Button k covers 26 units from y0 + 14 + 28k, so with y0 at 79 they start at 93, 121, 149 and
    // 177. The clicks include a first and a last unit, and each chooses a different kind from the
    // one before, so a click without effect shows.
    for (const auto &c : clicks) {
        EXPECT_EQ(SCOUT_Click(&v, 270, c.y, y0), 1) << c.y - y0;
        EXPECT_EQ(v.chartKind, c.kind) << c.y - y0;
    }
    v.chartKind = SCOUT_GROUND;
    // 26 units below the first button's top is the first unit outside it; the second begins two
    // units further on.
    EXPECT_EQ(SCOUT_Click(&v, 270, y0 + 14 + 26, y0), 0) << "between two buttons";
    EXPECT_EQ(v.chartKind, SCOUT_GROUND);
    v.tab = SCOUT_TABREPORT;
    EXPECT_EQ(SCOUT_Click(&v, 135, y0 + 3, y0), 0) << "no splits on the report";
    EXPECT_EQ(v.split, 1);
}

// Adds nothing to the front-end page; it only gives this test a suite name of its own.
class ScoutChartPage : public FrontEndPage {};

// The batted-ball buttons carry their two lines ("FLY" over "BALLS" ...); "ALL" has one. Each
// second line is looked for in its button's lower half, at full resolution.
TEST_F(ScoutChartPage, TheBattedBallButtonsShowTheirSecondLines) {
    ScoutView v;
    SCOUT_Init(&v, 0, 320, 0, 0);
    v.chartKind = SCOUT_FLY;
    const int32_t y0 = 79;
    SCOUT_DrawHitChart(v, y0);
    // Counts the pixels that are not zero in a strip 18 high over one text line. View units are
    // doubled to pixels, and the strip starts one unit above the text. For button 0 the strips
    // cover rows 188-205 and 210-227, so the first line cannot be counted as the second.
    auto lit = [&](int32_t k, int32_t line) {
        const int32_t top = 2 * (y0 + 14 + 28 * k + (line ? 13 : 2)) - 2;
        int32_t n = 0;
        for (int32_t y = top; y < top + 18; ++y)
            for (int32_t x = 2 * 264; x < 2 * 314; ++x)
                n += At(x, y) != 0;
        return n;
    };
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_GT(lit(k, 0), 10) << "first line of button " << k;
    // Exactly zero is expected, so the strip must also be free of any frame or fill; the counts
    // for the other buttons therefore come from their lettering.
    EXPECT_EQ(lit(0, 1), 0) << "ALL has no second line";
    for (int32_t k = 1; k < 4; ++k)
        EXPECT_GT(lit(k, 1), 10) << "second line of button " << k;
}

} // namespace
