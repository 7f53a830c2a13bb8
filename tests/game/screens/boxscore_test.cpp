// The box score's workings over a finished game: the innings its line score shows and the "X"
// of a home side that did not bat, the award's scores and ties, the display order, which rows
// the pages list, and the paging and scrolling keys.
#include "game/screens/boxscore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/frontend/fepad.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"

namespace {

int Figure(int side, int slot) {
    return slot | (side << 5);
}

class BoxScore : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        MATCH_UseAreas();
        STATS_ClearBoxes();
        OPTIONS_SetDefaults();
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
        for (int side = 0; side < 2; ++side) {
            gMatch.lineups.lineupCount[side] = 12;
            for (int slot = 0; slot < 12; ++slot) {
                std::snprintf(gMatch.lineups.names[side][slot], kNameChars, "P%d%02d Name", side,
                              slot);
                gMatch.stats.pitcherIndex[side][slot] = kNoPitcherIndex;
            }
            // Figure slots 0..8 bat in order and hold roster slots 0..8.
            for (int k = 0; k < 9; ++k) {
                gMatch.lineups.battingOrder[side][k] = uint8_t(k);
                MATCH_Player(side, k)->idWord = uint32_t(Figure(side, k));
            }
        }
    }
    static void Appear(int side, int slot) { STATS_CreditGamePlayed(Figure(side, slot)); }
    static void Credit(int side, int slot, int stat, int times = 1) {
        for (int i = 0; i < times; ++i)
            STATS_CreditBatting(Figure(side, slot), nullptr, stat, 1);
    }
    static void SetPosition(int side, int slot, uint32_t code) {
        LineupEntry *e = LINEUP_Entry(side, slot);
        e->words[1] = (e->words[1] & ~(15u << 13)) | (code << 13);
    }
};

TEST_F(BoxScore, LineScoreShowsTheLastBlockOfNineAndXWhereHomeDidNotBat) {
    const struct {
        int inning;
        int homeBatted;
        int first, last;
        const char *lastHome;
    } cases[] = {{9, 0, 1, 9, "X"},    {9, 1, 1, 9, "2"},    {12, 0, 10, 12, "X"},
                 {10, 1, 10, 10, "2"}, {18, 1, 10, 18, "2"}, {19, 0, 19, 19, "X"}};
    for (const auto &c : cases) {
        gMatch.inning = uint8_t(c.inning);
        gMatch.homeBattedLast = uint8_t(c.homeBatted);
        gMatch.lineScore[0][c.inning - 1] = 2;
        gMatch.lineScore[1][c.inning - 1] = 3;
        gMatch.tally[0][TALLY_RUNS] = 7;
        gMatch.tally[1][TALLY_ERRORS] = 1;
        BoxLineScore ls;
        RESULTS_LineScore(&ls);
        SCOPED_TRACE(c.inning);
        EXPECT_EQ(ls.first, c.first);
        EXPECT_EQ(ls.last, c.last);
        EXPECT_STREQ(ls.cells[0][c.last - c.first], c.lastHome);
        EXPECT_STREQ(ls.cells[1][c.last - c.first], "3");
        EXPECT_EQ(ls.totals[0][0], 7);
        EXPECT_EQ(ls.totals[1][2], 1);
    }
}

TEST_F(BoxScore, AwardGoesToTheHighestScoreAndATieToTheFirstMet) {
    gMatch.tally[0][TALLY_RUNS] = 5;
    gMatch.tally[1][TALLY_RUNS] = 2;
    // Visitors' slot 4: a home run (11). Home slot 2: a home run too, and his side won (+5).
    Appear(1, 4);
    Credit(1, 4, BAT_HOMERUNS);
    Appear(0, 2);
    Credit(0, 2, BAT_HOMERUNS);
    int kind, side, player, position;
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(kind, AWARD_PLAYEROFGAME);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(player, 2);
    // The visitors' man draws level (two stolen bases, two runs more... 11 + 4 + 1 = 16): the
    // visitors are met first, so he keeps it.
    Credit(1, 4, BAT_STOLENBASES, 2);
    Credit(1, 4, BAT_RUNS, 1);
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(player, 4);
    // In roster order on one side: a later equal score does not take it.
    Appear(1, 1);
    Credit(1, 1, BAT_HOMERUNS);
    Credit(1, 1, BAT_STOLENBASES, 2);
    Credit(1, 1, BAT_RUNS, 1);
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(player, 1);
    // A pitcher's win and strikeouts count; the all-star game names its award.
    SetPosition(0, 0, 1);
    gMatch.stats.pitcherIndex[0][0] = 0;
    Appear(0, 0);
    STATS_CreditPitching(Figure(0, 0), nullptr, PIT_WINS);
    for (int i = 0; i < 7; ++i)
        STATS_CreditPitching(Figure(0, 0), nullptr, PIT_STRIKEOUTS);
    gGameOptions.gameMode = uint8_t(GameMode::AllStar);
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    EXPECT_EQ(kind, AWARD_ALLSTARMVP);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(player, 0);
    EXPECT_EQ(position, 1);
}

