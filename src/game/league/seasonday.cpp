/*
 * Carries a season from game to game over the shared season block. Playing a game stores its day
 * and slot in the options and state words, and recording it finds the game word again through
 * those two fields, so a result must be recorded before another game is selected. Recorded league
 * games change the standings, on which the clinch test, the tie-break draw and the best-team
 * choice rest. Advancing past the last day looks for ties, may append days to the table, and
 * otherwise sets up the playoffs. A postseason bit in the state word sends results to the series
 * or playoff code instead.
 */
#include "game/league/seasonday.h"

#include <cstring>
#include <initializer_list>

#include "game/league/allstar.h"
#include "game/league/gameday.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/roster.h"
#include "game/league/schedule.h"
#include "game/league/series.h"
#include "game/league/stats.h"
#include "lib/sys/fixmath.h"

namespace {

SeasonData &Season() {
    return *SEASON_GetData();
}

// Below this value the tie state counts the division games added, 0 to 3. A wild-card game lifts
// it to 65, which differs from this value and so brings the league back for another look.
constexpr uint8_t kSettled = 64;

int GameDay() {
    return int((Season().options >> 23) & 0xFF);
}
int GameSlot() {
    return int(Season().state & 15);
}
// The remainders keep the access inside the table, since the eight-bit day field can hold up to
// 255 and the four-bit slot field up to 15.
uint32_t &GameWord() {
    return Season().days[GameDay() % kSeasonDays][GameSlot() % kDayGames];
}

// The designated-hitter option: a signed 2-bit field.
int SeasonDh() {
    // The stored values 0 and 1 stand as they are; 2 reads as -2 and 3 as -1.
    const int v = int((Season().options >> 17) & 3);
    return v >= 2 ? v - 4 : v;
}

// Tied games do not count: 90 wins and 70 losses give 20 whatever the number of games. The index
// is not checked, so it must be a league team.
int Margin(int team) {
    const StandingsEntry &e = Season().standings[team];
    return int(e.wins) - int(e.losses);
}

void StoreChampion(int league, int team) {
    Season().champion[league] = int8_t(team);
}

} // namespace

// ---- playing a day --------------------------------------------------------------------------

void SEASON_PlayDay(int day, int slot, int keepCards) {
    SeasonData &s = Season();
    // A series keeps its own count of games, so day and slot play no part here and are not
    // checked.
    if (SEASON_InSeriesPostseason()) {
        SERIES_PlayNextGame(&s.series);
        return;
    }
    if (day < 0 || day >= kSeasonDays || slot < 0 || slot >= kDayGames) return;
    // The selection comes before the set-up because SEASON_AfterGame takes no arguments and finds
    // this game's word through it.
    SEASON_SelectGame(day, slot);
    uint32_t &w = s.days[day][slot];
    int a = GW_TeamA(w), b = GW_TeamB(w);
    // An empty slot gives team A -1, which would index before the cards; team 34 stands in for it
    // and for higher numbers.
    if (a < 0 || a > 34) a = 34;
    if (b < 0 || b > 34) b = 34;

    const bool allStar = (w & GW_ALLSTAR) != 0;
    LineupCard held[2];
    if (allStar) {
        a = kAllStarTeam0;
        b = kAllStarTeam1;
        // w refers to the stored word, so the all-star teams replace the scheduled ones in the
        // season itself, and SEASON_AfterGame reads them from there. The mask clears the two
        // seven-bit team fields and leaves flags and runs.
        w = (w & ~0x3FFFu) | GW_Make(a, b, 0, 0, 0);
        gGameOptions.gameMode = uint8_t(GameMode::AllStar);
        for (int team : {kAllStarTeam0, kAllStarTeam1}) {
            int32_t ids[25];
            ALLSTAR_PickRoster(ids, team);
            ROSTER_SetAllStarTeam(ids, team);
        }
    } else {
        gGameOptions.gameMode = uint8_t(GameMode::Season);
        // The day's variation of the cards of the teams no person manages, made by the set-up
        // on the cards it picks.
        LINEUP_VaryAtSetup(SEASON_IsManaged(a) ? -1 : a, SEASON_IsManaged(b) ? -1 : b);
        // The copies must be taken before the set-up, which picks the cards, and go back after it,
        // so that this game's picks do not stay in the league data. Teams from kCardTeams up use
        // card 34. With keepCards set nothing is put back.
        if (!keepCards) {
            held[0] = gLeague.cards[a < kCardTeams ? a : 34];
            held[1] = gLeague.cards[b < kCardTeams ? b : 34];
        } else {
            LINEUP_PickCardsByHand(a, b);
        }
    }
    LEAGUE_GameServices().gameSetup(a, b, -1, SeasonDh(), SEASON_InningsPerGame(),
                                    int((s.options >> 9) & 15), -1);
    // -1 asks for no variation; clearing both sides keeps this game's request from reaching a
    // later set-up.
    LINEUP_VaryAtSetup(-1, -1);
    if (!allStar && !keepCards) {
        gLeague.cards[a < kCardTeams ? a : 34] = held[0];
        gLeague.cards[b < kCardTeams ? b : 34] = held[1];
    }
    // Side 0 is the home team. Pad 0 moves to the visitors only when B is managed and A is not.
    if (!SEASON_IsManaged(a) && SEASON_IsManaged(b)) GAME_SetPadSide(0, 1);
}

