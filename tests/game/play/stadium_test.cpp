/*
 * Checks the stadium records, the display words, the wind draw and the choice of sky. The wind and
 * sky tests first choose a park with GAME_SetStadium and set the game options, then call
 * ENV_DrawWind or ENV_SetWeather and read the results back from gMatch and gGameOptions. Random
 * results are judged by bounds, averages or a chi-square sum over many draws. The fixture reseeds
 * the generator before each test, so those statistics start from the same state on every run.
 */
#include "game/play/stadium.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "playfixture.h"

namespace {

class Stadium : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        MATCH_UseAreas();
        gGameOptions = GameOptions{};
        const uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
        GAME_SetRandState(seeds);
    }
    void TearDown() override { StopPlayFixture(); }
};

TEST_F(Stadium, RecordsWrapAndRepeat) {
    // Comparing addresses shows that an index off either end reaches the same record, not an equal
    // copy: 36 wraps to 0, -1 to 35 and 77 to 5.
    EXPECT_EQ(&ENV_Record(36), &ENV_Record(0));
    EXPECT_EQ(&ENV_Record(-1), &ENV_Record(35));
    EXPECT_EQ(&ENV_Record(72 + 5), &ENV_Record(5));
    // Records 23 and 35 repeat 11's and 34's park.
    for (const auto &[copy, park] : {std::pair{23, 11}, std::pair{35, 34}}) {
        const StadiumEnv &a = ENV_Record(copy), &b = ENV_Record(park);
        EXPECT_STREQ(a.tag, b.tag);
        EXPECT_EQ(a.windDirection, b.windDirection);
        EXPECT_EQ(std::memcmp(a.flags, b.flags, sizeof a.flags), 0);
        EXPECT_EQ(ENV_ParkOf(copy), park);
    }
    // Every other park has a tag of its own, four letters.
    std::set<std::string> tags;
    for (int i = 0; i < kStadiums; ++i) {
        const StadiumEnv &e = ENV_Record(i);
        EXPECT_EQ(std::strlen(e.tag), 4u) << i;
        if (i != 23 && i != 35) {
            // insert reports false in second when the tag is already in the set, so a repeated tag
            // fails at its own index.
            EXPECT_TRUE(tags.insert(e.tag).second) << i;
        }
        // Values 0..7 are prevailing directions in eighths of a turn; 9 marks a wind with no
        // prevailing direction.
        EXPECT_TRUE(e.windDirection <= 7 || e.windDirection == 9) << i;
        EXPECT_LE(e.windLow1, e.windHigh1) << i;
        EXPECT_LE(e.windLow2, e.windHigh2) << i;
        // A park under a roof has no wind and a fixed sun.
        const int park = ENV_ParkOf(i);
        // Record 35 counts as roofed too, because ENV_ParkOf has already turned it into 34.
        const bool roof = park == 10 || park == 22 || park == 34;
        EXPECT_EQ(e.flags[2] != 0, roof) << i;
        if (roof) {
            // Both highs are unsigned, so a zero sum means both are zero, and the checks above
            // then force the lows to zero as well.
            EXPECT_EQ(e.windHigh1 + e.windHigh2, 0u) << i;
        }
    }
    // 36 records less the two repeats.
    EXPECT_EQ(tags.size(), 34u);
}

TEST_F(Stadium, DisplayWordsAtAGamesStart) {
    // Two of the words are random, so the reset is repeated to try their ranges, 512..767 and
    // 85..147, more than once.
    for (int round = 0; round < 50; ++round) {
        ENV_ResetWords();
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(gEnvWords.flags[i], i < 10 ? 1 : 0) << i;
        EXPECT_GE(gEnvWords.random[0], 512);
        EXPECT_LE(gEnvWords.random[0], 767);
        EXPECT_GE(gEnvWords.random[1], 85);
        EXPECT_LE(gEnvWords.random[1], 147);
    }
    ENV_SetFlagA8(1);
    // The value is wider than the flag's eight bits: 0x1FF reads back as 0xFF.
    ENV_SetFlagAC(0x1FF);
    ENV_SetFlagD4(1);
    EXPECT_EQ(gEnvWords.flags[2], 1);
    EXPECT_EQ(gEnvWords.flags[3], 0xFF);
    EXPECT_EQ(gEnvWords.flags[13], 1);
    EXPECT_EQ(ENV_GetFlagA4(), 1);
}

