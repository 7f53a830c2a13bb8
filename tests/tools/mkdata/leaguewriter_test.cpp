#include "mkdata/leaguewriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "game/league/gamelineup.h"
#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/stats.h"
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

TEST_F(LeagueWriter, CheckRefusesBadPositionCodesAndPlayerCodes) {
    // Player 400's position field (word 8 bits 15 .. 18: codes 10 .. 15 name no position) or his
    // player code (word 40 bits 16 .. 31: 1 .. 825, one player each).
    struct Case {
        int word, lo, hi;
        uint32_t value;
        const char *refusal;
    } cases[] = {
        {8, 15, 18, 10, "player 400: position code 10"},
        {8, 15, 18, 15, "player 400: position code 15"},
        {40, 16, 31, 0, "player 400: player code 0 outside 1 .. 825"},
        {40, 16, 31, 826, "player 400: player code 826 outside 1 .. 825"},
        {40, 16, 31, 1400, "player 400: player code 1400 outside 1 .. 825"},
        {40, 16, 31, 7, "player 400: player code 7 not unique"}, // player 6's
    };
    for (const Case &c : cases) {
        LeagueFiles files = MakeLeagueFiles();
        uint8_t *rec = files.players.data() + 200 * 400 + 4 * c.word;
        putle32(rec, SETBITS(getle32(rec), c.lo, c.hi, c.value));
        for (const auto &[name, bytes] : {std::pair{"zplayers.att", &files.players},
                                          std::pair{"zlc_vrhp.dat", &files.cardsVsRight},
                                          std::pair{"zlc_vlhp.dat", &files.cardsVsLeft}}) {
            std::FILE *f = std::fopen((dir_ / name).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes->data(), 1, bytes->size(), f);
            std::fclose(f);
        }
        EXPECT_EQ(CheckLeagueData(dir_.string()), c.refusal);
        STOCK_Free();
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
        EXPECT_GE(s.OnBase(), 0.310);
        EXPECT_LE(s.OnBase(), 0.360);
        EXPECT_GE(s.Slugging(), 0.380);
        EXPECT_LE(s.Slugging(), 0.460);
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

// The season's meetings of batter and pitcher add up to every batter's line and every pitcher's
// batters faced, and keeping them changes nothing of the season.
TEST(LeagueContent, MeetingsAddUpToTheSeasonAndDrawNothing) {
    LeagueFiles files = MakeLeagueFiles();
    std::vector<SimPlayer> players = DecodeStockPlayers(files.players);
    std::vector<BatLine> bat, plainBat;
    std::vector<PitLine> pit, plainPit;
    Meetings m(int(players.size()));
    const SeasonTotals s = SimulateSeason(players, LeagueSimTeams(players), 40, 5, bat, pit, &m);
    const SeasonTotals plain =
        SimulateSeason(players, LeagueSimTeams(players), 40, 5, plainBat, plainPit);
    EXPECT_EQ(s.pa, plain.pa);
    EXPECT_EQ(s.hits, plain.hits);
    EXPECT_EQ(s.runs, plain.runs);
    for (int id = 0; id < int(players.size()); ++id) {
        int pa = 0, ab = 0, h = 0, bases = 0, faced = 0;
        for (int o = 0; o < int(players.size()); ++o) {
            pa += m.at(id, o).pa;
            ab += m.at(id, o).ab;
            h += m.at(id, o).h;
            bases += m.at(id, o).bases;
            faced += m.at(o, id).pa;
        }
        const BatLine &b = bat[size_t(id)];
        ASSERT_EQ(pa, b.pa) << id;
        ASSERT_EQ(ab, b.ab) << id;
        ASSERT_EQ(h, b.hits()) << id;
        ASSERT_EQ(bases, b.h1 + 2 * b.h2 + 3 * b.h3 + 4 * b.hr + b.bb + b.hbp) << id;
        ASSERT_EQ(faced, pit[size_t(id)].bf) << id;
    }
}

// Every player who played last season names his best and worst match-ups in his record: other
// clubs' pitchers for a batter, other clubs' batters for a pitcher, five and five for a regular,
// no opponent in both lists. As in real leagues, batters do best against the weaker pitchers:
// their best match-ups' earned run average stands above their worst ones' (0.39 above for
// the builder's seed, over thousands of match-ups).
TEST(LeagueContent, MatchUpsNameLastSeasonsOpponentsAndFollowThePitchersQuality) {
    LeagueFiles files = MakeLeagueFiles();
    STOCK_UseImage(files.players.data());
    auto idOf = [](int32_t code) { return code - 1; }; // the builder's codes: id + 1
    auto era = [](int id) {
        PitchingStatRecord p;
        STOCK_GetPitchingStats(id, &p);
        const double outs = BITS(p.words[0], 0, 15);
        return outs ? 27.0 * BITS(p.words[0], 16, 31) / outs : 0.0;
    };
    double bestEra = 0, worstEra = 0;
    int bestCount = 0, worstCount = 0, full = 0, played = 0;
    for (int id = 0; id < 825; id++) {
        BattingStatRecord b;
        PitchingStatRecord p;
        STOCK_GetBattingStats(id, &b);
        STOCK_GetPitchingStats(id, &p);
        const bool pitcher = id <= 340;
        const uint32_t history = pitcher ? BITS(p.words[0], 0, 15) : BITS(b.words[6], 0, 9);
        uint8_t record[200];
        STOCK_GetRecord(id, record);
        int32_t lists[2][kStockMatchUps];
        STOCK_DecodeMatchUps(record, lists[0], lists[1]);
        std::set<int> named;
        int counts[2] = {};
        for (int l = 0; l < 2; l++)
            for (int i = 0; i < kStockMatchUps; i++) {
                const int32_t code = lists[l][i];
                if (code == 0) {
                    for (int j = i; j < kStockMatchUps; j++)
                        EXPECT_EQ(lists[l][j], 0) << "a gap in the list of " << id;
                    break;
                }
                ++counts[l];
                const int o = idOf(code);
                ASSERT_GE(o, 0);
                ASSERT_LT(o, 825);
                EXPECT_NE(o <= 340, pitcher) << id << " against " << o;
                EXPECT_NE(StockTeamOf(o), StockTeamOf(id)) << id << " against a team mate";
                EXPECT_TRUE(named.insert(o).second) << id << " names " << o << " twice";
                if (!pitcher && l == 0) bestEra += era(o), ++bestCount;
                if (!pitcher && l == 1) worstEra += era(o), ++worstCount;
            }
        if (history == 0) continue;
        ++played;
        EXPECT_GE(counts[0], 1) << id;
        if (history >= 300) { // a hundred innings, or three hundred at-bats
            full += counts[0] == 5 && counts[1] == 5;
            EXPECT_EQ(counts[0], 5) << id;
            EXPECT_EQ(counts[1], 5) << id;
        }
    }
    STOCK_Free();
    EXPECT_GE(played, 700);
    EXPECT_GE(full, 250);
    ASSERT_GT(bestCount, 1000);
    ASSERT_GT(worstCount, 1000);
    std::printf("batters' best match-ups: ERA %.2f, worst: %.2f\n", bestEra / bestCount,
                worstEra / worstCount);
    EXPECT_GT(bestEra / bestCount, worstEra / worstCount + 0.2);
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

// Every pitcher's kinds carry speeds a game shows as real pitches' (the game shows a rested
// pitcher's kept speeds 1.1 times as fast): a fastball topping out at 85 to 101 miles an hour,
// each kind's least below its most, the breaking and off-speed kinds below his fastball.
TEST(LeagueContent, PitchersThrowEachKindAtItsOwnSpeeds) {
    LeagueFiles files = MakeLeagueFiles();
    STOCK_UseImage(files.players.data());
    int pitchers = 0;
    double fastest = 0, slowest = 200;
    for (int id = 0; id < 825; id++) {
        if (StockPositionOf(id) != 1) continue;
        ++pitchers;
        GameRatings r;
        STOCK_GetRatings(id, &r);
        const double fastball = 1.1 * RATINGS_SpeedMost(r, 1);
        EXPECT_GE(fastball, 84.5) << id;
        EXPECT_LE(fastball, 101.5) << id;
        fastest = std::max(fastest, fastball);
        for (int kind = 0; kind <= 8; ++kind) {
            const uint32_t least = RATINGS_SpeedLeast(r, kind), most = RATINGS_SpeedMost(r, kind);
            EXPECT_LT(least, most) << id << " kind " << kind;
            EXPECT_GE(least, 40u) << id << " kind " << kind;
            if (kind == 2 || kind == 4 || kind == 6 || kind == 7) {
                EXPECT_LT(1.1 * most, fastball - 4) << id << " kind " << kind;
            }
            slowest = std::min(slowest, 1.1 * least);
        }
    }
    STOCK_Free();
    EXPECT_GT(pitchers, 300);
    EXPECT_GT(fastest, 96.0); // the league has its hard throwers
    EXPECT_LT(slowest, 70.0); // and its knuckleballers' floaters
}

// The arm the game reads for a fielder's throws and a catcher's stand against the steal follows
// his position: catchers, shortstops, third basemen and right fielders throw harder than first
// basemen and left fielders, each of those positions on average.
TEST(LeagueContent, TheThrowingArmFollowsThePosition) {
    for (uint32_t seed : {kLeagueSeed, 7u}) {
        LeagueFiles files = MakeLeagueFiles(seed);
        STOCK_UseImage(files.players.data());
        double sum[10] = {}, count[10] = {};
        for (int id = 0; id < 825; id++) {
            const int position = StockPositionOf(id);
            if (position < 0 || position > 9 || position == POS_PITCHER) continue;
            PlayerInfo info;
            STOCK_UnpackFlags(id, &info);
            ASSERT_EQ(int(PLAYERINFO_PositionCode(info)), position) << id;
            const uint32_t arm = LINEUP_Arm(info);
            EXPECT_GE(arm, 1u) << id;
            sum[position] += arm;
            ++count[position];
        }
        STOCK_Free();
        for (int strong : {POS_CATCHER, POS_SHORT, POS_THIRD, POS_RIGHT})
            for (int weak : {POS_FIRST, POS_LEFT}) {
                ASSERT_GT(count[strong], 20) << strong;
                ASSERT_GT(count[weak], 20) << weak;
                EXPECT_GT(sum[strong] / count[strong], sum[weak] / count[weak] + 0.5)
                    << "seed " << seed << ": position " << strong << " against " << weak;
            }
    }
}

// Each club's pitchers carry the role the computer manager reads: its five starters (and the
// long man after them) 1, the starter's relief table; the middle relievers 2; the closer 3.
TEST(LeagueContent, PitchersCarryTheRolesTheManagerReads) {
    LeagueFiles files = MakeLeagueFiles();
    STOCK_UseImage(files.players.data());
    for (int team : {0, 7, 29, 33}) {
        const StockTeamShape shape = StockTeamShapeOf(team);
        ASSERT_GE(shape.pitchers, 8) << team;
        for (int k = 0; k < shape.pitchers; ++k) {
            GameRatings r;
            STOCK_GetRatings(shape.firstPitcher + k, &r);
            const uint32_t role = k <= 5 ? 1 : k == shape.pitchers - 1 ? 3 : 2;
            EXPECT_EQ(RATINGS_Role(r), role) << "team " << team << " pitcher " << k;
        }
    }
    STOCK_Free();
}

// The written league's last season keeps its books (splits within the totals, one put-out per
// out recorded) and its decisions, saves and fielding look like a real league's.
TEST(LeagueContent, LastSeasonKeepsItsBooksAndDecidesGamesAsRealLeaguesDo) {
    LeagueFiles files = MakeLeagueFiles();
    STOCK_UseImage(files.players.data());
    std::set<int32_t> codes;
    // Per club: put-outs, outs recorded, errors, decisions, and put-outs and assists by position.
    struct Club {
        int64_t po = 0, outs = 0, errors = 0, games = 0;
        int64_t poBy[10] = {}, aBy[10] = {};
    };
    std::vector<Club> clubs(35);
    int64_t starterW = 0, starterL = 0, relieverW = 0, relieverL = 0, saves = 0, blown = 0;
    int64_t leagueAb = 0, leagueHits = 0, rispAb = 0, rispHits = 0;
    int worstRelieverLosses = 0;
    for (int id = 0; id < kStockPlayers; id++) {
        const int32_t code = STOCK_MapId(id);
        EXPECT_GE(code, 1) << id;
        EXPECT_LE(code, 825) << id;
        EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice";
        BattingStatRecord b;
        PitchingStatRecord p;
        STOCK_GetBattingStats(id, &b);
        STOCK_GetPitchingStats(id, &p);
        const uint32_t ab = STATS_BattingField(b, BAT_ATBATS), hits = STATS_TotalHits(b);
        // The stock figures keep two splits: at-bats and hits against right-handed pitchers.
        const uint32_t abRight = STATS_BattingSplitField(b, BAT_ATBATS);
        const uint32_t hitsRight = STATS_SplitHits(b);
        EXPECT_LE(abRight, ab) << "player " << id;
        EXPECT_LE(hitsRight, hits) << "player " << id;
        EXPECT_LE(hits - std::min(hits, hitsRight), ab - std::min(ab, abRight)) << "player " << id;
        // And with runners in scoring position.
        const uint32_t abRisp = STATS_BattingField(b, BAT_RISPATBATS);
        const uint32_t hitsRisp = STATS_BattingField(b, BAT_RISPHITS);
        EXPECT_LE(abRisp, ab) << "player " << id;
        EXPECT_LE(hitsRisp, std::min(hits, abRisp)) << "player " << id;
        const int team = StockTeamOf(id);
        ASSERT_GE(team, 0);
        Club &c = clubs[size_t(team)];
        const int pos = StockPositionOf(id);
        c.po += STATS_BattingField(b, BAT_PUTOUTS);
        c.errors += STATS_BattingField(b, BAT_ERRORS);
        c.poBy[pos] += STATS_BattingField(b, BAT_PUTOUTS);
        c.aBy[pos] += STATS_BattingField(b, BAT_ASSISTS);
        if (id >= kStockPitchers && team < 30) {
            leagueAb += ab;
            leagueHits += hits;
            rispAb += abRisp;
            rispHits += hitsRisp;
        }
        if (id < kStockPitchers) {
            c.outs += STATS_PitchingField(p, PIT_OUTS);
            const int w = int(STATS_PitchingField(p, PIT_WINS));
            const int l = int(STATS_PitchingField(p, PIT_LOSSES));
            c.games += w + l;
            if (team >= 30) continue; // the pool's short season
            const bool starter = id - StockTeamShapeOf(team).firstPitcher < 5;
            (starter ? starterW : relieverW) += w;
            (starter ? starterL : relieverL) += l;
            if (!starter) worstRelieverLosses = std::max(worstRelieverLosses, l);
            saves += STATS_PitchingField(p, PIT_SAVES);
            blown += STATS_PitchingField(p, PIT_BLOWNSAVES);
        }
    }
    STOCK_Free();
    int64_t gamesPlayed = 0, errors = 0, c1b = 0, of = 0, allPo = 0, ofAssists = 0;
    for (int t = 0; t < 35; t++) {
        if (t == 30 || t == 31) continue;
        const Club &c = clubs[size_t(t)];
        EXPECT_EQ(c.po, c.outs) << "club " << t << ": one put-out for every out";
        if (t >= 30) continue;
        gamesPlayed += c.games;
        errors += c.errors;
        c1b += c.poBy[0] + c.poBy[2];
        of += c.poBy[6] + c.poBy[7] + c.poBy[8];
        allPo += c.po;
        ofAssists += c.aBy[6] + c.aBy[7] + c.aBy[8];
        // The middle infielders make most of the assists: 350 to 500 each a season.
        EXPECT_GT(c.aBy[4], 300) << "club " << t << ": shortstop assists";
        EXPECT_LT(c.aBy[4], 520) << "club " << t << ": shortstop assists";
        EXPECT_GT(c.aBy[3], 300) << "club " << t << ": second base assists";
        EXPECT_LT(c.aBy[3], 520) << "club " << t << ": second base assists";
    }
    const double clubGames = double(gamesPlayed);
    const double games = clubGames / 2;
    const double starterPct = double(starterW) / double(starterW + starterL);
    const double relieverPct = double(relieverW) / double(relieverW + relieverL);
    // Real leagues: starters near .500 and most of the decisions, relievers near .480, hardly
    // one with more than twelve losses, saves in about half of the games and blown saves in
    // the hundreds.
    EXPECT_GT(starterPct, 0.45);
    EXPECT_LT(starterPct, 0.55);
    EXPECT_GT(relieverPct, 0.40);
    EXPECT_LT(relieverPct, 0.60);
    EXPECT_GT(starterW + starterL, 2 * (relieverW + relieverL));
    EXPECT_LE(worstRelieverLosses, 13);
    EXPECT_GT(double(saves), 0.35 * games);
    EXPECT_LT(double(saves), 0.60 * games);
    EXPECT_GE(blown, 150);
    // Fielding: catchers (strikeouts) and first basemen take about three put-outs in five, the
    // outfielders about a quarter; an outfield makes 25 to 30 assists a season; 0.5 to 0.7
    // errors a club game.
    const double c1bShare = double(c1b) / double(allPo), ofShare = double(of) / double(allPo);
    EXPECT_GT(c1bShare, 0.52);
    EXPECT_LT(c1bShare, 0.66);
    EXPECT_GT(ofShare, 0.18);
    EXPECT_LT(ofShare, 0.30);
    EXPECT_GT(double(ofAssists) / 30, 15);
    EXPECT_LT(double(ofAssists) / 30, 45);
    EXPECT_GT(double(errors) / clubGames, 0.45);
    EXPECT_LT(double(errors) / clubGames, 0.70);
    // With runners in scoring position: about a quarter of the at-bats, and an average within a
    // few points of the league's (a strikeout there is an at-bat too).
    const double rispShare = double(rispAb) / double(leagueAb);
    EXPECT_GT(rispShare, 0.20);
    EXPECT_LT(rispShare, 0.33);
    const double avg = double(leagueHits) / double(leagueAb);
    EXPECT_NEAR(double(rispHits) / double(rispAb), avg, 0.020);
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