TEST_F(BoxScore, OrderIsTheBattingOrderThenTheOthersBySurname) {
    // The order's nine in figure order 8, 0..7; then three who came in.
    gMatch.lineups.battingOrder[1][0] = 8;
    for (int k = 1; k < 9; ++k)
        gMatch.lineups.battingOrder[1][k] = uint8_t(k - 1);
    std::strcpy(gMatch.lineups.names[1][9], "Zed Adams");
    std::strcpy(gMatch.lineups.names[1][10], "Al Baker");
    std::strcpy(gMatch.lineups.names[1][11], "Bo Adams");
    for (int slot = 9; slot < 12; ++slot)
        Appear(1, slot);
    uint8_t order[kBoxListMax];
    const int n = RESULTS_ListOrder(order, 1);
    EXPECT_EQ(std::vector<int>(order, order + n),
              (std::vector<int>{8, 0, 1, 2, 3, 4, 5, 6, 7, 11, 9, 10}));
    // The batting page lists those who appeared; with the designated hitter, not a pitcher
    // without an at-bat.
    for (int slot = 0; slot < 9; ++slot)
        Appear(1, slot);
    SetPosition(1, 11, 1);
    uint8_t rows[kBoxListMax];
    EXPECT_EQ(RESULTS_BattingRows(1, rows), 12);
    gGameOptions.dhThisGame = 1;
    EXPECT_EQ(RESULTS_BattingRows(1, rows), 11);
    Credit(1, 11, BAT_ATBATS);
    EXPECT_EQ(RESULTS_BattingRows(1, rows), 12);
}

// The award page's values as printed: innings whole or with the thirds, the ERA in hundredths
// (none without an out), the average in thousandths with a perfect season as "1.000".
TEST_F(BoxScore, AwardFiguresPrintTheirValuesAsThePageShowsThem) {
    SetPosition(0, 1, 1);
    gMatch.stats.pitcherIndex[0][1] = 0;
    BoxPitcher &p = gMatch.stats.pitchers[0][0];
    BoxBatter &b = gMatch.stats.batters[0][3];
    const struct {
        int outs, seasonOuts, seasonRuns;
        const char *innings, *era;
    } pitchers[] = {{21, 600, 77, "7", "3.46"},
                    {19, 27, 0, "6.1", "0.00"},
                    {2, 0, 5, "0.2", "0.00"},
                    {27, 18, 7, "9", "10.50"}};
    for (const auto &c : pitchers) {
        p = BoxPitcher{};
        STATS_SetPitchingField(p.rec[0], PIT_OUTS, uint32_t(c.outs));
        STATS_SetPitchingField(p.rec[1], PIT_OUTS, uint32_t(c.seasonOuts));
        STATS_SetPitchingField(p.rec[1], PIT_RUNS, uint32_t(c.seasonRuns));
        BoxFigureList game, season;
        RESULTS_AwardFigures(BoxAward{AWARD_PLAYEROFGAME, 0, 1, 1}, &game, &season);
        SCOPED_TRACE(c.era);
        ASSERT_EQ(game.count, 6);
        ASSERT_EQ(season.count, 5);
        EXPECT_STREQ(game.values[0], c.innings);
        EXPECT_STREQ(season.labels[2], "ERA");
        EXPECT_STREQ(season.values[2], c.era);
    }
    const struct {
        int atBats, singles, homeRuns;
        const char *average;
    } batters[] = {{500, 120, 33, ".306"}, {0, 0, 0, ".000"}, {40, 2, 0, ".050"},
                   {3, 2, 1, "1.000"},     {7, 0, 0, ".000"}, {3, 1, 1, ".666"}};
    for (const auto &c : batters) {
        b = BoxBatter{};
        STATS_SetBattingField(b.rec[1], BAT_ATBATS, uint32_t(c.atBats));
        STATS_SetBattingField(b.rec[1], BAT_SINGLES, uint32_t(c.singles));
        STATS_SetBattingField(b.rec[1], BAT_HOMERUNS, uint32_t(c.homeRuns));
        BoxFigureList game, season;
        RESULTS_AwardFigures(BoxAward{AWARD_PLAYEROFGAME, 0, 3, 6}, &game, &season);
        SCOPED_TRACE(c.average);
        ASSERT_EQ(game.count, 5);
        ASSERT_EQ(season.count, 5);
        EXPECT_STREQ(season.labels[0], "AVERAGE");
        EXPECT_STREQ(season.values[0], c.average);
    }
}