TEST_F(Stadium, WindOffIsStillAndDrawsNothing) {
    gGameOptions.wind = 0;
    GAME_SetStadium(4); // a variable wind
    // Nonzero values go in first, so the zeros below prove that ENV_DrawWind cleared them and did
    // not just return early.
    gMatch.windHeading = 1234;
    gMatch.windSpeed = 5678;
    uint32_t before[6], after[6];
    GAME_GetRandState(before);
    ENV_DrawWind();
    GAME_GetRandState(after);
    EXPECT_EQ(gMatch.windHeading, 0);
    EXPECT_EQ(gMatch.windSpeed, 0);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

TEST_F(Stadium, WindSpeedsAndHeadings) {
    gGameOptions.wind = 1;
    // The speed is ((2 hi - lo) S' + 4 lo - hi) S' 2.5568 for S' the sum of four draws over
    // 65,536: within 0 .. (hi + 3 lo) 2.5568, and the second range blows harder.
    struct Case {
        // The sky time selects the range: stadium 1 blows 5..15 at sky 2 but 12..30 at sky 0.
        // Stadium 10 is roofed and must stay still.
        int32_t stadium;
        uint8_t sky;
        double lo, hi;
    } cases[] = {{0, 2, 5, 15}, {1, 2, 5, 15}, {1, 0, 12, 30}, {10, 2, 0, 0}};
    for (const Case &c : cases) {
        GAME_SetStadium(c.stadium);
        gGameOptions.skyTime = c.sky;
        double sum = 0;
        for (int i = 0; i < 2000; ++i) {
            ENV_DrawWind();
            const double speed = gMatch.windSpeed / 65536.0;
            EXPECT_GE(speed, 0);
            // The bound is the polynomial at S' = 1, where it comes to hi + 3 lo. For 5..15 that
            // is 30 x 2.5568, about 76.7; the 0.01 allows for rounding.
            EXPECT_LE(speed, (c.hi + 3 * c.lo) * 2.5568 + 0.01);
            sum += speed;
        }
        // At the middle draw the polynomial gives 1.75 lo.
        const double mean = sum / 2000;
        if (c.hi == 0) {
            EXPECT_EQ(mean, 0);
        } else {
            // At S' = 0.5 the hi terms cancel. For lo = 5 the centre is about 22.4 and the
            // tolerance about 4.2, which also covers the squared term lifting the true mean a
            // little above the middle value.
            EXPECT_NEAR(mean, 1.75 * c.lo * 2.5568, 0.25 * c.lo * 2.5568 + 1) << c.stadium;
        }
    }
    // A prevailing wind: the heading spreads about (10 - direction) eighths of a turn.
    GAME_SetStadium(0); // direction 2
    gGameOptions.skyTime = 2;
    double x = 0, z = 0;
    for (int i = 0; i < 4000; ++i) {
        ENV_DrawWind();
        const double a = gMatch.windHeading * 2 * 3.14159265358979 / 65536;
        // Headings wrap at 65,536, so they are averaged as unit vectors: 65,000 and 500 should
        // meet near 0, where a plain mean would give 32,750.
        x += std::cos(a);
        z += std::sin(a);
    }
    const double mean = std::atan2(z, x) * 65536 / (2 * 3.14159265358979);
    // Direction 2 gives (10 - 2) % 8 = 0, so the expected heading is 0. remainder folds the
    // difference into half a turn either way; the 600 allowed is about 3.3 degrees.
    const double off = std::remainder(mean - ((10 - 2) % 8) * 8192, 65536.0);
    EXPECT_LT(std::fabs(off), 600);
}

TEST_F(Stadium, AVariableWindBlowsFromAnyHeadingAlike) {
    gGameOptions.wind = 1;
    gGameOptions.skyTime = 2;
    GAME_SetStadium(4); // direction 9
    // Stops here if the park has a prevailing wind, since the even spread tested below would not
    // apply.
    ASSERT_EQ(ENV_Record(4).windDirection, 9u);
    constexpr int kDraws = 16000, kBins = 16;
    int bins[kBins] = {};
    for (int i = 0; i < kDraws; ++i) {
        ENV_DrawWind();
        // Each bin covers 4,096 headings and expects 1,000 draws; one holding 1,050 would add 2.5
        // to the sum.
        ++bins[gMatch.windHeading / (65536 / kBins)];
    }
    double chi = 0;
    const double expected = double(kDraws) / kBins;
    for (int b : bins)
        chi += (b - expected) * (b - expected) / expected;
    EXPECT_LT(chi, 37.7); // 15 degrees of freedom, 0.1 %
}

// ENV_SetWeather returns the variant and leaves the code in crowdCode, so each row checks both.
// The rows also pin down precedence: a roof gives code 3 to an exhibition that gets 4 in park 9,
// and season day 0 gives code 1 on a weekday that otherwise gets 3.
TEST_F(Stadium, SkyCodes) {
    struct Case {
        int32_t stadium;
        GameMode mode;
        int32_t home;
        uint16_t seasonDay;
        uint8_t weekday;
        uint8_t code;
        int32_t variant;
    } cases[] = {
        {10, GameMode::Season, 3, 20, 0, 3, 2},    // under a roof
        {22, GameMode::Exhibition, 3, 0, 7, 3, 2}, // under a roof
        {5, GameMode::Practice, 8, 0, 7, 5, 2},    // practice under lights
        {5, GameMode::Practice, 9, 0, 7, 6, 1},    // practice by day
        {8, GameMode::AllStar, 3, 0, 7, 7, 7},     // the all-star game in park 8
        {9, GameMode::AllStar, 3, 0, 7, 3, 2},
        {9, GameMode::Playoff, 3, 0, 7, 3, 2},
        {9, GameMode::Series, 3, 0, 7, 3, 2},
        {9, GameMode::Derby, 3, 0, 7, 3, 2},
        {9, GameMode::Exhibition, 3, 0, 7, 4, 1},
        {9, GameMode::Season, 3, 0, 3, 1, 1},  // opening day
        {9, GameMode::Season, 3, 40, 6, 4, 1}, // a weekend day game
        {9, GameMode::Season, 3, 40, 2, 3, 2}, // a weeknight
        {9, GameMode::Season, 3, 40, 7, 4, 1}, // no weekday known
    };
    for (const Case &c : cases) {
        // Every input is set again for each row, because the fixture does not reset between rows.
        GAME_SetStadium(c.stadium);
        gGameOptions.gameMode = uint8_t(c.mode);
        gMatch.stats.sideTeam[0] = uint8_t(c.home);
        gMatch.lineups.seasonDay = c.seasonDay;
        gMatch.weekday = c.weekday;
        EXPECT_EQ(ENV_SetWeather(), c.variant) << c.stadium << " " << int(c.mode);
        EXPECT_EQ(gGameOptions.crowdCode, c.code) << c.stadium << " " << int(c.mode);
    }
}

} // namespace
