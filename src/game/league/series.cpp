/*
 * Runs a series of games between two teams from one packed record, which serves both the
 * stand-alone series and a season's postseason. The number of games played selects the host of the
 * next game and the entry its result goes into. Recording a game also saves the players' condition
 * from the lineup area, and the restore functions write it back into lineup and rating entries, so
 * fatigue and injuries carry over. Results are stored by team 1 and team 2, while the game reports
 * them by home and visiting side, so recording has to translate between the two.
 */
#include "game/league/series.h"

#include <cstring>
#include <initializer_list>

#include "game/league/gamelineup.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/schedule.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"
#include "game/league/stock.h"

namespace {

// Undoes the two-bit packing of a signed option: 3 becomes -1 and 2 becomes -2.
int Signed2(uint32_t v) {
    return v >= 2 ? int(v) - 4 : int(v);
}

// A pitcher's fresh condition word: bits 16-23 the low byte of his rating record's first word.
uint32_t FreshCondition(int team, int slot) {
    // Zero means no return day and no stored stamina; it is the answer for a bad index, an empty
    // roster slot and a player who is not a pitcher.
    if (team < 0 || team >= kTeams || slot < 0 || slot >= kRosterSlots) return 0;
    if (ROSTER_GetSlotPlayerId(team, slot) < 0) return 0;
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    if (INFO_Position(info) != POS_PITCHER) return 0;
    RatingsRecord ratings;
    ROSTER_GetPlayerRatings(team, slot, &ratings);
    return (ratings.words[0] & 0xFF) << 16;
}

// The half of the record a side's team plays in: 0 team 1, 1 team 2.
int HalfOf(const SeriesRecord *r, int side) {
    // A side whose team is not team 1 is taken as team 2 without a check, so the sides must
    // already hold the two teams of this series.
    return GAME_GetSideTeam(side) == SERIES_Team1(r) ? 0 : 1;
}

} // namespace

// The league kind alone decides, so in a season this gives the season's record even before its
// postseason begins.
SeriesRecord *SERIES_Current() {
    return LeagueKind(gGameOptions.leagueKind) == LeagueKind::Season ? &SEASON_GetData()->series
                                                                     : SERIES_GetStandaloneData();
}

void SERIES_Init(SeriesRecord *r, int team1, int team2, int format, int injuries, int innings,
                 int designatedHitter) {
    std::memset(r, 0, sizeof *r);
    uint32_t state = 0;
    // Bits 16-20, the games played, are not set here and stay 0, so the first game uses entry 0.
    state = SETBITS(state, 0, 5, uint32_t(team1));
    state = SETBITS(state, 6, 11, uint32_t(team2));
    state = SETBITS(state, 12, 15, uint32_t(format));
    state = SETBITS(state, 21, 23, uint32_t(injuries));
    state = SETBITS(state, 24, 27, uint32_t(innings));
    state = SETBITS(state, 28, 29, uint32_t(designatedHitter));
    r->state = state;
    const int teams[2] = {team1, team2};
    // Read from the rosters as they stand now; a later roster change has to come through
    // SERIES_MovePlayer to keep slots and words in step.
    for (int half = 0; half < 2; half++)
        for (int slot = 0; slot < kRosterSlots; slot++)
            r->condition[half][slot] = FreshCondition(teams[half], slot);
}

void SERIES_InitStandalone(int team1, int team2, int format, int injuries, int innings,
                           int designatedHitter) {
    SERIES_Init(SERIES_GetStandaloneData(), team1, team2, format, injuries, innings,
                designatedHitter);
    gGameOptions.seriesRunning = 1;
}

// One game beyond the format is allowed, because a series level after its scheduled games goes on
// with an extra entry.
int SERIES_IsValid(const SeriesRecord *r) {
    const int format = SERIES_Format(r), played = SERIES_GamesPlayed(r);
    return format <= kSeriesMaxGames && played <= kSeriesMaxGames + 1 && played <= format + 1;
}

