// The data set's scouting reports, read back through the view's own search.
#include "game/screens/scoutview.h"

#include "game/league/leaguedata.h"
#include "game/league/roster.h"
#include "game/league/statrecords.h"
#include "game/league/stock.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/scoutwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// One stock player as the tests need him: rating and season figures decoded from his record, and
// the report found for his code. Batters are judged by power, speed and the batting figures,
// pitchers by walks and outs.
struct Player {
    int id, code, position;
    int power, speed;
    int atBats, hits, homeRuns, steals, walksAllowed, outs;
    std::string report;
};

// The data set is built once for the whole suite and shared through the static pointers. The tests
// only read it, so they may run in any order.
class ScoutReportFile : public ::testing::Test {
protected:
    // The reports are made from the same player records that are decoded below, so a wording can
    // be held against the figures it came from. The records must therefore exist before
    // MakeScoutReports runs.
    static void SetUpTestSuite() {
        files_ = new LeagueFiles(MakeLeagueFiles());
        std::string error;
        file_ = new std::vector<uint8_t>(MakeScoutReports(files_->players, error));
        ASSERT_TRUE(error.empty()) << error;
        players_ = new std::vector<Player>;
        for (int id = 0; id < kStockPlayers; ++id) {
            const uint8_t *r = files_->players.data() + size_t(id) * kStockRecordSize;
            Player p{};
            p.id = id;
            uint16_t code;
            std::memcpy(&code, r + 162, 2);
            p.code = code;
            PlayerInfo info;
            STOCK_DecodeInfo(r, &info);
            p.position = INFO_Position(info);
            // Both ratings are three bits wide, so they run from 0 to 7: power in bits 3-5 of word
            // 2, speed in bits 16-18. The tests take 6 and 7 as the top and 0 and 1 as the bottom.
            p.power = int((info.words[2] >> 3) & 7);
            p.speed = int((info.words[2] >> 16) & 7);
            BattingStatRecord b;
            PitchingStatRecord pr;
            STOCK_DecodeBatting(r, &b);
            STOCK_DecodePitching(r, &pr);
            p.atBats = int(STATS_BattingField(b, BAT_ATBATS));
            p.hits = int(STATS_TotalHits(b));
            p.homeRuns = int(STATS_BattingField(b, BAT_HOMERUNS));
            p.steals = int(STATS_BattingField(b, BAT_STOLENBASES));
            p.walksAllowed = int(STATS_PitchingField(pr, PIT_WALKS));
            p.outs = int(STATS_PitchingField(pr, PIT_OUTS));
            const char *text;
            size_t length;
            // The 0 marks a player who was not created by the user. A code without a report yields
            // SCOUT_NOREPORT instead of failing here, which the first test looks for.
            SCOUT_ReportFor(p.code, 0, file_->data(), file_->size(), &text, &length);
            p.report.assign(text, length);
            players_->push_back(p);
        }
    }
    static void TearDownTestSuite() {
        delete players_;
        delete file_;
        delete files_;
    }
    // Finds the pattern anywhere in the text, upper and lower case distinct, so "slow" also
    // matches inside a longer word.
    static bool Has(const std::string &text, const char *pattern) {
        return std::regex_search(text, std::regex(pattern));
    }
    static inline LeagueFiles *files_ = nullptr;
    static inline std::vector<uint8_t> *file_ = nullptr;
    static inline std::vector<Player> *players_ = nullptr;
};

TEST_F(ScoutReportFile, EveryStockPlayerHasHisOwnReportInPlainSentences) {
    const std::vector<uint8_t> &file = *file_;
    // Each report follows its own NUL, so the NULs number the reports. One more after the last
    // text would add an empty report at the end.
    EXPECT_EQ(std::count(file.begin(), file.end(), uint8_t(0)), kStockPlayers);
    EXPECT_NE(file.back(), 0) << "no NUL after the last report";
    std::set<std::string> texts;
    for (const Player &p : *players_) {
        ASSERT_NE(p.report, SCOUT_NOREPORT) << p.id;
        EXPECT_TRUE(texts.insert(p.report).second) << "two alike: " << p.report;
        // Two to six sentences, each ended by a full stop.
        size_t sentences = 0;
        // Only a stop followed by a space counts, so the point in ".277" does not. The final stop
        // has no space after it and is added below: "A. B." gives 1, then 2.
        for (size_t i = 0; i + 1 < p.report.size(); ++i)
            sentences += p.report[i] == '.' && p.report[i + 1] == ' ';
        ++sentences;
        EXPECT_EQ(p.report.back(), '.') << p.report;
        EXPECT_GE(sentences, 2u) << p.report;
        EXPECT_LE(sentences, 6u) << p.report;
        // Length of the current run without a space. SCOUT_CutLines splits a word of 46 characters
        // in two, and the join below would then put a space inside it.
        size_t word = 0;
        for (char c : p.report) {
            word = c == ' ' ? 0 : word + 1;
            ASSERT_LE(word, 45u) << p.report;
        }
        // Every report fits the seven lines the view shows.
        ScoutView v;
        SCOUT_Init(&v, 0, 320, 0, 0);
        SCOUT_CutLines(&v, 0, p.report.data(), p.report.size());
        EXPECT_LE(v.lineCount[0], SCOUT_LINESHOWN) << p.report;
        std::string joined;
        // A cut drops the space it falls on, so one space is put back between lines. Text lost
        // after the last kept line, or a doubled space in the report, would show as a difference.
        for (int i = 0; i < v.lineCount[0]; ++i)
            joined += (i ? " " : "") + std::string(v.lines[0][i]);
        EXPECT_EQ(joined, p.report) << "cut short";
    }
}

