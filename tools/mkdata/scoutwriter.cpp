/*
 * Turns the stock-player file into one short report a player. Each record is decoded into a Facts,
 * a Pick seeded from the player's code chooses among wordings, and hitterreport or pitcherreport
 * sorts the sentences into those that must appear and those that may. Report::text then joins them
 * within the view's limits. MakeScoutReports reads the records twice, because a pitcher's control
 * can be judged only after the whole league's walk rates are known. It also refuses repeated codes
 * and repeated texts before joining the reports with NULs, and WriteScoutReports wraps it with the
 * file reading and writing.
 */
#include "mkdata/scoutwriter.h"

#include "game/league/leaguedata.h"
#include "game/league/roster.h"
#include "game/league/statrecords.h"
#include "game/league/stock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace {

constexpr const char kTitle[] = "Scouting reports";
// Sixty outs are 20 innings. Both passes of MakeScoutReports test against this, so a pitcher too
// little used to help set the control limits is not judged by them either.
constexpr int kControlOuts = 60;

// Copies the w-th 4-byte word of a record. memcpy keeps the read legal at an odd address, and the
// value comes out in the host's byte order.
uint32_t word(const uint8_t *record, int w) {
    uint32_t v;
    std::memcpy(&v, record + 4 * w, 4);
    return v;
}
// Takes bits a to b of w, both included, with bit 0 the lowest: bits(w, 10, 11) is (w >> 10) & 3.
// The field must be narrower than 32 bits, since the mask is made by shifting 1 by the field's
// width.
uint32_t bits(uint32_t w, int a, int b) {
    return (w >> a) & ((1u << (b - a + 1)) - 1u);
}

// What a report is written from.
struct Facts {
    std::string surname;
    int position, bats, throwsLeft;
    int contact, power, speed, eye, fielding, arm; // 0..7
    int control, stuff, role;                      // pitchers
    int uniform;
    // Stays 0 after readfacts, because one record cannot tell where its pitcher stands;
    // MakeScoutReports fills it in from the league's limits.
    int controlClass; // 1 among the league's fewest walks a game, -1 among the most
    int games, atBats, hits, doubles, triples, homeRuns, rbi, walks, steals, caught, errors;
    int strikeoutsAtBat;
    int pitchGames, outs, earnedRuns, wins, losses, saves, strikeouts, walksAllowed, starts;
};

// Indexed directly by a position of 0 to 9. The sentences put "a" before these names, so a name
// beginning with a vowel would read wrongly.
const char *const kPositionNames[10] = {
    "catcher",       "pitcher",      "first baseman",  "second baseman", "shortstop",
    "third baseman", "left fielder", "center fielder", "right fielder",  "designated hitter"};

Facts readfacts(const uint8_t *record) {
    Facts f{};
    // The 32 name bytes may be filled to the end without a NUL, so one byte more is kept for the
    // terminator that strrchr and the string need.
    char name[33];
    std::memcpy(name, record, 32);
    name[32] = 0;
    // The surname is whatever follows the last space, so "A B C" gives "C"; a name with no space
    // is used whole.
    const char *space = std::strrchr(name, ' ');
    f.surname = space ? space + 1 : name;
    PlayerInfo info;
    STOCK_DecodeInfo(record, &info);
    f.position = INFO_Position(info);
    f.uniform = INFO_Uniform(info);
    f.bats = int(bits(info.words[1], 10, 11));
    f.throwsLeft = int(bits(info.words[1], 20, 20));
    f.contact = int(bits(info.words[2], 0, 2));
    f.power = int(bits(info.words[2], 3, 5));
    f.arm = int(bits(info.words[2], 7, 9));
    f.control = int(bits(info.words[2], 10, 12));
    f.fielding = int(bits(info.words[2], 13, 15));
    f.speed = int(bits(info.words[2], 16, 18));
    f.eye = int(bits(info.words[2], 19, 21));
    f.stuff = f.arm;
    // The role comes from the raw record, word 16, and not from the decoded info words that supply
    // the ratings above.
    f.role = int(bits(word(record, 16), 11, 12));
    BattingStatRecord b;
    PitchingStatRecord p;
    STOCK_DecodeBatting(record, &b);
    STOCK_DecodePitching(record, &p);
    f.games = int(STATS_BattingField(b, BAT_GAMES));
    f.atBats = int(STATS_BattingField(b, BAT_ATBATS));
    f.doubles = int(STATS_BattingField(b, BAT_DOUBLES));
    f.triples = int(STATS_BattingField(b, BAT_TRIPLES));
    f.homeRuns = int(STATS_BattingField(b, BAT_HOMERUNS));
    f.hits = int(STATS_TotalHits(b));
    f.rbi = int(STATS_BattingField(b, BAT_RBI));
    f.walks = int(STATS_BattingField(b, BAT_WALKS));
    f.steals = int(STATS_BattingField(b, BAT_STOLENBASES));
    f.caught = int(STATS_BattingField(b, BAT_CAUGHTSTEALING));
    f.errors = int(STATS_BattingField(b, BAT_ERRORS));
    f.strikeoutsAtBat = int(STATS_BattingField(b, BAT_STRIKEOUTS));
    f.pitchGames = int(STATS_PitchingField(p, PIT_GAMES));
    f.outs = int(STATS_PitchingField(p, PIT_OUTS));
    f.earnedRuns = int(STATS_PitchingField(p, PIT_RUNS));
    f.wins = int(STATS_PitchingField(p, PIT_WINS));
    f.losses = int(STATS_PitchingField(p, PIT_LOSSES));
    f.saves = int(STATS_PitchingField(p, PIT_SAVES));
    f.strikeouts = int(STATS_PitchingField(p, PIT_STRIKEOUTS));
    f.walksAllowed = int(STATS_PitchingField(p, PIT_WALKS));
    f.starts = int(STATS_PitchingField(p, PIT_QUALITYSTARTS));
    return f;
}

