// The player-info pages: every page's three columns written for a pitcher and for a position
// player, and the texts whose rules have edges (days, innings, the pitcher's status).
#include "game/ingame/infopages.h"

#include <gtest/gtest.h>

#include <string>

#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/play/matchstate.h"

namespace {

constexpr int kPitcher = 4, kFielder = 7; // roster slots of side 0

// Two players of side 0, a pitcher and a position player, are written straight into gMatch. Their
// values are chosen so that the expected column texts can be worked out by hand.
class InfoPages : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole match state is replaced here, so everything set below has to come after it.
        gMatch = MatchState{};
        MATCH_UseAreas();
        OPTIONS_SetDefaults();
        // Period 0 shows the season and 1 shows today. Some tests leave it at 1, so it is set
        // again for each test.
        gInfoStatPeriod = 0;
        for (int i = 0; i < 10; ++i)
            MATCH_Player(0, i)->idWord = uint32_t(i + 20); // nobody listed is on the field
        MATCH_Player(0, 1)->idWord = kPitcher;             // the pitcher's place
        MATCH_Player(0, 5)->idWord = kFielder;             // third base
        LineupEntry &p = gMatch.lineups.entries[0][kPitcher];
        p.words[1] = 1u << 13; // primary position: pitcher
        LineupEntry &f = gMatch.lineups.entries[0][kFielder];
        // The primary position sits from bit 13 up and is numbered differently from the places on
        // the field: 4 is shortstop here, while place 5 above is third base. Page 9 shows both,
        // "3B" where he stands and "SS" as his own position.
        f.words[1] = 4u << 13; // shortstop
        STATS_WriteField(f.words, kLineupContact, 5);
        STATS_WriteField(f.words, kLineupPower, 6);
        STATS_WriteField(f.words, kLineupSpeed, 3);
        // Roster slot 4 maps to pitcher number 2, the index used for both the ratings and the
        // pitching record below. The other slots get 0xFF, meaning no pitcher record.
        gMatch.stats.pitcherIndex[0][kPitcher] = 2;
        for (int s = 0; s < kBoxSlots; ++s)
            if (s != kPitcher) gMatch.stats.pitcherIndex[0][s] = 0xFF;
        GameRatings &r = gMatch.lineups.ratings[0][2];
        STATS_WriteField(r.words, kRatingsStamina, 3); // full energy 127
        STATS_WriteField(r.words, kRatingsEnergy, 127);
        STATS_WriteField(r.words, kRatingsReadiness, 9);
        STATS_WriteField(r.words, kRatingsDelivery, 2);
        STATS_WriteField(r.words, kRatingsRole, 2);
        // Record 0 is today's and record 1 the season's. They hold different values so that a
        // column reading the wrong one is noticed.
        PitchingStatRecord *rec = gMatch.stats.pitchers[0][2].rec;
        STATS_SetPitchingField(rec[1], PIT_GAMES, 31); // the season copy
        STATS_SetPitchingField(rec[0], PIT_GAMES, 1);  // today
        STATS_SetPitchingField(rec[1], PIT_WINS, 12);
        STATS_SetPitchingField(rec[0], PIT_WINS, 1);
        STATS_SetPitchingField(rec[1], PIT_OUTS, 2);
        STATS_SetPitchingField(rec[1], PIT_SHUTOUTS, 2);
    }
    // Calls the page's formatter through the table, as side 0. The buffer starts uninitialised, so
    // a formatter has to write a string even for a blank column.
    static std::string Column(int page, int column, int slot) {
        char text[kInfoTextSize];
        gInfoPages[page].formatters[column](text, 0, slot);
        return text;
    }
};

TEST_F(InfoPages, APositionPlayerShowsADashInEveryPitchingColumn) {
    for (int page = 12; page < kInfoPages; ++page)
        for (int column = 0; column < 3; ++column) {
            const std::string text = Column(page, column, kFielder);
            // Page 12 has text only in its middle column; its outer columns are empty rather than
            // dashed, for any player.
            const bool blank = page == 12 && column != 1;
            EXPECT_EQ(text, blank ? "" : "-") << gInfoPages[page].title << " " << column;
        }
    // His own pages do show him.
    EXPECT_EQ(Column(2, 0, kFielder), "5");
    EXPECT_EQ(Column(2, 1, kFielder), "6");
    EXPECT_EQ(Column(2, 2, kFielder), "3");
    EXPECT_EQ(Column(9, 0, kFielder), "3B");
    EXPECT_EQ(Column(9, 1, kFielder), "SS");
    // No place on the field holds slot 12, so there is no current position to show.
    EXPECT_EQ(Column(9, 0, 12), "-") << "a player off the field";
}

