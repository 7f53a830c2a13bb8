#include "mkdata/leaguewriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "mkdata/leaguenames.h"

namespace {

class LeagueWriter : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("league_writer_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
    }
    void TearDown() override {
        STOCK_Free();
        restorememman();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

TEST_F(LeagueWriter, WritesFilesThatTheProgramLoadsAndThatKeepTheRosterRules) {
    SeasonTotals season;
    ASSERT_EQ(WriteLeagueData(dir_.string(), &season), "");
    EXPECT_EQ(std::filesystem::file_size(dir_ / "zplayers.att"), 165000u);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "zlc_vrhp.dat"), 1820u);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "zlc_vlhp.dat"), 1820u);
    // The check loaded the league; look again from the program's side.
    for (int t = 0; t < 35; t++) {
        EXPECT_GE(ROSTER_CountPitchers(t), 4) << t;
        int32_t ids[10];
        LINEUP_GetCardPlayers(t, ids);
        for (int p = 0; p < 10; p++) {
            if (p != 1) {
                EXPECT_TRUE(LINEUP_IsOnRoster(ids[p], t)) << "team " << t << " position " << p;
            }
        }
    }
    for (int id = 0; id < 825; id++) {
        PlayerInfo info;
        STOCK_UnpackFlags(id, &info);
        EXPECT_EQ(INFO_Position(info) == POS_PITCHER, id <= 340) << id;
    }
}

TEST_F(LeagueWriter, CheckRefusesAPitcherBeyond340) {
    LeagueFiles files = MakeLeagueFiles();
    uint8_t *rec = files.players.data() + 200 * 400;
    putle32(rec + 32, SETBITS(getle32(rec + 32), 15, 18, 1));
    for (const auto &[name, bytes] :
         {std::pair{"zplayers.att", &files.players}, std::pair{"zlc_vrhp.dat", &files.cardsVsRight},
          std::pair{"zlc_vlhp.dat", &files.cardsVsLeft}}) {
        std::FILE *f = std::fopen((dir_ / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(CheckLeagueData(dir_.string()),
              (dir_ / "zplayers.att").string() + ": a pitcher beyond id 340");
    EXPECT_EQ(STOCK_Load0((dir_ / "zplayers.att").c_str()), -1);
    EXPECT_FALSE(STOCK_IsLoaded());
}

TEST_F(LeagueWriter, CheckRefusesAPositionCodeBeyondTheDesignatedHitter) {
    // The position field has four bits; codes 10 .. 15 name no position.
    for (uint32_t code : {10u, 15u}) {
        LeagueFiles files = MakeLeagueFiles();
        uint8_t *rec = files.players.data() + 200 * 400;
        putle32(rec + 32, SETBITS(getle32(rec + 32), 15, 18, code));
        for (const auto &[name, bytes] : {std::pair{"zplayers.att", &files.players},
                                          std::pair{"zlc_vrhp.dat", &files.cardsVsRight},
                                          std::pair{"zlc_vlhp.dat", &files.cardsVsLeft}}) {
            std::FILE *f = std::fopen((dir_ / name).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes->data(), 1, bytes->size(), f);
            std::fclose(f);
        }
        EXPECT_EQ(CheckLeagueData(dir_.string()),
                  "player 400: position code " + std::to_string(code))
            << code;
    }
}

TEST(LeagueContent, SameSeedSameBytes) {
    LeagueFiles a = MakeLeagueFiles(), b = MakeLeagueFiles();
    EXPECT_EQ(a.players, b.players);
    EXPECT_EQ(a.cardsVsLeft, b.cardsVsLeft);
    EXPECT_NE(MakeLeagueFiles(77).players, a.players);
}

// Seasons of the drawn ratings, played by the season model with the program's decoded records,
// look like real baseball whatever the seed.
TEST(LeagueContent, SimulatedSeasonsLookLikeRealBaseball) {
    for (uint32_t seed : {kLeagueSeed, 7u, 20261212u}) {
        LeagueFiles files = MakeLeagueFiles(seed);
        std::vector<SimPlayer> players = DecodeStockPlayers(files.players);
        std::vector<BatLine> bat;
        std::vector<PitLine> pit;
        SeasonTotals s = SimulateSeason(players, LeagueSimTeams(players), 162, seed + 99, bat, pit);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(s.games, 30 * 162 / 2);
        EXPECT_GE(s.Average(), 0.245);
        EXPECT_LE(s.Average(), 0.285);
        EXPECT_GE(s.Era(), 3.3);
        EXPECT_LE(s.Era(), 5.0);
        EXPECT_GE(s.RunsPerTeamGame(), 3.5);
        EXPECT_LE(s.RunsPerTeamGame(), 5.5);
        EXPECT_GE(s.HomeRunsPerTeamGame(), 0.6);
        EXPECT_LE(s.HomeRunsPerTeamGame(), 1.4);
        EXPECT_GE(double(s.so) / double(s.pa), 0.12);
        EXPECT_LE(double(s.so) / double(s.pa), 0.25);
        EXPECT_GE(double(s.bb) / double(s.pa), 0.06);
        EXPECT_LE(double(s.bb) / double(s.pa), 0.12);
    }
}

// Last season's figures as the program decodes them: a regular's full line, league sums that
// match the model's season, and no figure pinned at its field's top.
TEST(LeagueContent, LastSeasonFiguresReadBackThroughTheDecoders) {
    LeagueFiles files = MakeLeagueFiles();
    STOCK_UseImage(files.players.data());
    int64_t ab = 0, hits = 0, hr = 0, outs = 0, er = 0;
    int regulars = 0;
    for (int id = 0; id < 825; id++) {
        BattingStatRecord b;
        PitchingStatRecord p;
        STOCK_GetBattingStats(id, &b);
        STOCK_GetPitchingStats(id, &p);
        uint32_t atBats = BITS(b.words[6], 0, 9);
        uint32_t h = BITS(b.words[5], 0, 8) + BITS(b.words[5], 9, 15) + BITS(b.words[5], 16, 20) +
                     BITS(b.words[5], 21, 27);
        EXPECT_LT(atBats, 1023u);
        EXPECT_LT(BITS(b.words[5], 21, 27), 127u);
        EXPECT_LE(h, atBats);
        regulars += atBats >= 450;
        if (id >= 341 && StockTeamOf(id) < 30) {
            ab += atBats;
            hits += h;
            hr += BITS(b.words[5], 21, 27);
        }
        outs += BITS(p.words[0], 0, 15);
        er += BITS(p.words[0], 16, 31);
    }
    STOCK_Free();
    EXPECT_GE(regulars, 200); // about eight everyday players a club
    double avg = double(hits) / double(ab);
    EXPECT_GT(avg, 0.240);
    EXPECT_LT(avg, 0.290);
    double era = 27.0 * double(er) / double(outs);
    EXPECT_GT(era, 3.3);
    EXPECT_LT(era, 5.0);
    EXPECT_GT(hr, 30 * 162 * 6 / 10);
}

TEST(LeagueContent, NamesAreDistinctAndPlain) {
    std::vector<std::string> names = MakePlayerNames(825, 1234);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 825u);
    for (const std::string &n : names) {
        EXPECT_LE(n.size(), 31u);
        EXPECT_EQ(std::count(n.begin(), n.end(), ' '), 1) << n;
        for (char c : n)
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)) || c == ' ') << n;
    }
    EXPECT_EQ(MakePlayerNames(10, 5), MakePlayerNames(10, 5));
}

} // namespace