TEST_F(BoxScore, PagingAndScrolling) {
    BoxScoreState s{};
    s.rows = 7; // no more than a view: no scrolling
    RESULTS_Input(&s, FEBTN_DOWN);
    EXPECT_EQ(s.firstRow, 0);
    RESULTS_Input(&s, FEBTN_BACK);
    EXPECT_EQ(s.page, 0) << "nothing before the first page";
    s.rows = 10;
    for (int i = 0; i < 5; ++i)
        RESULTS_Input(&s, FEBTN_DOWN);
    EXPECT_EQ(s.firstRow, 3) << "down stops at rows - 7";
    RESULTS_Input(&s, FEBTN_UP);
    EXPECT_EQ(s.firstRow, 2);
    RESULTS_Input(&s, FEBTN_ACCEPT);
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(s.firstRow, 0);
    RESULTS_Input(&s, FEBTN_ACCEPT2);
    EXPECT_EQ(s.page, 2);
    RESULTS_Input(&s, FEBTN_DOWN);
    EXPECT_EQ(s.firstRow, 0) << "the award page does not scroll";
    EXPECT_EQ(s.done, 0);
    RESULTS_Input(&s, FEBTN_BACK);
    EXPECT_EQ(s.page, 1);
    RESULTS_Input(&s, FEBTN_ACCEPT);
    RESULTS_Input(&s, FEBTN_ACCEPT);
    EXPECT_EQ(s.done, 1) << "next on the award page leaves";
}

} // namespace

#include "game/frontend/fedraw.h"
#include "game/frontend/fetext.h"
#include "game/league/leaguefixture.h"
#include "game/league/roster.h"
#include "lib/gfx/convert.h"
#include "screenfixture.h"

#include <utility>

namespace {

using BoxScoreScreen = ScreenTest;

// Where a text stands in a window: every pen position (display pixels) at which the window
// holds the text's pixels as FETEXT_Print draws them in the colour code, on the background and
// one blank column either side (so that "17" is not found inside "117").
struct TextPen {
    int32_t x, y;
};
std::vector<TextPen> FindText(const window *target, const char *text, int32_t colour,
                              uint32_t background) {
    const int32_t w = textpixels(text) + 24, h = textheight() + 24;
    window *scratch = createwindowptr(w, h, 16, 0);
    const window saved = currentwindow;
    currentwindow = *scratch;
    FEDRAW_FillRect(0, 0, w / 2, h / 2, background);
    FETEXT_Print(4, 5, text, colour); // the pen at (8, 8)
    std::vector<uint32_t> glyphs(size_t(w * h));
    int32_t left = w, right = -1, top = h, bottom = -1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = readpixel(x, y);
            glyphs[size_t(y * w + x)] = v;
            if (v == background) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    std::vector<TextPen> found;
    if (right >= 0) {
        left = std::max(0, left - 1), right = std::min(w - 1, right + 1);
        currentwindow = *target;
        const int32_t tw = target->width, th = target->height;
        std::vector<uint32_t> pixels(size_t(tw * th));
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x)
                pixels[size_t(y * tw + x)] = readpixel(x, y);
        for (int32_t oy = 0; oy + (bottom - top) < th; ++oy)
            for (int32_t ox = 0; ox + (right - left) < tw; ++ox) {
                bool same = true;
                for (int32_t y = top; same && y <= bottom; ++y)
                    for (int32_t x = left; same && x <= right; ++x)
                        same = pixels[size_t((oy + y - top) * tw + ox + x - left)] ==
                               glyphs[size_t(y * w + x)];
                if (same) found.push_back({ox - left + 8, oy - top + 8});
            }
    }
    currentwindow = saved;
    freewindow(scratch);
    return found;
}