// A small generator of the writer's own, so each player's wording is chosen the same way on
// every run.
struct Pick {
    uint32_t state;
    // Steps the state, wrapping at 32 bits, and reduces its upper half to 0 .. n - 1. The upper
    // half is used because the low bits of such a generator repeat after very few steps. n must
    // not be 0.
    int below(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint32_t(n));
    }
    // N comes from the array itself, so an option can be added without touching a count. Doing so
    // still changes which wording existing players get.
    template <size_t N> const char *of(const char *const (&options)[N]) {
        return options[below(int(N))];
    }
};

// Declared apart from its definition because GCC accepts the attribute only on a declaration. With
// it the compiler checks the arguments against literal patterns; patterns picked at run time
// escape that check.
std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, so a result longer than 255 characters is cut there, still properly
// ended.
std::string format(const char *pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Works in whole thousandths and drops the rest: 2 hits in 3 at-bats give 666 and ".666", and 5 in
// 100 give ".050" thanks to the zero padding. No at-bats gives ".000".
std::string average(int hits, int atBats) {
    const int v = atBats ? hits * 1000 / atBats : 0;
    return v >= 1000 ? "1.000" : format(".%03d", v);
}

// Nine innings are 27 outs, and the factor of 100 keeps two decimals in whole numbers: 80 runs in
// 600 outs are 216000 / 600 = 360, printed "3.60". No outs gives "0.00" instead of a division by
// zero.
std::string era(int runs, int outs) {
    const int v = outs ? runs * 2700 / outs : 0; // hundredths
    return format("%d.%02d", v / 100, v % 100);
}

const char *handed(int bats) {
    return bats == 1 ? "left-handed" : bats == 2 ? "switch-hitting" : "right-handed";
}

// Sentences in the order they are kept when a report runs long: what a scout sees first
// (hands and position, the power, the speed or the control) ahead of the figures.
// The lines a text takes in the scouting view: 45 characters, cut at the last space within them.
int lines(const std::string &text) {
    size_t at = 0;
    int n = 0;
    while (at < text.size()) {
        size_t cut = text.size() - at < 45 ? text.size() - at : 45;
        if (text.size() - at >= 45) {
            // The search starts at the 45th character of this line and runs backwards, so it can
            // land on a space of an earlier line; the test against at rejects that. The space
            // itself is counted in the cut, so a space at offset 40 takes 41 characters. A word
            // filling the whole line is split at 45.
            const size_t space = text.rfind(' ', at + 44);
            cut = space != std::string::npos && space >= at ? space - at + 1 : 45;
        }
        at += cut;
        // Spaces left at the break are swallowed, so the next line starts on a word and trailing
        // spaces do not count as a line of their own.
        while (at < text.size() && text[at] == ' ')
            ++at;
        ++n;
    }
    return n;
}

// At most six sentences, and no more than the view's seven lines show: what a scout sees first
// always, the rest while it fits.
struct Report {
    // The order within may is its priority, as text() offers the sentences from first to last.
    std::vector<std::string> must, may;
    std::string text() const {
        std::string out;
        int sentences = 0;
        auto add = [&](const std::string &x, bool fit) {
            const std::string next = out + (out.empty() ? "" : " ") + x;
            // Only optional sentences are refused, yet the required ones count towards the six. A
            // hitter has at most four required sentences, which leaves room for two more. A
            // sentence that does not fit is passed over and later, shorter ones are still tried.
            if (fit && (sentences >= 6 || lines(next) > 7)) return;
            out = next;
            ++sentences;
        };
        for (const std::string &m : must)
            add(m, false);
        for (const std::string &m : may)
            add(m, true);
        return out;
    }
};

// Uses one draw from g whichever form is chosen.
std::string opening(const Facts &f, Pick &g, const char *what) {
    const char *throwsHand = f.throwsLeft ? "left" : "right";
    switch (g.below(3)) {
    case 0: return format("A %s %s who throws %s-handed.", handed(f.bats), what, throwsHand);
    case 1:
        return format("%s is a %s %s; he throws %s-handed.", f.surname.c_str(), handed(f.bats),
                      what, throwsHand);
    default:
        return format("Bats %s, throws %s: a %s.",
                      f.bats == 1   ? "left"
                      : f.bats == 2 ? "from both sides"
                                    : "right",
                      throwsHand, what);
    }
}

// Builds a hitter's sentences, drawing from g as it goes. An added or removed draw shifts the
// wording of everything chosen after it. The position is used as an index unchecked, so it must be
// within 0 .. 9.
Report hitterreport(const Facts &f, Pick &g) {
    Report r;
    const char *pos = kPositionNames[f.position];
    r.must.push_back(opening(f, g, pos));
    // Only the ends of the scale are mentioned: 6 and 7 here, 0 and 1 below, while 2 to 5 adds no
    // sentence. Speed is treated in the same way.
    if (f.power >= 6) {
        static const char *const kBig[] = {
            "%s has real power and drives the ball out to any part of the park.",
            "Big power: %s can change a game with one swing.",
            "%s is one of the strongest hitters in the league."};
        r.must.push_back(format(g.of(kBig), f.surname.c_str()));
    } else if (f.power <= 1) {
        static const char *const kNone[] = {
            "%s has little power and rarely drives the ball to the wall.",
            "There is not much power in the bat; %s slaps the ball and runs.",
            "A singles hitter with little power, %s seldom goes for extra bases."};
        r.must.push_back(format(g.of(kNone), f.surname.c_str()));
    }
    if (f.speed >= 6) {
        static const char *const kFast[] = {"%s is one of the fastest runners in the game.",
                                            "Blazing speed: %s takes the extra base every time.",
                                            "%s has top speed on the bases and in the field."};
        r.must.push_back(format(g.of(kFast), f.surname.c_str()));
    } else if (f.speed <= 1) {
        static const char *const kSlow[] = {
            "%s is a slow runner and a station-to-station player.",
            "Speed is not part of his game; %s is slow on the bases.",
            "A slow runner, %s is no threat to steal."};
        r.must.push_back(format(g.of(kSlow), f.surname.c_str()));
    }
    if (f.atBats >= 100) {
        // The options share one argument list, so each must take the average, the doubles and the
        // RBI in that order and with the same types; a mismatch would not be caught when
        // compiling.
        static const char *const kLine[] = {"Last season he batted %s with %d doubles and %d RBI.",
                                            "He hit %s last year, with %d doubles and %d RBI.",
                                            "His line last season: %s, %d doubles, %d RBI."};
        r.must.push_back(format(g.of(kLine), average(f.hits, f.atBats).c_str(), f.doubles, f.rbi));
    } else if (f.atBats > 0) {
        r.must.push_back(
            format("He saw little action last season: %d at-bats in %d games.", f.atBats, f.games));
    } else {
        r.must.push_back("He did not come to the plate last season.");
    }
    if (f.homeRuns >= 15) r.may.push_back(format("He hit %d home runs last season.", f.homeRuns));
    if (f.steals >= 15)
        r.may.push_back(format("He stole %d bases and was caught %d times.", f.steals, f.caught));
    if (f.eye >= 6 && f.walks >= 50)
        r.may.push_back(format("A patient hitter who drew %d walks.", f.walks));
    // Multiplying instead of dividing keeps the limits exact: in 300 at-bats, 29 strikeouts are
    // under a tenth and 76 are over a quarter. Anything from 30 to 75 gets no sentence.
    if (f.atBats >= 300 && f.strikeoutsAtBat * 10 < f.atBats)
        r.may.push_back(format("He puts the ball in play: %d strikeouts in %d at-bats.",
                               f.strikeoutsAtBat, f.atBats));
    else if (f.atBats >= 300 && f.strikeoutsAtBat * 4 > f.atBats)
        r.may.push_back(
            format("He swings and misses a lot: %d strikeouts last season.", f.strikeoutsAtBat));
    // Position 9 is the designated hitter, who gets no word on his glove. A top fielding rating
    // with 15 or more errors still falls through to the second sentence, so the figures outweigh
    // the rating.
    if (f.position != 9) {
        if (f.fielding >= 7 && f.errors <= 8)
            r.may.push_back(format("A fine defensive %s with sure hands.", pos));
        else if (f.errors >= 15)
            r.may.push_back(format("His glove is a worry: %d errors last season.", f.errors));
    }
    return r;
}

Report pitcherreport(const Facts &f, Pick &g) {
    Report r;
    // Roles other than 2 and 3 read as a starting pitcher.
    const char *role = f.role == 3 ? "closer" : f.role == 2 ? "reliever" : "starting pitcher";
    const char *hand = f.throwsLeft ? "left" : "right";
    switch (g.below(3)) {
    case 0: r.must.push_back(format("A %s-handed %s.", hand, role)); break;
    case 1: r.must.push_back(format("%s is a %s-handed %s.", f.surname.c_str(), hand, role)); break;
    default:
        r.must.push_back(format("%s-hander %s works as a %s.", f.throwsLeft ? "Left" : "Right",
                                f.surname.c_str(), role));
        break;
    }
    // Rests on the walks actually allowed, through controlClass, and not on the control rating in
    // the record.
    if (f.controlClass > 0) {
        static const char *const kFine[] = {"%s has pinpoint control and lives on the corners.",
                                            "Excellent control: %s rarely misses his spot.",
                                            "%s throws strikes and hardly ever walks a batter."};
        r.must.push_back(format(g.of(kFine), f.surname.c_str()));
    } else if (f.controlClass < 0) {
        static const char *const kWild[] = {"%s has poor control and falls behind in the count.",
                                            "Control is his problem: %s walks too many.",
                                            "%s is wild and struggles to find the strike zone."};
        r.must.push_back(format(g.of(kWild), f.surname.c_str()));
    }
    // Ten innings are needed before an ERA is quoted. The test also guarantees that the division
    // by outs below is never by zero.
    if (f.outs >= 30) {
        r.must.push_back(format("Last season: %d-%d with a %s ERA in %d games.", f.wins, f.losses,
                                era(f.earnedRuns, f.outs).c_str(), f.pitchGames));
        // The same hundredths that era() prints, so the verdict agrees with the quoted figure:
        // below 330 means an ERA under 3.30, above 500 one over 5.00. Both verdicts need 150 outs,
        // or 50 innings.
        const int hundredths = f.earnedRuns * 2700 / f.outs;
        if (f.outs >= 150 && hundredths < 330) {
            static const char *const kGood[] = {"Few pitchers were harder to score on.",
                                                "Batters did little against him.",
                                                "He kept runs off the board all year."};
            r.may.push_back(g.of(kGood));
        } else if (f.outs >= 150 && hundredths > 500) {
            static const char *const kBad[] = {"He was hit hard last season.",
                                               "Batters teed off on him too often.",
                                               "Too many of his pitches caught the plate."};
            r.may.push_back(g.of(kBad));
        }
        // Compares strikeouts per nine innings, strikeouts * 27 / outs, with 9 and 5 without
        // dividing. Over 600 outs, 200 strikeouts give 5400 against 5400 and count as many; 100
        // give 2700 against 3000 and count as few.
        if (f.strikeouts * 27 >= 9 * f.outs)
            r.may.push_back(
                format("A strikeout pitcher: %d in %d innings.", f.strikeouts, f.outs / 3));
        else if (f.strikeouts * 27 <= 5 * f.outs)
            r.may.push_back(format("He pitches to contact, with %d strikeouts in %d innings.",
                                   f.strikeouts, f.outs / 3));
        if (f.outs >= 660) r.may.push_back(format("A workhorse: %d innings.", f.outs / 3));
    } else if (f.pitchGames > 0) {
        r.must.push_back(format("He pitched in only %d games last season.", f.pitchGames));
    } else {
        r.must.push_back("He did not pitch last season.");
    }
    if (f.saves >= 10) r.may.push_back(format("He saved %d games.", f.saves));
    if (f.fielding >= 7) r.may.push_back("He fields his position well.");
    return r;
}

} // namespace