TEST_F(InfoPages, PitchingPagesAndTheColumnsThatStayWithTheSeason) {
    EXPECT_EQ(Column(13, 1, kPitcher), "Sidearm");
    // Energy 127 out of the full 127 that stamina 3 allows.
    EXPECT_EQ(Column(13, 2, kPitcher), "100%");
    EXPECT_EQ(Column(9, 0, kPitcher), "P");
    EXPECT_EQ(Column(9, 1, kPitcher), "RP");
    EXPECT_EQ(Column(14, 0, kPitcher), "12");
    EXPECT_EQ(Column(15, 0, kPitcher), "31");
    // Two outs make no full inning, so only the thirds are shown.
    EXPECT_EQ(Column(17, 2, kPitcher), "2/3");
    gInfoStatPeriod = 1; // today
    EXPECT_EQ(Column(14, 0, kPitcher), "1");
    EXPECT_EQ(Column(15, 0, kPitcher), "31") << "games stay the season's";
    // Today's record has no shutouts, so a 2 here can only come from the season's record.
    EXPECT_EQ(Column(18, 2, kPitcher), "2") << "shutouts stay the season's";
    // Pages 11 and 12 fill only their middle column.
    for (int page : {11, 12}) {
        EXPECT_EQ(Column(page, 0, kPitcher), "");
        EXPECT_EQ(Column(page, 2, kPitcher), "");
        EXPECT_STREQ(gInfoPages[page].labels[0], "");
    }
}

// The batting and fielding pages from a season record and today's, by the period switch.
TEST_F(InfoPages, BattingPagesFollowThePeriod) {
    BattingStatRecord *rec = gMatch.stats.batters[0][kFielder].rec;
    const std::pair<int, uint32_t> season[] = {
        {BAT_SINGLES, 50},  {BAT_DOUBLES, 10},       {BAT_TRIPLES, 2},     {BAT_HOMERUNS, 8},
        {BAT_ATBATS, 280},  {BAT_RBI, 41},           {BAT_RUNS, 37},       {BAT_STOLENBASES, 9},
        {BAT_WALKS, 20},    {BAT_CAUGHTSTEALING, 3}, {BAT_INTWALKS, 4},    {BAT_PUTOUTS, 120},
        {BAT_ASSISTS, 210}, {BAT_ERRORS, 6},         {BAT_STRIKEOUTS, 44}, {BAT_SACFLIES, 2}};
    for (const auto &[stat, value] : season)
        STATS_SetBattingField(rec[1], stat, value);
    // Only singles and at-bats are set for today, so the other counts must read 0 in that period
    // instead of falling back to the season.
    STATS_SetBattingField(rec[0], BAT_SINGLES, 2);
    STATS_SetBattingField(rec[0], BAT_ATBATS, 4);
    // Hits are the sum of the four kinds: 50 + 10 + 2 + 8 = 70, and 70 / 280 is .250; today 2 / 4
    // is .500. Total bases weigh them: 50 + 2 x 10 + 3 x 2 + 4 x 8 = 108.
    const struct {
        int page, column;
        const char *season, *today;
    } cases[] = {
        {0, 0, ".250", ".500"}, {0, 1, "8", "0"},   {0, 2, "9", "0"},  {3, 1, "12", "0"},
        {4, 0, "280", "4"},     {4, 1, "41", "0"},  {4, 2, "37", "0"}, {5, 0, "50", "2"},
        {5, 1, "10", "0"},      {5, 2, "2", "0"},   {6, 1, "20", "0"}, {6, 2, "44", "0"},
        {7, 0, "2", "0"},       {8, 1, "108", "2"}, {8, 2, "4", "0"},  {10, 0, "120", "0"},
        {10, 1, "210", "0"},    {10, 2, "6", "0"},
    };
    for (int period = 0; period < 2; ++period) {
        gInfoStatPeriod = period;
        for (const auto &c : cases)
            EXPECT_EQ(Column(c.page, c.column, kFielder), period ? c.today : c.season)
                << gInfoPages[c.page].title << " " << gInfoPages[c.page].labels[c.column] << " "
                << period;
    }
    EXPECT_STREQ(gInfoPages[8].labels[1], "Total Bases");
    EXPECT_STREQ(gInfoPages[17].labels[2], "Innings");
}