// A label and its value on one line of the page, the value to the label's right.
bool ShowsFigure(const window *target, const char *label, const char *value) {
    const uint32_t background = gFEScreenColours.background;
    for (const TextPen &l : FindText(target, label, 1, background))
        for (const TextPen &v : FindText(target, value, 2, background))
            if (v.y == l.y && v.x > l.x) return true;
    return false;
}

// The award page of a club's pitcher and of its batter, each from this season's figures in the
// league's records (as a game loads them) and this game's: both lists are on the page, each
// label with its value on its line.
TEST_F(BoxScoreScreen, TheAwardPageShowsTheGameAndTheSeason) {
    LeagueFixture league;
    gGameOptions.leagueKind = 1;
    gMatch = MatchState{};
    MATCH_UseAreas();
    STATS_ClearBoxes();
    constexpr int32_t kClub = 6;
    int32_t pitcher = -1, batter = -1;
    for (int32_t s = 0; s < kRosterSlots && ROSTER_GetSlotPlayerId(kClub, s) >= 0; ++s) {
        PlayerInfo info;
        ROSTER_GetPlayerInfo(kClub, s, &info);
        int32_t &slot = INFO_Position(info) == POS_PITCHER ? pitcher : batter;
        if (slot < 0) slot = s;
    }
    ASSERT_GE(pitcher, 0);
    ASSERT_GE(batter, 0);
    PitchingStatRecord p{};
    const std::pair<int, uint32_t> pitching[] = {{PIT_WINS, 17},  {PIT_LOSSES, 9},
                                                 {PIT_OUTS, 600}, {PIT_RUNS, 77},
                                                 {PIT_SAVES, 2},  {PIT_STRIKEOUTS, 211}};
    for (const auto &[stat, v] : pitching)
        STATS_SetPitchingField(p, stat, v);
    ROSTER_PutPitchingStats(kClub, pitcher, &p);
    BattingStatRecord b{};
    const std::pair<int, uint32_t> batting[] = {{BAT_ATBATS, 500},
                                                {BAT_SINGLES, 120},
                                                {BAT_HOMERUNS, 33},
                                                {BAT_RBI, 104},
                                                {BAT_STOLENBASES, 27}};
    for (const auto &[stat, v] : batting)
        STATS_SetBattingField(b, stat, v);
    ROSTER_PutBattingStats(kClub, batter, &b);
    STATS_LoadTeamBoxes(0, kClub);
    ASSERT_EQ(STATS_DealPitcherEntry(0, pitcher), 0) << "the club's first pitcher";
    gGameOptions.gameMode = uint8_t(GameMode::Exhibition); // this game's credits: its own record
    gMatch.inning = 9;
    gMatch.lineups.lineupCount[0] = gMatch.lineups.lineupCount[1] = 9;
    for (int32_t i = 0; i < 3; ++i)
        STATS_CreditBatting(batter, nullptr, BAT_ATBATS, 1);
    STATS_CreditBatting(batter, nullptr, BAT_HOMERUNS, 1);
    for (int32_t i = 0; i < 5; ++i)
        STATS_CreditBatting(batter, nullptr, BAT_RBI, 1);
    for (int32_t i = 0; i < 20; ++i)
        STATS_CreditPitching(pitcher, nullptr, PIT_OUTS);
    for (int32_t i = 0; i < 8; ++i)
        STATS_CreditPitching(pitcher, nullptr, PIT_STRIKEOUTS);

    struct Figure {
        const char *label, *value;
    };
    const struct {
        int32_t slot, position;
        std::vector<Figure> figures;
    } awards[] = {
        {pitcher,
         1,
         {{"INNINGS PLAYED", "6.2"},
          {"STRIKE OUTS", "8"},
          {"WINS", "17"},
          {"LOSSES", "9"},
          {"ERA", "3.46"},
          {"SAVES", "2"},
          {"STRIKEOUTS", "211"}}},
        {batter,
         6,
         {{"AT BATS", "3"},
          {"RBI", "5"},
          {"AVERAGE", ".306"},
          {"HOMERUNS", "33"},
          {"RBI", "104"},
          {"HITS", "153"},
          {"STOLEN BASES", "27"}}},
    };
    for (const auto &a : awards) {
        BoxScoreArt art{};
        currentwindow = *page;
        RESULTS_DrawPage(2, 0, &art, BoxAward{AWARD_PLAYEROFGAME, 0, a.slot, a.position});
        for (const Figure &f : a.figures)
            EXPECT_TRUE(ShowsFigure(page, f.label, f.value)) << f.label << " " << f.value;
        EXPECT_FALSE(ShowsFigure(page, "WINS", "18")) << "a value the season does not hold";
    }
}