int SERIES_Format(const SeriesRecord *r) {
    return int(BITS(r->state, 12, 15));
}
int SERIES_GamesPlayed(const SeriesRecord *r) {
    return int(BITS(r->state, 16, 20));
}
int SERIES_Team1(const SeriesRecord *r) {
    return int(BITS(r->state, 0, 5));
}
int SERIES_Team2(const SeriesRecord *r) {
    return int(BITS(r->state, 6, 11));
}
int SERIES_TeamOf(const SeriesRecord *r, int which) {
    return which ? SERIES_Team2(r) : SERIES_Team1(r);
}

// n counts from 0. Over seven games team 1 hosts games 0, 1, 5 and 6, over five games 0, 3 and 4,
// over three games 0 and 2. An extra game after the last falls to team 1.
int SERIES_Team1Hosts(const SeriesRecord *r, int n) {
    const int format = SERIES_Format(r);
    if (format >= 7) return !(n == 2 || n == 3 || n == 4);
    if (format >= 5) return !(n == 1 || n == 2);
    if (format >= 3) return n != 1;
    return 1;
}

void SERIES_PlayNextGame(SeriesRecord *r) {
    const int hosts = SERIES_Team1Hosts(r, SERIES_GamesPlayed(r));
    const int home = hosts ? SERIES_Team1(r) : SERIES_Team2(r);
    const int visitor = hosts ? SERIES_Team2(r) : SERIES_Team1(r);
    LEAGUE_GameServices().gameSetup(home, visitor, -1, Signed2(BITS(r->state, 28, 29)),
                                    int(BITS(r->state, 24, 27)), int(BITS(r->state, 21, 23)), -1);
    // The set-up puts the home team on side 0, so pad 0 moves to side 1 to stay with team 1 when
    // it visits.
    if (!hosts) GAME_SetPadSide(0, 1);
}

void SERIES_PlayNextGameStandalone() {
    SERIES_PlayNextGame(SERIES_GetStandaloneData());
}

int SERIES_RecordGame(SeriesRecord *r) {
    if (!SERIES_IsValid(r)) return 0;
    int played = SERIES_GamesPlayed(r);
    if (played > kSeriesMaxGames) return 0; // the series is over: no entry is left
    const int format = SERIES_Format(r);
    // The host must be worked out from the count before it is raised, as that is the game just
    // played. Team 1 was on side 0 if it hosted, else on side 1.
    const bool hosts = SERIES_Team1Hosts(r, played);
    const int side1 = hosts ? 0 : 1, side2 = 1 - side1;
    SERIES_SaveConditions(r);
    for (int team : {SERIES_Team1(r), SERIES_Team2(r)})
        if (team < kCardTeams) LINEUP_AdvanceRotation(team);
    SeriesGame &g = r->games[played];
    played++;
    r->state = SETBITS(r->state, 16, 20, uint32_t(played));

    GameResult res;
    LEAGUE_GameServices().gameResult(&res);
    std::memcpy(g.runs[0], res.lineScore[side1], 25);
    std::memcpy(g.runs[1], res.lineScore[side2], 25);
    // Low byte: innings, with bit 7 set when the home team batted last, so nine innings with that
    // bit give 0x89. Above it come the runs of team 1, the runs of team 2 and the hits of team 1,
    // a byte each.
    g.score = (uint32_t(res.innings) & 0x7F) | (res.homeBattedLast ? 0x80u : 0) |
              uint32_t(res.runs[side1]) << 8 | uint32_t(res.runs[side2]) << 16 |
              uint32_t(res.hits[side1]) << 24;
    g.counts = uint32_t(res.hits[side2]) | uint32_t(res.errors[side1]) << 8 |
               uint32_t(res.errors[side2]) << 16;
    auto pitcherId = [](int side, int slot) -> uint32_t {
        if (side < 0 || slot < 0 || slot >= kRosterSlots) return 0;
        const int id = ROSTER_GetSlotPlayerId(GAME_GetSideTeam(side), slot);
        return id < 0 ? 0 : uint32_t(id) & 0x3FF;
    };
    // The winner's id takes bits 0-9 and the loser's bits 10-19. A negative side or an empty
    // roster slot gives 0.
    g.pitchers = pitcherId(res.winSide, res.winSlot) | pitcherId(res.loseSide, res.loseSlot) << 10;

    // A tied game uses up an entry but adds a win to neither team.
    if (res.runs[side1] > res.runs[side2]) r->wins[0]++;
    if (res.runs[side2] > res.runs[side1]) r->wins[1]++;
    if (played < format) {
        int result = 0;
        // More than half the format decides early: for seven games 7 / 2 is 3, so the fourth win
        // ends the series. The caller has to stop on this answer.
        if (r->wins[0] > format / 2) result = 1;
        if (r->wins[1] > format / 2) result = 2;
        OPTIONS_Backup();
        return result;
    }
    // The scheduled games are used up: more wins decides; on equal wins the next game replays
    // the last entry.
    if (r->wins[0] > r->wins[1]) return 1;
    if (r->wins[1] > r->wins[0]) return 2;
    // With format 7 and wins level at 3-3 after seven games, the next game goes into entry 7 and
    // makes the count 8. If it is tied too, the count returns to 7, so another game overwrites
    // entry 7 instead of running past the table.
    if (played > format) r->state = SETBITS(r->state, 16, 20, uint32_t(played - 1));
    OPTIONS_Backup();
    return 0;
}

