/*
 * Checks that a league block, a lineup card or a set of options keeps to its ranges and names only
 * known players and teams, without changing any of it. Each entry point makes a Verdict and passes
 * its conditions through it; checking goes on after a fault, but the first reason is kept. The
 * answer is 1 or 0, and the caller's text buffer is written only on failure. The order matters for
 * a whole block: the created players come first and the backed-up options last, under a verdict of
 * their own.
 */
#include "game/league/leaguecheck.h"

#include "game/league/playoff.h"
#include "game/league/schedule.h"
#include "game/league/series.h"
#include "game/league/stock.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Records the first fault; every check after it still runs but keeps the first reason.
struct Verdict {
    char *why;
    size_t whysize;
    bool ok = true;

    // Returns the condition itself even after an earlier fault, so a caller can guard an array
    // index with it. An index of 0 or more is added to the reason, as in "on team 4". A null or
    // zero-sized buffer gets no reason, but the fault still counts.
    bool operator()(bool condition, const char *what, int index = -1) {
        if (condition || !ok) return condition;
        ok = false;
        if (why && whysize) {
            if (index >= 0)
                std::snprintf(why, whysize, "%s %d", what, index);
            else
                std::snprintf(why, whysize, "%s", what);
        }
        return false;
    }
};

bool IsCreatedId(int32_t id) {
    return id >= kFirstCreatedId && id < kFirstCreatedId + kMaxCreated;
}

// -1, a stock player, or a created player the block lists.
bool KnownOrNone(const LeagueData &d, int32_t id) {
    if (id == -1 || (id >= 0 && id < kStockPlayers)) return true;
    if (!IsCreatedId(id)) return false;
    for (int32_t k = 0; k < kMaxCreated; ++k)
        if (d.createdIds[k] == id) return true;
    return false;
}

// teams is a count, so the highest number accepted is teams - 1.
bool TeamOrNone(int team, int teams) {
    return team >= -1 && team < teams;
}

void CheckCard(Verdict &v, const LeagueData &d, const LineupCard &c, int row) {
    for (int i = 0; i < kCardOrder; ++i)
        v(KnownOrNone(d, c.entries[i]), "a card naming an unknown player in row", row);
    // Nine codes from ten possible values with none repeated, so a valid order leaves out exactly
    // one of 0 to 9.
    bool seen[10] = {};
    for (int i = kCardOrder; i < kCardOrder + 9; ++i) {
        const int code = c.entries[i];
        // The skip is needed: a code outside 0 to 9 would index past the end of seen.
        if (!v(code >= 0 && code <= 9, "a card's batting order outside 0..9 in row", row)) continue;
        v(!seen[code], "a card's batting order naming a position twice in row", row);
        seen[code] = true;
    }
    for (int i = kCardRotation; i < kCardRotation + 4; ++i)
        v(KnownOrNone(d, c.entries[i]), "a card's rotation naming an unknown player in row", row);
    v(c.entries[kCardRotationCount] >= 0 && c.entries[kCardRotationCount] <= 4,
      "a card's rotation count outside 0..4 in row", row);
}

// The reason names the record and not the field, so both checks report the same text.
void CheckSeries(Verdict &v, const SeriesRecord &r, const char *what) {
    v(SERIES_IsValid(&r) != 0, what);
    v(SERIES_Team1(&r) < kTeams && SERIES_Team2(&r) < kTeams, what);
}

void CheckPlayoff(Verdict &v, const PlayoffRecord &r, const char *what) {
    for (uint32_t w : r.games)
        v(PGW_TeamA(w) >= -1 && PGW_TeamB(w) >= -1, what);
    for (int s = 0; s < kPlayoffSeeds; ++s)
        v(TeamOrNone(r.seedTeams[s], kTeams) && TeamOrNone(r.userTeams[s], kTeams), what);
    // -1 is accepted besides 0 to kPlayoffWords - 1.
    v(r.current >= -1 && r.current < kPlayoffWords, what);
    v(TeamOrNone(r.champion, kTeams), what);
    v(BITS(r.flags, 17, 19) <= 3, what); // format
}