// Batters are grouped by rating and their wording checked; pitchers are grouped by their wording
// and their figures checked afterwards. The middle ratings, 2 to 5, must not mention power or
// speed at all.
TEST_F(ScoutReportFile, TheTopAndBottomOfPowerSpeedAndControlAreDescribedAsSuch) {
    int counted[6] = {};
    double topHr = 0, bottomHr = 0, topSb = 0, bottomSb = 0;
    // Control is read from the walks: the pitchers of 20 innings or more with the fewest walks
    // an out are described as having fine control, those with the most as having poor.
    std::vector<Player> fine, poor;
    // Walks per out of the pitchers whose reports say nothing about control, given at least 60
    // outs, which is 20 innings of three. Their range sets the limits for the other two groups.
    std::vector<double> between;
    for (const Player &p : *players_) {
        const std::string &r = p.report;
        if (p.position == POS_PITCHER) {
            if (Has(r, "pinpoint control|Excellent control|throws strikes")) {
                fine.push_back(p);
                ++counted[4];
            } else if (Has(r, "poor control|walks too many|is wild")) {
                poor.push_back(p);
                ++counted[5];
            } else if (p.outs >= 60) {
                between.push_back(double(p.walksAllowed) / p.outs);
            }
            continue;
        }
        if (p.power >= 6) {
            EXPECT_TRUE(Has(r, "real power|Big power|strongest hitters")) << r;
            ++counted[0];
            // Adds up each player's own rate, so a regular and a substitute weigh the same. The
            // floor of 1 keeps a player without at-bats from dividing by zero.
            topHr += double(p.homeRuns) / std::max(p.atBats, 1);
        } else if (p.power <= 1) {
            EXPECT_TRUE(Has(r, "little power|not much power")) << r;
            ++counted[1];
            bottomHr += double(p.homeRuns) / std::max(p.atBats, 1);
        } else {
            EXPECT_FALSE(Has(r, "power")) << r;
        }
        if (p.speed >= 6) {
            EXPECT_TRUE(Has(r, "fastest|Blazing speed|top speed")) << r;
            ++counted[2];
            topSb += p.steals;
        } else if (p.speed <= 1) {
            EXPECT_TRUE(Has(r, "slow")) << r;
            ++counted[3];
            bottomSb += p.steals;
        } else {
            EXPECT_FALSE(Has(r, "slow|fastest|speed")) << r;
        }
    }
    // At least four in each group, so the averages below rest on more than a player or two.
    for (int k = 0; k < 6; ++k)
        EXPECT_GT(counted[k], 3) << "group " << k << " is all but empty";
    // What the words say, the figures bear out group by group.
    EXPECT_GT(topHr / counted[0], 2 * bottomHr / counted[1]) << "home runs per at-bat";
    EXPECT_GT(topSb / counted[2], 2 * bottomSb / counted[3]) << "stolen bases";
    // Must stop the test here: the smallest element of an empty vector is its end, which may not
    // be read.
    ASSERT_FALSE(between.empty());
    const double least = *std::min_element(between.begin(), between.end());
    const double most = *std::max_element(between.begin(), between.end());
    // With the unmentioned pitchers between 0.10 and 0.30 walks an out, a fine one may have 0.10
    // at most and a poor one 0.30 at least. Ties pass on both sides.
    for (const Player &p : fine) {
        EXPECT_GE(p.outs, 60);
        EXPECT_LE(double(p.walksAllowed) / p.outs, least) << p.report;
    }
    for (const Player &p : poor)
        EXPECT_GE(double(p.walksAllowed) / p.outs, most) << p.report;
}

TEST_F(ScoutReportFile, TheFiguresQuotedAreThePlayersOwn) {
    // Three wordings, each with its own group, so just one of m[1] to m[3] is matched when the
    // search succeeds.
    const std::regex line("batted (\\.[0-9]{3})|hit (\\.[0-9]{3}) last|season: (\\.[0-9]{3})");
    const std::regex homers("He hit ([0-9]+) home runs");
    int quoted = 0;
    for (const Player &p : *players_) {
        std::smatch m;
        if (std::regex_search(p.report, m, line)) {
            const std::string avg = m[1].matched ? m[1] : m[2].matched ? m[2] : m[3];
            char want[8];
            // The average is cut off, not rounded: 50 hits in 180 at-bats give 50000 / 180 = 277,
            // so ".277". The padding to three digits keeps 25 as ".025".
            std::snprintf(want, sizeof want, ".%03d", p.hits * 1000 / p.atBats);
            EXPECT_EQ(avg, want) << p.report;
            ++quoted;
        }
        if (std::regex_search(p.report, m, homers)) {
            EXPECT_EQ(std::stoi(m[1]), p.homeRuns) << p.report;
        }
    }
    // Without this floor, a change of wording that the pattern no longer matches would let the
    // test pass with nothing compared.
    EXPECT_GT(quoted, 300);
}

} // namespace