void SEASON_SelectGame(int day, int slot) {
    // A day or slot out of range leaves the earlier selection in force. The masks below keep the
    // set-up options and the postseason bits, which share these words.
    if (day < 0 || day >= kSeasonDays || slot < 0 || slot >= kDayGames) return;
    SeasonData &s = Season();
    s.options = (s.options & ~(0xFFu << 23)) | (uint32_t(day) << 23);
    s.state = (s.state & ~15u) | uint32_t(slot);
}

void SEASON_CommitBoxStats() {
    for (int side = 0; side < 2; side++) {
        STATS_StoreSeasonRecords(side);
        LINEUP_StoreCarryOver(side);
    }
}

int SEASON_AfterGame() {
    SeasonData &s = Season();
    // Either postseason bit returns before this function touches the game word or the standings.
    // In the regular season it must run once per game: the standings are running sums, and a
    // second call would count the game again.
    if (SEASON_InSeriesPostseason()) return SERIES_RecordGame(&s.series);
    if (SEASON_PlayoffsSetUp()) {
        PLAYOFF_AdvanceSeries(&s.playoff);
        return 0;
    }
    GameResult result;
    LEAGUE_GameServices().gameResult(&result);
    uint32_t &w = GameWord();
    const int a = GW_TeamA(w), b = GW_TeamB(w);
    for (int team : {a, b})
        if (team >= 0 && team < kCardTeams) LINEUP_AdvanceRotation(team);
    // The word has seven bits for each side's runs, and the standings take the same reduced
    // figure: 130 runs would count as 2 in both.
    const int runsA = result.runs[0] & 0x7F, runsB = result.runs[1] & 0x7F;
    w = (w & ~((0x7Fu << 18) | (0x7Fu << 25))) | GW_PLAYED | (uint32_t(runsA) << 18) |
        (uint32_t(runsB) << 25);
    const int league = GW_League(w);
    int answer = 0;
    // A game with a team outside the league keeps its score in the game word but changes no season
    // records, standings or champion.
    if (a >= 0 && a < kLeagueTeams && b >= 0 && b < kLeagueTeams) {
        SEASON_CommitBoxStats();
        const int runs[2] = {runsA, runsB}, teams[2] = {a, b};
        for (int side = 0; side < 2; side++) {
            StandingsEntry &e = s.standings[teams[side]];
            const int own = runs[side], other = runs[1 - side];
            e.runsScored = uint16_t(e.runsScored + own);
            e.runsAllowed = uint16_t(e.runsAllowed + other);
            // A tie adds a game but neither a win nor a loss, and it ends the streak as a defeat
            // does.
            if (own > other) {
                e.wins++;
                e.streak++;
            } else {
                e.streak = 0;
            }
            if (own < other) e.losses++;
            e.games++;
        }
        // Only the ties of league 0 are played again.
        if (runsA == runsB && league == 0) SEASON_AddTieBreakGame(a, b);
        // A stored champion is not tested again, so a clinch is answered once, as 3 for league 0
        // or 4 for league 1. The test needs this game already counted in the standings.
        if (s.champion[league] < 0) {
            const int champion = SEASON_CheckClinch(league);
            if (champion >= 0) {
                StoreChampion(league, champion);
                answer = 3 + league;
            }
        }
    }
    OPTIONS_Backup();
    return answer;
}