// The screen on the memory display with the keys from a script: next twice reaches the award,
// back and next again, next on the award leaves; each step with its sound.
TEST_F(BoxScoreScreen, PagesThroughAndLeavesFromTheAward) {
    gMatch = MatchState{};
    MATCH_UseAreas();
    STATS_ClearBoxes();
    gMatch.inning = 9;
    gMatch.lineups.lineupCount[0] = gMatch.lineups.lineupCount[1] = 9;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 9; ++slot) {
            STATS_CreditGamePlayed(slot | side << 5);
            MATCH_Player(side, slot)->idWord = uint32_t(slot | side << 5);
            gMatch.lineups.battingOrder[side][slot] = uint8_t(slot);
        }
    Tap(40, FEBTN_ACCEPT);
    Tap(80, FEBTN_ACCEPT);
    Tap(120, FEBTN_BACK);
    Tap(160, FEBTN_ACCEPT);
    Tap(200, FEBTN_ACCEPT);
    RESULTS_BoxScore();
    std::vector<int32_t> codes;
    for (int32_t c : SoundCodes())
        if (c != FESOUND_MUSIC && c != FESOUND_MUSICOFF) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int32_t>{FESOUND_ENTER, FESOUND_STEP, FESOUND_STEP, FESOUND_STEP,
                                           FESOUND_STEP, FESOUND_ACCEPT}));
    EXPECT_GT(Record().frames, 200 / 2);
    // A demonstration game shows none.
    Record().sounds.clear();
    gMatch.demoGame = 1;
    RESULTS_BoxScore();
    EXPECT_TRUE(Record().sounds.empty());
}

// The menu strip's arrows turn the pages as the keys do: the forward arrow twice reaches the
// award, the back arrow once goes back a page, and the forward arrow on the award leaves. Each
// click acts once.
TEST_F(BoxScoreScreen, TheStripsArrowsTurnThePages) {
    gMatch = MatchState{};
    MATCH_UseAreas();
    STATS_ClearBoxes();
    gMatch.inning = 9;
    UsePointer(320, 200);
    // The arrows (12 units square without their pictures) on the strip's row 225: the back
    // arrow ends at 34, the forward arrow starts at 286.
    constexpr int32_t kBack[2] = {2 * 28, 2 * 225}, kForward[2] = {2 * 292, 2 * 225};
    Click(40, kForward[0], kForward[1]);
    Click(80, kForward[0], kForward[1]);
    Click(120, kBack[0], kBack[1]);
    Click(160, kForward[0], kForward[1]);
    Click(200, kForward[0], kForward[1]);
    RESULTS_BoxScore();
    std::vector<int32_t> codes;
    for (int32_t c : SoundCodes())
        if (c != FESOUND_MUSIC && c != FESOUND_MUSICOFF) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int32_t>{FESOUND_ENTER, FESOUND_STEP, FESOUND_STEP, FESOUND_STEP,
                                           FESOUND_STEP, FESOUND_ACCEPT}));
}

} // namespace
