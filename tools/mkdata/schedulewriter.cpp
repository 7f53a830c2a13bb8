#include "mkdata/schedulewriter.h"

#include "mkdata/archivewriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "game/league/schedule.h"
#include "lib/sys/bytes.h"

namespace {

constexpr int kClubs = 30;
constexpr int kBye = -1;

struct Pairing {
    int a, b;
};
using Round = std::vector<Pairing>;

// Circle-method round-robin over the given clubs (a bye added when their number is odd): each
// round pairs every club once; the club paired with the bye is reported as (club, kBye).
std::vector<Round> RoundRobin(std::vector<int> clubs) {
    if (clubs.size() % 2) clubs.push_back(kBye);
    const size_t n = clubs.size();
    std::vector<Round> rounds;
    for (size_t r = 0; r + 1 < n; r++) {
        Round round;
        for (size_t i = 0; i < n / 2; i++) {
            int a = clubs[i], b = clubs[n - 1 - i];
            if (a == kBye) std::swap(a, b);
            round.push_back({a, b});
        }
        rounds.push_back(round);
        std::rotate(clubs.begin() + 1, clubs.end() - 1, clubs.end());
    }
    return rounds;
}

// The rounds of a round-robin inside each group of groupSize clubs (the leagues, or the
// divisions) played side by side; group g's bye meets group g + half's, across the leagues.
std::vector<Round> Cycle(std::mt19937 &rng, int groupSize) {
    const int groups = kClubs / groupSize;
    auto each = std::vector<std::vector<Round>>(static_cast<size_t>(groups));
    for (int g = 0; g < groups; g++) {
        std::vector<int> clubs;
        for (int t = 0; t < groupSize; t++)
            clubs.push_back(groupSize * g + t);
        std::shuffle(clubs.begin(), clubs.end(), rng);
        each[size_t(g)] = RoundRobin(clubs);
    }
    std::vector<Round> rounds;
    for (size_t r = 0; r < each[0].size(); r++) {
        Round round;
        std::vector<int> byes(size_t(groups), kBye);
        for (int g = 0; g < groups; g++)
            for (const Pairing &p : each[size_t(g)][r]) {
                if (p.b == kBye)
                    byes[size_t(g)] = p.a;
                else
                    round.push_back(p);
            }
        for (int g = 0; g < groups / 2; g++)
            round.push_back({byes[size_t(g)], byes[size_t(g + groups / 2)]});
        rounds.push_back(round);
    }
    return rounds;
}

struct Series {
    int home, away, length;
};

} // namespace

ScheduleDays MakeSchedule(int lengthIndex) {
    const SeasonLength &season = kSeasonLengthTable[lengthIndex];
    std::mt19937 rng(0x5C4ED00u + uint32_t(lengthIndex));
    // Three league cycles and two division cycles, in the order a season mixes them.
    std::vector<Round> rounds;
    for (int part = 0; part < 5; part++) {
        std::vector<Round> cycle = Cycle(rng, part % 2 ? 5 : 15);
        rounds.insert(rounds.end(), cycle.begin(), cycle.end());
    }
    const int games = season.gamesPerTeam;
    const int roundCount = (games + 2) / 3;
    const int twos = 3 * roundCount - games; // rounds of two-game series, the rest three
    rounds.resize(size_t(roundCount));

    // Who hosts each series: the club with fewer home games so far, the one whose last series
    // was away on a tie, so home stands stay short.
    std::vector<std::vector<Series>> plan(rounds.size());
    int homeGames[kClubs] = {}, lastHome[kClubs] = {};
    for (size_t r = 0; r < rounds.size(); r++) {
        const int length = int(r) >= roundCount - twos ? 2 : 3;
        for (const Pairing &p : rounds[r]) {
            int home = p.a, away = p.b;
            const auto key = [&](int t) { return std::make_pair(homeGames[t], lastHome[t]); };
            if (key(away) < key(home) || (key(away) == key(home) && (rng() & 1)))
                std::swap(home, away);
            homeGames[home] += length;
            lastHome[home] = 1;
            lastHome[away] = 0;
            plan[r].push_back({home, away, length});
        }
    }
    // Every club then hosts half of its games as near as the series lengths allow: a series
    // changes hosts whenever that brings its two clubs nearer half.
    const int half = games / 2;
    for (int pass = 0; pass < 200; pass++) {
        bool changed = false;
        for (auto &round : plan)
            for (Series &s : round) {
                const int h = homeGames[s.home], a = homeGames[s.away];
                const int before = std::abs(h - half) + std::abs(a - half);
                const int after = std::abs(h - s.length - half) + std::abs(a + s.length - half);
                if (after < before) {
                    homeGames[s.home] -= s.length;
                    homeGames[s.away] += s.length;
                    std::swap(s.home, s.away);
                    changed = true;
                }
            }
        if (!changed) break;
    }

    // Days: the rounds back to back, the all-star game on a day of its own between two off days
    // a little past the middle, the other off days spread evenly between rounds.
    const int offDays = season.days - games - 1;
    const int breakOffs = offDays >= 2 ? 2 : offDays;
    const int spread = offDays - breakOffs;
    int allStarAfter = 0, played = 0;
    for (size_t r = 0; r < plan.size(); r++) {
        played += plan[r][0].length;
        if (played * 100 >= games * 55) {
            allStarAfter = int(r);
            break;
        }
    }
    ScheduleDays days;
    auto offDay = [&] { days.push_back({}); };
    int spreadDone = 0;
    for (size_t r = 0; r < plan.size(); r++) {
        for (int d = 0; d < plan[r][0].length; d++) {
            std::vector<ScheduleGame> day;
            for (const Series &s : plan[r])
                day.push_back({s.home, s.away, false, s.home >= 15 ? 1 : 0});
            days.push_back(day);
        }
        if (int(r) == allStarAfter) {
            if (breakOffs > 0) offDay();
            days.push_back({{30, 31, true, 0}});
            if (breakOffs > 1) offDay();
        }
        // Off day k of the spread goes after round (k + 1) x rounds / (spread + 1).
        while (spreadDone < spread &&
               int(r) + 1 >= (spreadDone + 1) * int(plan.size()) / (spread + 1) &&
               int(r) + 1 < int(plan.size()))
            offDay(), spreadDone++;
    }
    while (int(days.size()) < season.days)
        offDay();
    return days;
}