int SERIES_RecordGameStandalone() {
    return SERIES_RecordGame(SERIES_GetStandaloneData());
}

// Reads the lineup area of the game just finished, so it must run before another game is set up
// there. Lineup slot i is stored as condition word i of the team's half.
void SERIES_SaveConditions(SeriesRecord *r) {
    const MatchLineupArea *area = LINEUP_Area();
    const MatchStatsArea *stats = STATS_Area();
    for (int side = 0; side < 2; side++) {
        const int half = HalfOf(r, side);
        const int count =
            area->lineupCount[side] < kLineupSlots ? area->lineupCount[side] : kLineupSlots;
        for (int i = 0; i < count; i++) {
            const LineupEntry &e = area->entries[side][i];
            uint32_t &c = r->condition[half][i];
            c = SETBITS(c, 24, 29, LINEUP_Condition(e));
            c = SETBITS(c, 0, 8, LINEUP_ReturnDay(e));
            // For other players bits 16-18 keep what they held, since stamina is saved for
            // pitchers only.
            if (PLAYERINFO_PositionCode(e) != POS_PITCHER) continue;
            const uint8_t index = stats->pitcherIndex[side][i];
            // An index outside the ratings table means there is no entry to read, and the earlier
            // stamina stays.
            if (index >= kRatingEntries) continue;
            c = SETBITS(c, 16, 18, RATINGS_Stamina(area->ratings[side][index]));
        }
    }
}

// The counterpart of SERIES_SaveConditions for one player. The side's team must be set first, as
// it selects the half; a slot off the roster leaves the entry unchanged.
void SERIES_RestoreLineupEntry(const SeriesRecord *r, int side, int slot, PlayerInfo *entry) {
    if (slot < 0 || slot >= kRosterSlots) return;
    const uint32_t c = r->condition[HalfOf(r, side)][slot];
    STATS_WriteField(entry->words, kLineupReturnDay, BITS(c, 0, 8));
    STATS_WriteField(entry->words, kLineupCondition, BITS(c, 24, 29));
}

void SERIES_RestoreRatings(const SeriesRecord *r, int side, int slot, RatingsRecord *ratings) {
    if (slot < 0 || slot >= kRosterSlots) return;
    const uint32_t c = r->condition[HalfOf(r, side)][slot];
    STATS_WriteField(ratings->words, kRatingsStamina, BITS(c, 16, 18));
}