// Compares each team's margin if it lost all its remaining games with every rival's margin if that
// rival won all of his. Divisions play no part, and games the rivals still have against each other
// are not considered.
int SEASON_CheckClinch(int league) {
    const int first = league ? 15 : 0;
    const int games = SEASON_GetGamesPerTeam();
    int worst[15], best[15];
    for (int i = 0; i < 15; i++) {
        const StandingsEntry &e = Season().standings[first + i];
        const int margin = int(e.wins) - int(e.losses), left = games - int(e.games);
        worst[i] = margin - left;
        best[i] = margin + left;
    }
    // With 162 games, a team at 95-60 has margin 35 and 7 left, so its worst is 28. A rival at
    // 85-70 can reach 22 and is beaten; one at 88-66 can reach 30 and is not. Equality is not
    // enough, so a shared lead after the last game gives -1.
    for (int i = 0; i < 15; i++) {
        bool ahead = true;
        for (int j = 0; j < 15 && ahead; j++)
            if (j != i && worst[i] <= best[j]) ahead = false;
        if (ahead) return first + i;
    }
    return -1;
}

// ---- the end of the regular schedule --------------------------------------------------------

int SEASON_AdvanceDay() {
    SeasonData &s = Season();
    s.counters[2]++;
    // The tie-break day never falls behind today, so the replay of a tied game is not put on a day
    // already gone.
    if (s.counters[3] < s.counters[2]) s.counters[3] = s.counters[2];
    if (s.counters[2] < s.counters[0]) return 0;
    if (s.champion[0] < 0 || s.champion[1] < 0) {
        // Tie-break games start on the first day past the table. With 180 days, today and
        // counters[0] are both 180; an added game makes counters[0] 181, so today is a valid day
        // again and is played without another advance.
        s.counters[3] = s.counters[0];
        for (int league = 0; league < 2; league++)
            if (s.tieState[league] != kSettled) SEASON_ScheduleTieBreaks(league);
        if (s.counters[2] < s.counters[0]) return 1;
        // No day was added, so a champion still open is decided on the figures alone.
        for (int league = 0; league < 2; league++)
            if (s.champion[league] < 0) StoreChampion(league, SEASON_BestTeamOfLeague(league));
    }
    PLAYOFF_SetupFromSeason();
    s.state |= 1u << 5;
    return 3;
}

int SEASON_BestTeamOfLeague(int league) {
    const int first = league ? 15 : 0;
    int bestMargin = -1;
    for (int t = first; t < first + 15; t++)
        if (Margin(t) > bestMargin) bestMargin = Margin(t);
    // Among teams level on margin the run difference decides: at margin 18, 700 runs scored and
    // 650 allowed give 68, while 700 and 660 give 58.
    auto value = [](int t) {
        const StandingsEntry &e = Season().standings[t];
        return Margin(t) + int(e.runsScored) - int(e.runsAllowed);
    };
    int bestValue = -1;
    for (int t = first; t < first + 15; t++)
        if (Margin(t) == bestMargin && value(t) > bestValue) bestValue = value(t);
    for (int t = first; t < first + 15; t++)
        if (Margin(t) == bestMargin && value(t) == bestValue) return t;
    return first;
}