std::vector<uint8_t> MakeScoutReports(const std::vector<uint8_t> &players, std::string &error) {
    // Every later read relies on this size to stay within the buffer. An unreadable input file
    // also ends here, because it arrives as an empty vector.
    if (players.size() != size_t(kStockFileSize)) {
        error = "the stock-player file is not 165,000 bytes";
        return {};
    }
    // A pitcher's control is judged by his walks: among the pitchers of at least 20 innings, the
    // sixth with the fewest walks an out have fine control, the sixth with the most poor.
    std::vector<double> rates;
    for (int id = 0; id < kStockPlayers; ++id) {
        const Facts f = readfacts(players.data() + size_t(id) * kStockRecordSize);
        if (f.position == POS_PITCHER && f.outs >= kControlOuts)
            rates.push_back(double(f.walksAllowed) / f.outs);
    }
    std::sort(rates.begin(), rates.end());
    // With 60 rates, sixth is 10 and the limits are rates[10] and rates[49]; the strict
    // comparisons below then leave at most ten pitchers on each side, and one who equals a limit
    // is average. With no rates, -1 and 1e9 are limits that no rate can pass.
    const size_t sixth = rates.size() / 6;
    const double fine = rates.empty() ? -1 : rates[sixth];
    const double poor = rates.empty() ? 1e9 : rates[rates.size() - 1 - sixth];
    std::vector<std::string> reports(size_t(kStockPlayers) + 1);
    std::set<std::string> seen;
    for (int id = 0; id < kStockPlayers; ++id) {
        const uint8_t *record = players.data() + size_t(id) * kStockRecordSize;
        const int code = int(bits(word(record, 40), 16, 31));
        // A filled slot means the code is taken, which works because a report is never empty. As
        // there are as many players as codes, passing this test for every record also means that
        // every slot gets filled.
        if (code < 1 || code > kStockPlayers || !reports[size_t(code)].empty()) {
            error = format("player %d has code %d, outside 1..825 or taken", id, code);
            return {};
        }
        Facts f = readfacts(record);
        if (f.position == POS_PITCHER && f.outs >= kControlOuts) {
            const double rate = double(f.walksAllowed) / f.outs;
            f.controlClass = rate < fine ? 1 : rate > poor ? -1 : 0;
        }
        // Seeding from the code ties the first wording to the player and not to his place in the
        // file. The odd multiplier spreads neighbouring codes apart while keeping their seeds
        // distinct.
        Pick g{uint32_t(code) * 2654435761u};
        Report r = f.position == POS_PITCHER ? pitcherreport(f, g) : hitterreport(f, g);
        std::string text = r.text();
        // Two players alike in every way the report says still read differently.
        for (int tries = 0; seen.count(text) && tries < 8; ++tries) {
            r.may.clear();
            // Each retry starts from the state the first report left behind, moved by a different
            // amount, so the eight attempts do not repeat one sequence.
            Pick again{g.state + uint32_t(tries) * 7919u};
            r = f.position == POS_PITCHER ? pitcherreport(f, again) : hitterreport(f, again);
            // From the third retry on, his uniform number goes ahead of the other optional
            // sentences, where it has the best chance of being kept.
            if (tries >= 2) r.may.insert(r.may.begin(), format("He wears number %d.", f.uniform));
            text = r.text();
        }
        if (seen.count(text)) {
            error = format("player %d's report is another's", id);
            return {};
        }
        seen.insert(text);
        reports[size_t(code)] = text;
    }
    // The title's own terminator is left off; otherwise it would be the first NUL in the file and
    // every report would be found one number too early.
    std::vector<uint8_t> out(kTitle, kTitle + sizeof kTitle - 1);
    for (int n = 1; n <= kStockPlayers; ++n) {
        out.push_back(0);
        out.insert(out.end(), reports[size_t(n)].begin(), reports[size_t(n)].end());
    }
    return out;
}

std::string WriteScoutReports(const std::string &dataDir, const std::string &frontendDir) {
    std::ifstream in(dataDir + "/zplayers.att", std::ios::binary);
    const std::vector<uint8_t> players((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    const std::vector<uint8_t> file = MakeScoutReports(players, error);
    // A successful result holds at least the title, so an empty one can only mean failure, and
    // nothing is opened for writing.
    if (file.empty()) return error;
    std::ofstream out(frontendDir + "/" + kScoutReportFile, std::ios::binary);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return out ? "" : "cannot write " + frontendDir + "/" + kScoutReportFile;
}