void CheckSeason(Verdict &v, const SeasonData &s) {
    // The first counter is the season's length. The two day counters may equal it, one past the
    // last day's index, but not exceed it.
    const int days = s.counters[0];
    v(days <= kSeasonDays, "a season longer than its table");
    v(s.counters[2] <= days && s.counters[3] <= days, "a season day past the season");
    // Walks the whole table and not just the season's length, so days past the end must also hold
    // empty slots or valid games.
    for (int day = 0; day < kSeasonDays; ++day)
        for (uint32_t w : s.days[day]) {
            const int a = GW_TeamA(w);
            if (a < 0) continue; // an empty slot
            // The flag widens the range to take in the all-star teams; a game without it that
            // names one of them fails.
            const int teams = (w & GW_ALLSTAR) ? kAllStarTeam1 + 1 : kLeagueTeams;
            v(a < teams && GW_TeamB(w) >= 0 && GW_TeamB(w) < teams,
              "a season game naming an unknown team on day", day);
        }
    for (int8_t t : s.managed)
        v(TeamOrNone(t, kLeagueTeams), "a managed team outside the league");
    for (int league = 0; league < 2; ++league) {
        v(TeamOrNone(s.champion[league], kLeagueTeams), "a champion outside the league");
        for (int8_t t : s.tieBreak[league].teams)
            v(TeamOrNone(t, kLeagueTeams), "a tie-break naming a team outside the league");
    }
    // This slot and the game day below must stay strictly under their table sizes, unlike the day
    // counters above, which may equal the length.
    v(BITS(s.state, 0, 3) < kDayGames, "a season game slot past the day");
    v(BITS(s.options, 23, 30) < kSeasonDays, "a season game day past the table");
    CheckSeries(v, s.series, "a season's series record that does not hold");
    CheckPlayoff(v, s.playoff, "a season's playoff record that does not hold");
}

} // namespace

// A single card has no row of its own, so its reasons end in row 0. A created player counts as
// known if the given league lists him.
int LINEUP_CheckCard(const LeagueData &league, const LineupCard &card, char *why, size_t whysize) {
    Verdict v{why, whysize};
    CheckCard(v, league, card, 0);
    return v.ok ? 1 : 0;
}

int OPTIONS_Check(const GameOptions &o, char *why, size_t whysize) {
    Verdict v{why, whysize};
    v(o.leagueKind <= uint8_t(LeagueKind::Series), "options: a league kind past 3");
    v(o.gameMode <= uint8_t(GameMode::Practice), "options: a game mode past 7");
    // A game has 2n + 1 innings and the line score holds 25.
    v(o.innings <= 12 && o.inningsKept <= 12, "options: more innings than a line score holds");
    for (uint32_t volume : {o.musicVolume, o.crowdVolume, o.effectsVolume, o.speechVolume})
        v(volume <= kVolumeFull, "options: a volume above full");
    v(o.skyTime <= uint8_t(SkyTime::OvercastAfternoon), "options: a sky past 3");
    v(o.derbyBatters <= 5, "options: more than five derby batters");
    v(o.gameCounter <= 4, "options: a game counter past 4");
    return v.ok ? 1 : 0;
}

int LEAGUE_CheckData(const LeagueData &d, char *why, size_t whysize) {
    Verdict v{why, whysize};
    // The created list first: the rosters are checked against it.
    bool ended = false;
    for (int32_t k = 0; k < kMaxCreated; ++k) {
        const int32_t id = d.createdIds[k];
        if (id < 0) {
            v(id == -1, "a created entry that is neither -1 nor an id", k);
            ended = true;
            continue;
        }
        // The list must be packed: once a negative entry has been met, each later id fails.
        v(!ended, "a created player after the end of the list", k);
        v(IsCreatedId(id), "a created player outside the created ids", k);
        // Looking back is enough, as each pair is compared when its later entry is reached.
        for (int32_t j = 0; j < k; ++j)
            v(d.createdIds[j] != id, "a created player listed twice", k);
        // The zero byte must lie inside the array, or reading the name as a string would run past
        // it.
        v(std::memchr(d.createdNames[k], 0, sizeof d.createdNames[k]) != nullptr,
          "a created name without its end", k);
    }
    for (int t = 0; t < kTeams; ++t)
        for (int16_t id : d.teams[t].slots)
            v(KnownOrNone(d, id), "a roster naming an unknown player on team", t);
    for (int row = 0; row < kCardTeams; ++row)
        CheckCard(v, d, d.cards[row], row);
    CheckSeason(v, d.season);
    CheckSeries(v, d.standaloneSeries, "the series record does not hold");
    CheckPlayoff(v, d.standalonePlayoff, "the playoff record does not hold");
    // Run only while nothing has failed: OPTIONS_Check starts a fresh verdict and would write its
    // own reason over the first one.
    if (v.ok && !OPTIONS_Check(d.optionsBackup, why, whysize)) v.ok = false;
    return v.ok ? 1 : 0;
}