TEST_F(InfoPages, InningsDropTheThirdsFromTenAndShowTwoOutsAsThirds) {
    // 29 outs are 9 innings and 2 outs, so the thirds still show. 31 outs are 10 innings and 1
    // out, and that out is dropped. Below one inning no leading 0 is written before the fraction.
    const std::pair<int, const char *> cases[] = {
        {0, "0"}, {2, "2/3"}, {3, "1"}, {4, "1 1/3"}, {29, "9 2/3"}, {30, "10"}, {31, "10"}};
    for (const auto &[outs, want] : cases) {
        char text[kInfoTextSize];
        INFOFMT_InningsText(text, outs);
        EXPECT_STREQ(text, want) << outs;
    }
}

TEST_F(InfoPages, InjuriesCountDaysAndStreaksNameThemselves) {
    LineupEntry &f = gMatch.lineups.entries[0][kFielder];
    gMatch.lineups.seasonDay = 40;
    // The days are the return day less the season day of 40: 41 gives "1 day" in the singular, 43
    // gives 3, and 40 gives "0 days" in the plural. Streaks carry no day count, and code 0 is a
    // dash.
    const struct {
        uint32_t code, returnDay;
        const char *want;
    } cases[] = {{0, 0, "-"},
                 {3, 0, "Hot Streak"},
                 {8, 0, "Cold Streak"},
                 {11, 41, "Charlie Horse (1 day)"},
                 {39, 43, "Seperated Shoulder (3 days)"},
                 {44, 40, "Achilles Tendonitis (0 days)"}};
    for (const auto &c : cases) {
        // All cases share one lineup entry, so both fields are written every time; otherwise the
        // return day of the case before would remain.
        STATS_WriteField(f.words, kLineupCondition, c.code);
        STATS_WriteField(f.words, kLineupReturnDay, c.returnDay);
        char text[kInfoTextSize];
        INFOFMT_InjuryStreak(text, 0, kFielder);
        EXPECT_STREQ(text, c.want) << c.code;
    }
}

// The steps build on each other, each changing a few fields and keeping the rest, so their order
// matters. The text joins its parts with slashes: injury, activity, warmth, then fatigue.
TEST_F(InfoPages, PitcherStatusFromRestWarmthAndFatigue) {
    GameRatings &r = gMatch.lineups.ratings[0][2];
    gGameOptions.simulation = 1;
    EXPECT_EQ(Column(12, 1, kPitcher), "Active") << "rested and warm on the mound";
    // Readiness 9 counts as warm and 3 as cold. On the mound only cold is mentioned.
    STATS_WriteField(r.words, kRatingsReadiness, 3);
    EXPECT_EQ(Column(12, 1, kPitcher), "Active/Cold");
    // Being active depends on holding place 1 on the field, not on any rating.
    MATCH_Player(0, 1)->idWord = 20; // someone else pitches now
    EXPECT_EQ(Column(12, 1, kPitcher), "Sitting/Cold");
    STATS_WriteField(r.words, kRatingsWarmingUp, 1);
    STATS_WriteField(r.words, kRatingsReadiness, 9);
    STATS_WriteField(r.words, kRatingsEnergy, 60); // 60 x 100 / 127 = 47
    EXPECT_EQ(Column(12, 1, kPitcher), "Throwing/Warm/Fatigued (2 days)");
    // 10 x 100 / 127 = 7, low enough for "Exhausted" where 47 was "Fatigued". The rest shown stays
    // at 2 days.
    STATS_WriteField(r.words, kRatingsEnergy, 10);
    // An injury is put in front and hides none of the other parts.
    STATS_WriteField(gMatch.lineups.entries[0][kPitcher].words, kLineupCondition, 12);
    EXPECT_EQ(Column(12, 1, kPitcher), "Injured/Throwing/Warm/Exhausted (2 days)");
}

} // namespace