std::vector<uint8_t> ScheduleImage(const ScheduleDays &days) {
    std::vector<uint8_t> image(days.size() * kScheduleDayBytes, 0);
    for (size_t d = 0; d < days.size(); d++)
        for (int k = 0; k < kDayGames; k++) {
            uint8_t *p = image.data() + d * kScheduleDayBytes + size_t(k) * kScheduleEntryBytes;
            if (k >= int(days[d].size())) {
                putle32(p, 0xFFFFFFFFu); // empty: team A slot -1
                continue;
            }
            const ScheduleGame &g = days[d][size_t(k)];
            putle32(p, uint32_t(g.home));
            putle32(p + 4, uint32_t(g.away));
            putle32(p + 16, uint32_t(g.league));
            putle32(p + 20, g.allStar ? 1 : 0);
        }
    return image;
}

ScheduleDays ReadScheduleImage(const std::vector<uint8_t> &image) {
    ScheduleDays days(image.size() / kScheduleDayBytes);
    for (size_t d = 0; d < days.size(); d++)
        for (int k = 0; k < kDayGames; k++) {
            const uint8_t *p =
                image.data() + d * kScheduleDayBytes + size_t(k) * kScheduleEntryBytes;
            const int32_t a = int32_t(getle32(p));
            if (a < 0) continue;
            days[d].push_back(
                {a, int32_t(getle32(p + 4)), (getle32(p + 20) & 1) != 0, int(getle32(p + 16) & 1)});
        }
    return days;
}

std::string CheckSchedule(const ScheduleDays &days, int lengthIndex) {
    const SeasonLength &season = kSeasonLengthTable[lengthIndex];
    char why[200];
    const std::vector<uint8_t> image = ScheduleImage(days);
    if (!SEASON_CheckSchedule(image.data(), image.size(), lengthIndex, why, sizeof why)) return why;
    int games[kClubs] = {}, home[kClubs] = {}, allStars = 0;
    for (size_t d = 0; d < days.size(); d++) {
        bool busy[32] = {};
        if (days[d].size() > size_t(kDayGames)) return "a day holds more than 15 games";
        for (const ScheduleGame &g : days[d]) {
            if (g.allStar) {
                allStars++;
                if (days[d].size() != 1) return "the all-star game shares its day";
                if (g.home != 30 || g.away != 31) return "the all-star game is not 30 against 31";
                continue;
            }
            if (g.home < 0 || g.home >= kClubs || g.away < 0 || g.away >= kClubs ||
                g.home == g.away)
                return "a game names a club outside 0 .. 29";
            if (busy[g.home] || busy[g.away]) {
                std::snprintf(why, sizeof why, "day %zu has a club twice", d);
                return why;
            }
            if (g.league != (g.home >= 15 ? 1 : 0)) return "a game's league is not its home club's";
            busy[g.home] = busy[g.away] = true;
            games[g.home]++;
            games[g.away]++;
            home[g.home]++;
        }
    }
    if (allStars != 1) return "not exactly one all-star game";
    for (int t = 0; t < kClubs; t++) {
        if (games[t] != season.gamesPerTeam) {
            std::snprintf(why, sizeof why, "club %d plays %d games, not %d", t, games[t],
                          season.gamesPerTeam);
            return why;
        }
        if (std::abs(2 * home[t] - games[t]) > 6) {
            std::snprintf(why, sizeof why, "club %d plays %d of %d games at home", t, home[t],
                          games[t]);
            return why;
        }
    }
    return "";
}

std::string WriteSchedules(const std::string &dir) {
    for (int i = 0; i < kSeasonLengths; i++) {
        const ScheduleDays days = MakeSchedule(i);
        std::string error = CheckSchedule(days, i);
        const std::string path = dir + "/" + kSeasonLengthTable[i].file;
        if (!error.empty()) return path + ": " + error;
        if (!writedatafile(path, ScheduleImage(days), DataKind::raw, error))
            return path + ": " + error;
    }
    return "";
}