namespace {

// A tie-break game among the tied teams (all at the best margin, in index order): managed teams
// count 10 more; one managed team plays for sure, several draw among themselves.
bool TieBreakAmong(int league, const int *tied, int count) {
    // At most two teams play, however many are tied; the others get no game.
    if (count < 2) return false;
    int margin[kLeagueTeams];
    int target = -1000;
    for (int i = 0; i < count; i++) {
        // The tied teams share one margin, so the 10 lifts the managed ones above the rest. At
        // margin 18 with one managed team of three, the values are 28, 18 and 18: that team is
        // alone at the target and gets a place, then the target drops to 18. With two managed
        // teams it stays at 28 and no other team can be drawn.
        margin[i] = Margin(tied[i]) + (SEASON_IsManaged(tied[i]) ? 10 : 0);
        if (margin[i] > target) target = margin[i];
    }
    int places[2], filled = 0;
    bool out[kLeagueTeams] = {};
    int atTarget = 0;
    for (int i = 0; i < count; i++)
        atTarget += margin[i] == target;
    if (atTarget == 1) {
        // The one managed team takes the first place; the others draw for the second.
        for (int i = 0; i < count; i++)
            if (margin[i] == target) {
                places[filled++] = tied[i];
                out[i] = true;
            }
        target -= 10;
    }
    while (filled < 2) {
        int left = 0;
        for (int i = 0; i < count; i++)
            left += !out[i] && margin[i] == target;
        if (left == 0) return false;
        // pick is a rank among the teams still eligible, and out keeps a team from being drawn
        // against itself.
        int pick = int(randomnum() % uint32_t(left));
        for (int i = 0; i < count; i++) {
            if (out[i] || margin[i] != target) continue;
            if (pick-- == 0) {
                places[filled++] = tied[i];
                out[i] = true;
                break;
            }
        }
    }
    // There is one record per league, so a tie in a later division overwrites that of an earlier
    // one.
    TieBreakRecord &r = Season().tieBreak[league];
    std::memset(&r, 0, sizeof r);
    r.teams[0] = int8_t(places[0]);
    r.teams[1] = int8_t(places[1]);
    // A random bit decides who hosts, as the first team of the record is passed on as team A.
    if (randomnum() & 0x100) {
        r.teams[0] = int8_t(places[1]);
        r.teams[1] = int8_t(places[0]);
    }
    r.mark = 2;
    if (!SEASON_AddTieBreakGame(r.teams[0], r.teams[1])) return false;
    // Counted only once the game has a slot; a failed addition leaves the state as it was.
    Season().tieState[league]++;
    return true;
}

// The teams at the best margin among the given ones, in index order.
int Leaders(const int *teams, int n, int *out) {
    // out needs room for n teams, since all of them may be level.
    int best = -1000, count = 0;
    for (int i = 0; i < n; i++)
        if (Margin(teams[i]) > best) best = Margin(teams[i]);
    for (int i = 0; i < n; i++)
        if (Margin(teams[i]) == best) out[count++] = teams[i];
    return count;
}

} // namespace

void SEASON_ScheduleTieBreaks(int league) {
    SeasonData &s = Season();
    if (league < 0 || league > 1 || s.tieState[league] == kSettled) return;
    const int first = league ? 15 : 0;
    bool added = false;
    // Divisions are examined only while the state is 0. An added game raises it, so the next call
    // goes on to the wild card. In league 1 the divisions are teams 15-19, 20-24 and 25-29.
    if (s.tieState[league] == 0) {
        for (int d = 0; d < 3; d++) {
            int teams[5], tied[5];
            for (int i = 0; i < 5; i++)
                teams[i] = first + 5 * d + i;
            const int n = Leaders(teams, 5, tied);
            if (n >= 2 && TieBreakAmong(league, tied, n)) added = true;
        }
    }
    // The wild card waits until the division games are played, because their results change the
    // margins it is judged by.
    if (added) return;
    // Set before the draw: a game added below raises the state to 65, so the wild card is examined
    // again after that game, while without a tie the league stays settled.
    s.tieState[league] = kSettled;
    // The wild card: the best of the teams that lead no division.
    int others[12], count = 0;
    for (int d = 0; d < 3; d++) {
        int teams[5], tied[5];
        for (int i = 0; i < 5; i++)
            teams[i] = first + 5 * d + i;
        Leaders(teams, 5, tied);
        const int leader = tied[0]; // the lowest index on a tie
        for (int t : teams)
            if (t != leader) others[count++] = t;
    }
    int tied[12];
    const int n = Leaders(others, count, tied);
    if (n >= 2) TieBreakAmong(league, tied, n);
}

int SEASON_AddTieBreakGame(int a, int b) {
    SeasonData &s = Season();
    for (int d = s.counters[3];; d++) {
        if (d >= s.counters[0]) {
            if (s.counters[0] >= kSeasonDays) {
                s.counters[0] = s.counters[3]; // no room: the appended days go again
                return 0;
            }
            // A new day must be marked empty before the search reaches it, since a zero word would
            // read as team 0 at home to team 0.
            for (uint32_t &w : s.days[s.counters[0]])
                w = 0x7F; // team A -1: an empty slot
            s.counters[0]++;
        }
        // No team gets two games on one day. A tied game just recorded still names both teams
        // today, so its replay lands on a later day.
        if (SEASON_PlaysOnDay(d, a) || SEASON_PlaysOnDay(d, b)) continue;
        // A day without an empty slot falls through to the next day.
        for (uint32_t &w : s.days[d]) {
            if (GW_TeamA(w) >= 0) continue;
            const bool computer = !SEASON_IsManaged(a) && !SEASON_IsManaged(b);
            w = GW_Make(a, b, (computer ? GW_COMPUTER : 0) | (a >= 15 ? GW_LEAGUE : 0), 0, 0);
            return 1;
        }
    }
}