// Keeps the condition words in line with the rosters, with one of three effects: a shift within
// one team, an exchange between the two teams, or a fresh word where only one team is in the
// series.
void SERIES_MovePlayer(SeriesRecord *r, int teamFrom, int slotFrom, int teamTo, int slotTo) {
    if (slotFrom < 0 || slotFrom >= kRosterSlots || slotTo < 0 || slotTo >= kRosterSlots) return;
    auto halfOf = [&](int team) {
        return team == SERIES_Team1(r) ? 0 : team == SERIES_Team2(r) ? 1 : -1;
    };
    const int from = halfOf(teamFrom), to = halfOf(teamTo);
    // The sign test is needed because two teams from outside the series both give -1 and would
    // compare equal.
    if (from >= 0 && from == to) {
        uint32_t *w = r->condition[from];
        const uint32_t moved = w[slotFrom];
        // The players between the two slots close up by one. Moving slot 2 to 5 brings words 3, 4
        // and 5 down to 2, 3 and 4, then the saved word goes to 5; moving 5 to 2 shifts the other
        // way.
        if (slotFrom < slotTo)
            std::memmove(w + slotFrom, w + slotFrom + 1,
                         sizeof(uint32_t) * size_t(slotTo - slotFrom));
        else
            std::memmove(w + slotTo + 1, w + slotTo, sizeof(uint32_t) * size_t(slotFrom - slotTo));
        w[slotTo] = moved;
    } else if (from >= 0 && to >= 0) {
        const uint32_t t = r->condition[from][slotFrom];
        r->condition[from][slotFrom] = r->condition[to][slotTo];
        r->condition[to][slotTo] = t;
    } else {
        // A player from outside the series: he arrives fresh (the roster holds him already).
        if (from >= 0) r->condition[from][slotFrom] = FreshCondition(teamFrom, slotFrom);
        if (to >= 0) r->condition[to][slotTo] = FreshCondition(teamTo, slotTo);
    }
}

void SERIES_SeasonMovePlayer(int teamFrom, int slotFrom, int teamTo, int slotTo) {
    // Outside a series postseason the season's record is not in use, so the move is ignored.
    if (SEASON_InSeriesPostseason())
        SERIES_MovePlayer(&SEASON_GetData()->series, teamFrom, slotFrom, teamTo, slotTo);
}

// ---- the current record ---------------------------------------------------------------------

int SERIES_GetFormat() {
    return SERIES_Format(SERIES_Current());
}
int SERIES_GetGamesPlayed() {
    return SERIES_GamesPlayed(SERIES_Current());
}
int SERIES_GetTeam1() {
    return SERIES_Team1(SERIES_Current());
}
int SERIES_GetTeam2() {
    return SERIES_Team2(SERIES_Current());
}

void SERIES_GetEntry(int n, uint32_t out[16]) {
    // A number outside the eight entries gives zeros, so the caller's buffer is filled in either
    // case.
    if (n < 0 || n >= 8) {
        std::memset(out, 0, sizeof(uint32_t) * 16);
        return;
    }
    std::memcpy(out, &SERIES_Current()->games[n], sizeof(SeriesGame));
}

int SERIES_GetGamesShown() {
    const SeriesRecord *r = SERIES_Current();
    // Normally the whole format is shown: format 7 after three games gives 7. After seven games it
    // gives 8, making room for an extra game.
    const int format = SERIES_Format(r), next = SERIES_GamesPlayed(r) + 1;
    return next > format ? next : format;
}

int SERIES_Team1HostsCurrent(int n) {
    return SERIES_Team1Hosts(SERIES_Current(), n);
}

int SERIES_GameDay(int n) {
    const SeriesRecord *r = SERIES_Current();
    // Each further game comes a day later, or two when the host changes. For seven games the days
    // are 293, 294, 296, 297, 298, 300 and 301.
    int day = 293;
    for (int i = 0; i < n; i++)
        day += SERIES_Team1Hosts(r, i + 1) == SERIES_Team1Hosts(r, i) ? 1 : 2;
    return day;
}

const char *SERIES_FormatGameDate(int n) {
    // The text is shared by all calls, so a caller that needs two dates must copy the first before
    // asking for the second.
    static char sText[kFmtTextSize];
    STATFMT_Date(sText, SERIES_GameDay(n), 1);
    return sText;
}