// ---- the day's facts -----------------------------------------------------------------------

void SEASON_SetGameFlag(int day, int slot, int flag) {
    if (day < 0 || day >= kSeasonDays || slot < 0 || slot >= kDayGames) return;
    uint32_t &w = Season().days[day][slot];
    if (w & GW_PLAYED) return;
    w = flag ? (w | GW_COMPUTER) : (w & ~GW_COMPUTER);
}

void SEASON_ComputeTeamRecord(int team, uint32_t out[17]) {
    std::memset(out, 0, sizeof(uint32_t) * 17);
    out[16] = uint32_t(SEASON_IsManaged(team));
    const int last = SEASON_GetDayIndex();
    for (int d = 0; d <= last && d < kSeasonDays; d++)
        for (uint32_t w : Season().days[d]) {
            const int a = GW_TeamA(w), b = GW_TeamB(w);
            // The first empty slot ends the day, which relies on games filling a day from the
            // front. SEASON_AddTieBreakGame keeps to this by taking the first empty slot.
            if (a < 0) break;
            if (!(w & GW_PLAYED) || (a != team && b != team)) continue;
            const bool home = a == team;
            // Equal runs go to the home side here, whereas the standings count a tie as neither
            // win nor loss.
            const bool won = home ? GW_RunsA(w) >= GW_RunsB(w) : GW_RunsA(w) < GW_RunsB(w);
            out[home ? (won ? 0 : 3) : (won ? 1 : 2)]++;
            const int opponent = home ? b : a;
            if (opponent < 0 || opponent >= kLeagueTeams) continue;
            // Divisions 2, 1, 0 of league 0 at words 4-6 (wins) and 7-9; 5, 4, 3 at 10-12, 13-15.
            const int division = opponent / 5;
            // Opponent 12 is in division 2, so a win goes to word 4 and a loss to word 7; opponent
            // 27 is in division 5, with words 10 and 13.
            const int base = division < 3 ? 6 - division : 15 - division;
            out[won ? base : base + 3]++;
        }
}

int SEASON_CurrentGameDay() {
    const SeasonData &s = Season();
    const auto kind = LeagueKind(gGameOptions.leagueKind);
    const auto mode = GameMode(gGameOptions.gameMode);
    const int playoffDay = int((PLAYOFF_GetData()->flags >> 3) & 0xFF);
    if (kind == LeagueKind::Playoffs || (kind == LeagueKind::Season && mode == GameMode::Playoff))
        return 200 + playoffDay;
    if (kind == LeagueKind::Season) {
        // A series game takes two days, so after three games this is 206.
        if (SEASON_InSeriesPostseason()) return 200 + 2 * SERIES_GamesPlayed(&s.series);
        if (SEASON_PlayoffsSetUp()) return s.counters[2] + 7 + playoffDay + SEASON_StartDay();
        return s.counters[2];
    }
    if (kind == LeagueKind::Series) return 200 + 2 * SERIES_GamesPlayed(SERIES_GetStandaloneData());
    return 1;
}

int SEASON_DaysOfRest(int team) {
    const auto kind = LeagueKind(gGameOptions.leagueKind);
    if (kind == LeagueKind::Season) {
        if (SEASON_InSeriesPostseason()) return SERIES_GamesPlayed(&Season().series) == 0 ? 14 : 2;
        const int today = SEASON_GetDayIndex();
        // Counts back to the last day that names the team: a game yesterday gives 1. A team with
        // no earlier game gets today + 1, as if it had played the day before day 0.
        for (int d = today - 1; d >= 0; d--)
            if (SEASON_PlaysOnDay(d, team)) return today - d;
        return today + 1;
    }
    if (kind == LeagueKind::Series) {
        const SeriesRecord *r = SERIES_GetStandaloneData();
        const int n = SERIES_GamesPlayed(r);
        if (n == 0) return 10;
        // One day when the host stays the same, two when it changes. The first game has returned
        // already, as it has no previous host to compare with.
        return SERIES_Team1Hosts(r, n) == SERIES_Team1Hosts(r, n - 1) ? 1 : 2;
    }
    return 1;
}

void SEASON_ResetGameScore() {
    LEAGUE_GameServices().resetScore(2 * gGameOptions.innings + 1);
}

int SEASON_GetOptionBit5() {
    return int((SEASON_GetData()->state >> 5) & 1);
}
